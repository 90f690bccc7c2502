#pragma once
// The rest recogniser of one signs pass. Geometry first: a block hanging
// from the second line or sitting on the middle one is a whole or half
// rest; any other box is tidied and tried as an eighth, sixteenth,
// thirty-second and quarter rest by fuzzy shape scores. Boxes nothing
// claimed are later shown to the rest net on a stave-high square.

#include <cstdint>
#include <vector>

#include "recognition/classifiers/nets/SymbolData.h"
#include "recognition/page/LocRect.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/page/WinRect.h"
#include "recognition/signs/RestShapeScore.h"

class CLocPage;
class CLocStave;
class CRleImage;
struct TPageBitmap;

// Rest kinds are the score's duration codes.
constexpr int kRestWhole = 2;
constexpr int kRestHalf = 3;
constexpr int kRestQuarter = 4;
constexpr int kRestEighth = 5;
constexpr int kRestSixteenth = 6;
constexpr int kRestThirtySecond = 7;
// The kind the net path answers for a class it does not know.
constexpr int kRestRefused = 15;

// What the rest net's class means: the kind, the class the rest is filed
// with, and whether the quarter box is first stretched to its full height.
// kRestRefused for a class outside the table; kind 0 asks for the block
// test (whole or half).
struct TRestNetClass {
  int netClass = 0;
  int kind = kRestRefused;
  bool adjustQuarter = false;
};
TRestNetClass RestKindOfNetClass(int netClass);

class CLocRestRecognizer {
 public:
  CLocRestRecognizer(CLocPage* page, CRleImage* rle, TStaveTable* const* staveCursor, const TPageBitmap* pageRecord,
                     const TStaveTable* staveTable, uint16_t* profileBuffer);
  CLocRestRecognizer(const CLocRestRecognizer&) = delete;
  CLocRestRecognizer& operator=(const CLocRestRecognizer&) = delete;

  // Stave n's line table and the box's measures; false for n of 36 or more.
  bool SelectStave(const RECT& box, int n);
  // The geometric path. On true, kind is 2 to 7 and for kinds 4 to 7 box is
  // the tidied box; aux is the winning score × 100. Both 0 on false.
  bool Classify(RECT& box, int n, int& kind, int& aux);
  // The net path: the box (possibly stretched) with the net's class and
  // score, the kind into kind; all zero when refused.
  morvane::SymbolData CheckByNet(const TLocRect& box, CLocStave* stave, int& kind);

  // The steps, open for the tests.
  bool BlockTest(RECT& b);
  bool HangsFromLine() const { return m_hangs != 0; }
  bool SitsOnLine() const { return m_sits != 0; }
  double GetBlockScore() const { return m_blockScore; }
  bool IsColumnSolid(int x, int y0, int y1) const;
  void GrowToWhiteColumns(RECT& b, int y0, int y1) const;
  void GrowVertically(RECT& b, int x0, int x1);
  void GrowBetweenLines(RECT& b);
  void TrimSolidColumns(RECT& b);
  bool QuarterTest(RECT& b, int& aux);
  bool EighthTest(RECT& b, int& aux);
  bool SixteenthTest(RECT& b, int& aux);
  bool ThirtySecondTest(RECT& b, int& aux);
  // Neighbouring column counts jump by more than a spacing (3/4 of it for
  // spacings above 19), or the counts rise steeply more than once.
  bool HasColumnJumps(const RECT& b);
  // The net's class applied to the result (box and class may change);
  // the kind.
  int ApplyNetClass(morvane::SymbolData& result, CLocStave* stave);
  bool AdjustQuarterBox(morvane::SymbolData& result) const;
  int BlockKind(const TLocRect& t, const TStaffLines& lines) const;
  const TStaffLines& GetLines() const { return m_lines; }
  int GetSpacing() const { return m_stave.lineSpacing; }
  int GetHeightLimit() const { return m_heightLimit; }
  const RECT& GetStrokeBox() const { return m_strokeBox; }
  const RECT& GetLowerHeadBox() const { return m_lowerHead; }
  const RECT& GetUpperHeadBox() const { return m_upperHead; }

 private:
  struct THead {
    RECT box{};
    double height = 0;
    double width = 0;
    double fill = 0;
  };
  struct TStroke {
    RECT box{};
    double length = 0;
    double width = 0;
    bool found = false;
  };

  // Pixel and run look-ups on the run-length page.
  bool IsBlack(int x, int y) const;
  int RowRun(int x, int y, int& start, int& end) const;
  int ColumnRun(int x, int y, int& start, int& end) const;
  // Black pixels of every row (column) of the box, clipped to the page.
  const std::vector<int>& RowCounts(const RECT& b);
  const std::vector<int>& ColumnCounts(const RECT& b);
  void LinesAt(int x);
  TStaffLines LinesAtColumn(int x) const;
  double NearestLineDistance(int y) const;
  // Row y lies within 0.3 spacings of one of the lines.
  bool IsNearStaffLine(const TStaffLines& lines, int y) const;

  double FullColumnShare(const RECT& b);
  double FullRowShare(const RECT& b);
  void CommonFeatures(const RECT& b, int k, double* features);
  bool MeasureQuarter(const RECT& b, double& score);
  void ZigzagRows(const RECT& b, double* features);
  void ColumnPeak(const RECT& b, double* features);
  double StrokeShift(const RECT& b) const;
  void MoveBottomOverSolidRows(RECT& b);
  TStroke FindStroke(const RECT& b) const;
  THead FindHead(const RECT& b, int bandTop, int bandBottom);
  void FindEighthHead(const RECT& b);
  void FindSixteenthHeads(const RECT& b);
  void FindThirtySecondHeads(const RECT& b);
  bool WhollyOutsideStave(const RECT& b, bool below);

  // Net path helpers.
  void RefineWidth(TLocRect& t) const;
  bool NearStave(const TLocRect& t) const;
  TLocRect NetSquare(const TLocRect& t) const;
  morvane::SymbolData ClassifyByNet(const TLocRect& t, const TLocRect& square, CLocStave* stave, int& kind);
  bool CentreInStave(const TLocRect& t, const TStaffLines& lines) const;
  int GapInk(const TLocRect& t, bool above, const TStaffLines& lines) const;
  int SpaceOfCentre(const TLocRect& t, const TStaffLines& lines) const;

  CRleImage* m_rle;
  // Handed in by the signs pass like the other recognisers' tables; no step
  // here reads them yet.
  [[maybe_unused]] TStaveTable* const* m_staveCursor;
  const TStaveTable* m_staveTable;
  [[maybe_unused]] const TPageBitmap* m_pageRecord;
  CLocPage* m_page;
  uint16_t* m_profileBuffer;

  int m_height = 0;
  int m_width = 0;
  int m_heightLimit = 0;

  double m_blockScore = 0;
  double m_blockHeight = 0;
  double m_blockWidth = 0;
  double m_blockFill = 0;
  int16_t m_hangs = 0;
  int16_t m_sits = 0;

  double m_quarter[kQuarterFeatureCount] = {};
  double m_eighth[kEighthFeatureCount] = {};
  double m_sixteenth[kSixteenthFeatureCount] = {};
  double m_thirtySecond[kThirtySecondFeatureCount] = {};

  TStaveRecord m_stave{};
  TStaffLines m_lines{};

  RECT m_strokeBox{};
  RECT m_lowerHead{};
  RECT m_middleHead{};
  RECT m_upperHead{};
  TStroke m_stroke;
  THead m_heads[3];

  std::vector<int> m_counts;
};
