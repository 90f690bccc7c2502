#pragma once
// Black-pixel profiles of small boxes as the accidental tests read them, and
// the walks over such profiles that find strokes and peaks.

#include <cstdint>

class CRleImage;
struct TStaffLines;

// A profile in the caller's buffer with its statistics. A box with no
// columns (or rows) gives an empty profile, which is neither varying nor
// inked: the tests reject on it instead of dividing by its size.
struct TAccidentalProfile {
  const uint16_t* values = nullptr;
  int count = 0;
  int min = 0;
  int max = 0;
  int mean = 0;  // to the nearest unit

  int At(int i) const { return i >= 0 && i < count ? values[i] : 0; }
  bool IsEmpty() const { return count <= 0; }
  // min < mean - 1 and max > mean + 1.
  bool Varies() const { return count > 0 && min < mean - 1 && max > mean + 1; }
  // min >= mean - 1 and max <= mean + 1; an empty profile is flat.
  bool IsFlat() const { return count <= 0 || (min >= mean - 1 && max <= mean + 1); }
  // Index of the first greatest value among [from, to).
  int FirstMaxIndex(int from, int to) const;
  // The smallest value among [from, to); the value at from when from >= to.
  int MinOfRange(int from, int to) const;
  // The run of indices around i whose values exceed (or, with orEqual, reach)
  // the level: its first and last index; width 0 when i itself does not.
  int RunWidthAround(int i, int level, bool orEqual, int& first, int& last) const;
};

// Entry i: the black pixels of column left + i within rows [top, bottom).
// Columns and rows off the page count no ink; the buffer holds one entry a
// column.
TAccidentalProfile TakeColumnProfile(const CRleImage& rle, int left, int top, int right, int bottom,
                                     uint16_t* buffer);
// Entry i: the black pixels of row top + i within columns [left, right).
TAccidentalProfile TakeRowProfile(const CRleImage& rle, int left, int top, int right, int bottom,
                                  uint16_t* buffer);

// The number of zero entries among the first count.
int CountZeroValues(const uint16_t* values, int count);
// From index 0: the index whose value equals the key, or, once a value falls
// below the best met and below key - tolerance, the best index (a value is a
// new best when it exceeds key - tolerance and the best so far).
int FindPeakIndex(const uint16_t* values, int count, int key, int tolerance);
// The same walk from index start down to 0.
int FindDescendingIndex(const uint16_t* values, int start, int key, int tolerance);
// The smallest value of [a, b), the value at a when a >= b.
int MinOfRange(const uint16_t* values, int a, int b);
// At most one stretch of falling values among the first n.
bool HasAtMostOneDescent(const uint16_t* values, int n);

// The y of a staff position code (128 the bottom line, one more a step up)
// on lines interpolated at a column: on a line, or halfway between two.
int PositionCodeY(const TStaffLines& lines, int code);
// Height of the stave at those lines: line 4 less line 0.
int StaveHeightAt(const TStaffLines& lines);

// The leftmost column the sign of a head whose left edge is x and centre
// row y may reach: the spacings given, never past another head on the row.
int SignSearchLeft(const CRleImage& rle, int x, int y, int staveHeight, int spacings);
