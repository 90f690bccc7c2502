#pragma once
// The accidentals in front of a chord's heads: the finder, and the work
// record of one head while they are looked for.

#include <cstdint>

#include "import/speller/SpellKey.h"
#include "recognition/page/RleRect.h"

struct POINT;
struct TPageState;
struct TStaffLines;
struct TStaveRecord;

// The note's accidental byte: the speller's codes and the natural.
constexpr int kAccidentalNatural = 8;
// Added to a code: the sign stands in parentheses, a reminder that alters
// nothing the key and the bar do not.
constexpr int kAccidentalParenthesised = 4;

// The most heads a chord holds.
constexpr int kMaxChordHeads = 16;

struct THeadAccidentalWork {
  // Still to be tested; a head whose search box moved is tested again.
  bool active = true;
  // Holds a result: not tested again.
  bool done = false;
  // The head's box; its left edge is where the search in front of it ends.
  TRleRect box;
  int centre = 0;
  // What each test found: its score per mille, code and rectangle.
  int doubleSharpScore = 0;
  TRleRect doubleSharpRect;
  int signScore = 0;
  int signCode = 0;
  TRleRect signRect;
  int flatScore = 0;
  int flatCode = 0;
  TRleRect flatRect;
  // The head's answer.
  int code = kAccidentalNone;
  int score = 0;
  TRleRect rect;
};

class CHeadAccidentals {
 public:
  // Reads the page's run-length page and its size.
  explicit CHeadAccidentals(const TPageState& page) : m_page(&page) {}

  // The accidentals in front of a chord's heads. heads: each head's box,
  // on return the box of its accidental; values: each head's centre row, on
  // return its accidental code (0 for none). True when a head has one.
  bool FindHeadAccidentals(TRleRect* heads, uint16_t* values, int count, uint16_t* buffer,
                           const TStaveRecord& stave) const;
  // The tests in front of one head whose left edge is x and centre row y;
  // lines are the stave's at the chord. The flat and sharp tests look up to
  // reach spacings left of the head (a chord's signs stand in columns).
  int TestDoubleSharp(int x, int y, int staveHeight, TRleRect& out, uint16_t* buffer) const;
  int TestFlat(int x, int y, const TStaffLines& lines, TRleRect& out, uint16_t* buffer, int reach = 2) const;
  int TestSharpOrNatural(int x, int y, const TStaffLines& lines, int& code, TRleRect& out, uint16_t* buffer,
                         int reach = 3) const;
  bool CheckFlatAgainstSharp(THeadAccidentalWork& work, uint16_t* buffer) const;
  // Lengths of the black vertical runs through the points of a line (the
  // slanted form, from one point to another: one column a value) or of one
  // row; the bridged form adds the runs one gap beyond an end that lies
  // within reach of the row. 0 on white. The number of values.
  int MeasureSlantedColumnRuns(POINT from, POINT to, int* values, int& largest, int& smallest) const;
  int MeasureColumnRuns(int left, int right, int row, int* values, int& largest, int& smallest) const;
  int MeasureBridgedColumnRuns(int left, int right, int row, int* values, int& largest, int& smallest, int gap,
                               int reach) const;
  // The intersection of a and b in thousandths of a's area; 0 when they do
  // not overlap or a has no area.
  static int OverlapPerMille(const TRleRect& a, const TRleRect& b);

 private:
  const TPageState* m_page;
};
