#pragma once
// The painter's layout record of one bar column of a laid-out page line and,
// within it, a record for each staff row of the line. A line hands the
// records of its columns to the painter after its rows; the line fills what
// it knows (x along the line, the rows' geometry and the measure of each row
// in the column), the display's painter adds where it placed them on the
// screen. The painter keeps them in a table from its last layout reset, in
// the order published: for a one-part score, entry i is bar column i.

#include <cstdint>
#include <vector>

#include "score/layout/ScorePainter.h"

struct TPainterStaffLayout {
  const void* rowKey = nullptr;
  int32_t staffIndex = 0;
  // Layout units: the row's top staff line from the top of its page, and its
  // staff space.
  int32_t y = 0;
  int32_t staffSpace = 0;
  // The row's top and bottom line positions.
  int32_t topLine = 0;
  int32_t bottomLine = 0;
  // The lines of the row's measure in this column (0 without a measure).
  int32_t lineCount = 0;
  int32_t bottomLinePosition = 0;
  bool ossia = false;
  // The part of the row's ossia ranges that lies in the column, from the
  // column's left edge.
  TStretchList ossiaRanges;
  // Set by the painter: the device y of the top staff line.
  int32_t screenY = 0;
};

struct TPainterColumnLayout {
  const void* columnKey = nullptr;
  const void* page = nullptr;
  // Layout units: the left edge from the line's start (the start of its
  // rows), and the width.
  int32_t x = 0;
  int32_t width = 0;
  std::vector<TPainterStaffLayout> staves;
  // Set by the painter: the device x of the left and right edges.
  int32_t screenLeft = 0;
  int32_t screenRight = 0;

  int32_t GetStaffCount() const { return static_cast<int32_t>(staves.size()); }
  // The index must lie within the table.
  const TPainterStaffLayout& GetStaffLayout(int32_t i) const;
};

// The part of ranges along a line (from x, to x) that meets the column from x
// over width, measured from the column's left edge; ranges that only touch
// its edges are left out.
TStretchList ClipStretchesToColumn(const TStretchList& ranges, int32_t x, int32_t width);

// The column records of a painter.
class CPainterColumnTable {
 public:
  void Clear() { m_columns.clear(); }
  TPainterColumnLayout& Add(const TPainterColumnLayout& column);
  int32_t GetCount() const { return static_cast<int32_t>(m_columns.size()); }
  // The index must lie within the table.
  const TPainterColumnLayout& Get(int32_t i) const;
  // A row's ossia ranges (x along its line) changed: its staff records in
  // every column take their part of them.
  void SetRowStretches(const void* rowKey, const TStretchList& ranges);

 private:
  std::vector<TPainterColumnLayout> m_columns;
};
