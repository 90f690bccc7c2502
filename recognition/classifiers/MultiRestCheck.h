#pragma once
// The check of a multi-measure rest on a five-line stave: a thick bar on the
// middle line between short strokes from the second to the fourth line,
// scored column by column along the middle line, and the count of measures
// read above the stave (2 when none can be read).

#include <string>
#include <vector>

#include "recognition/page/StaffLines.h"
#include "recognition/page/WinRect.h"

class CRleImage;
struct TBitmapInfoHeader;
struct TPageState;
struct TStaveRecord;
struct TStaveTable;
namespace morvane {
class Morvane;
}
namespace ocr {
struct TTextGlyph;
}

class CMultiRestCheck {
 public:
  // The reader's count stops growing here rather than overflowing.
  static constexpr int kMaxCount = 999;

  // The page image and the engine serve the text reader; either may be null,
  // and then no count is read.
  void Init(const CRleImage* page, const TStaveRecord* stave, const TBitmapInfoHeader* pageImage,
            morvane::Morvane* engine);
  // The candidate (right and bottom exclusive) holds the rest's shape; the
  // count is then GetNumber().
  bool Check(const RECT& candidate);
  int GetNumber() const { return m_number; }

  bool ShapeTest(const RECT& r);
  double BarScore(const RECT& r);
  // The stroke found grows left over tall runs down to the scan's first
  // column, and right over further strokes.
  void ExtendLeft(int first);
  void ExtendRight(const RECT& r);
  double BandScore(const RECT& r);
  double EndScore(const RECT& r);
  // The count from the reader's results above the bar; false, count 2,
  // when none is read.
  bool ReadNumber(const RECT& r);
  // The box above the bar grown to the ink of the number; false when it has
  // no width.
  bool TrimNumberBox(RECT& box) const;
  // The box grown sideways within the candidate, and upwards, over ink no
  // further than half a space from its edges: the whole count however short
  // the bar.
  void WidenNumberBox(RECT& box, const RECT& r) const;

  // The digits of the results in their order, the count capped.
  static int NumberFromResults(const std::vector<ocr::TTextGlyph>& results);
  static int DigitOfResult(const ocr::TTextGlyph& result);
  static int CharToDigit(char c);

 private:
  struct TRun {
    bool black = false;
    int top = 0;
    int bottom = 0;  // exclusive
    int Height() const { return bottom - top; }
  };
  TRun RunAt(int column) const;
  bool IsStroke(const TRun& run, int bottomSlack) const;
  int MeanThickness() const;

  const CRleImage* m_page = nullptr;
  const TStaveRecord* m_stave = nullptr;
  const TBitmapInfoHeader* m_pageImage = nullptr;
  morvane::Morvane* m_engine = nullptr;
  int m_start = 0;
  int m_lowerGuide = 0;
  int m_column = 0;
  int m_upperGuide = 0;
  int m_number = 2;
  TStaffLines m_lines;
};

// The multi-measure rests of stave n between its barlines, into the page's
// localiser page's manager with their counts.
void FindStaveMultiRests(TPageState& state, TStaveTable& staves, int n);
