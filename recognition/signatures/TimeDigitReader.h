#pragma once
// The figures of a time signature read from their shapes: the box cut at
// the stave's middle line, each half trimmed to its ink and read as one
// digit or a number of two figures, each digit told by its profiles, its
// loops and the holes between its strokes.

#include <cstdint>
#include <utility>

#include "recognition/page/RleRect.h"

struct TPageState;
struct TStaveRecord;

class CTimeDigitReader {
 public:
  // Reads the page's run-length page, its size, unit and stave table.
  explicit CTimeDigitReader(const TPageState& page) : m_page(&page) {}

  // A time signature in the box: numerator * 256 + denominator, 4 common and
  // 2 cut time, 0 for none.
  int TestTimeSignatureAt(const TRleRect& box, uint16_t* buffer, const TStaveRecord& stave) const;
  // The figures in the box read with the stave's lines (made the stave
  // table's current one while they are read): each number as the
  // reader left it (0 unread or not allowed), true when both were read.
  bool ReadTimeFiguresAt(const TRleRect& box, uint16_t* buffer, const TStaveRecord& stave, int& numerator,
                         int& denominator) const;

  // The figures read from their shapes on the run-length page, with the
  // lines of the stave table's current stave. The profile buffer
  // holds max(width, height) + 1 values of the box. True when both numbers
  // were read and are allowed (a lower 3, 6 or 9 counts as 8).
  bool ReadTimeSignatureNumbers(TRleRect& box, int& upper, int& lower, uint16_t* buffer) const;
  // One half: 0 for nothing, a digit 1 to 9, or a number of two figures
  // (a leading 1 first, then any two figures side by side).
  int ReadTimeSignatureNumber(TRleRect& box, uint16_t* buffer, int above, int middle, int below) const;
  // 11 to 19: a 1 in the box's left third and a digit after it; else 0.
  int ReadLeadingOneNumber(const TRleRect& box, uint16_t* buffer, int above, int middle, int below) const;
  // Two figures parted by a column where only the staff line is inked, each
  // a digit: 11 to 99; else 0.
  int ReadTwoFigureNumber(const TRleRect& box, uint16_t* buffer, int above, int middle, int below) const;
  // A lower number of two figures, which may touch: its last figure alone
  // names it, as 16, 32 and 64 end in 6, 2 and 4; else 0.
  int ReadLowerByUnits(const TRleRect& box, uint16_t* buffer, int above, int middle, int below) const;
  int ClassifyDigit(const TRleRect& box, uint16_t* buffer, int above, int middle, int below) const;
  // The grade of the hole followed up from row y0: 0xffff none, 0x300 open
  // to the left, 3 open to the right, 0x200 (2) its left (right) stroke the
  // thinner, 0 even. upper grades the hole's upper rows, else its lower ones.
  int AnalyseHole(const TRleRect& box, int y0, bool upper) const;
  // The box cut at the middle line, each half trimmed to its ink; lines
  // receives the rows of the five lines across the box.
  void SplitTimeSignatureBox(const TRleRect& box, TRleRect& upper, TRleRect& lower, int lines[5]) const;
  void TrimEmptyColumns(TRleRect& box) const;
  void TrimLineRows(TRleRect& box) const;
  void TrimWideBox(TRleRect& box, int middle) const;
  // The loops of the two halves: 3, 6, 8, 9 or 0, and whether open.
  std::pair<int, bool> ClassifyLoops(const TRleRect& box) const;
  int IsFive(const TRleRect& box) const;
  int IsFour(const TRleRect& box, int middle) const;

 private:
  const TPageState* m_page;
};
