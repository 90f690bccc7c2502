#pragma once
// The run-length page: the 1-bit page bitmap encoded twice, row by row and
// column by column, and the queries that every recognition step asks of a page.
//
// Coordinates are page pixels, x to the right and y downwards from the top-left
// corner. Queries never fail on bad coordinates: run look-ups outside the page
// give empty white runs, profiles of a rejected rectangle give zeros.

#include <cstdint>
#include <span>
#include <vector>

#include "recognition/page/ColumnInkSums.h"
#include "recognition/page/RleRect.h"
#include "recognition/page/RunTable.h"

struct POINT;
struct RECT;
struct TLocRect;
struct TLocSegment;
struct TPageBitmap;

// Colours of a run as the look-ups report them.
constexpr int kBlackRun = 0;
constexpr int kWhiteRun = 1;

// A pair of positions of the run lists, both inclusive.
struct TRunInterval {
  int32_t start = 0;
  int32_t end = 0;
  bool operator==(const TRunInterval&) const = default;
};

// Writes the y of the integer line from (x0, y0) to (x1, y1) into ys[x - baseX]
// for every x it passes (the last y of a column stays); positions outside ys
// are skipped. Returns |y1 - y0|.
int RasterizeLine(int x0, int y0, int x1, int y1, std::span<int32_t> ys, int baseX);

class CRleImage {
 public:
  // Binds the page and the page recogniser's long length (dpi / 6) and unit
  // length, which must outlive this object, and empties both tables.
  void Init(const TPageBitmap& page, const int16_t& longLength, const int16_t& unitLength);
  // Encodes the page (bound from now on). False when the page is not encodable
  // or memory ran out; the tables are then empty.
  bool Build(const TPageBitmap& page, std::span<const uint8_t> bits);

  const TRunTable& GetRowTable() const { return m_rows; }
  const TRunTable& GetColumnTable() const { return m_columns; }
  // nullptr outside the page.
  const uint16_t* FindRowRecord(int y) const;
  const uint16_t* FindColumnRecord(int x) const;

  // The run of row y that holds x: x becomes its start, end its end, both
  // clipped to the width. 0 black, 1 white.
  int GetRowRun(int& x, int& end, int y) const;
  // The run of column x that holds y, clipped to the height.
  int GetColumnRun(int x, int& y, int& end) const;

  // Entry i receives the black pixels of row top + i within [left, right).
  // Returns max - min of the entries; the rectangle must lie in the page.
  int GetRowProfile(const TRleRect& rect, int& min, int& max, int& mean, uint16_t* buffer) const;
  // Entry i receives the black pixels of column left + i within [top, bottom).
  int GetColumnProfile(const TRleRect& rect, int& min, int& max, int& mean, uint16_t* buffer,
                       int* sum = nullptr) const;
  int CountBlackPixelsByColumns(const TLocRect& rect, uint16_t* buffer) const;
  // The sum of GetColumnProfile's entries without the profile: the black
  // pixels of the rectangle, 0 when it does not lie in the page.
  int CountColumnsBlack(const TRleRect& rect) const;
  // Through the profile along the shorter side.
  int CountBlackPixels(const TLocRect& rect, uint16_t* buffer) const;
  // Black pixels of the band below the segment; entry i receives column x0 + i.
  // -1, with the buffer untouched, when the band is wider than 10000 columns.
  int CountBlackAlongSegment(const TLocSegment& segment, uint16_t* buffer) const;

  // The runs of the colour in row y met by the column intervals, each reported
  // once as (start, end - 1). count receives their number; false (count
  // unchanged) when out is full before the last one.
  bool CollectRowRuns(std::span<const TRunInterval> intervals, int y, std::span<TRunInterval> out,
                     int& count, int colour) const;
  // Appends the runs of the colour in column x within the row spans, limited to
  // the clip rectangle's rows (an empty clip stands for the whole page). With
  // widen each span grows by a row at both ends.
  void CollectColumnRuns(std::span<const TRunInterval> spans, int x, std::vector<TRunInterval>& out,
                         const TLocRect& clip, int colour, bool widen) const;

  // Least-squares fits to the points (x, values[x]) from x = 1 up to the first
  // zero value or count; n, where the walk stopped, is the count used in the
  // sums. Return n, or 0 when n is below max(count / 4, 2U) or the system is
  // singular.
  int FitLine(const uint16_t* values, int count, float& slope, float& offset, float& residual) const;
  int FitQuadratic(const uint16_t* values, int count, float& a, float& b, float& c,
                   float& residual) const;

  // Raise every edge to 0 at least, then lower right to the width and bottom to
  // the height.
  void ClipRectToPage(RECT& rect) const;
  void ClipRleRectToPage(TRleRect& rect) const;

  // The four below take right and bottom inclusive.
  // Widens right, then left, until a column is white from top to bottom.
  int WidenRectToWhiteColumns(TRleRect& rect) const;
  // Grows the bottom while the next row carries on the ink below the rectangle.
  int ExtendRectDown(TRleRect& rect, int minimumRun) const;
  // Grows right, left, up and down to white lines; true when both sides stay
  // below the limit.
  bool GrowRectToWhiteBorder(TRleRect& rect, int sizeLimit) const;

  // Follows the longest vertical stroke in the rectangle (right and bottom
  // exclusive) up and down, bridging white gaps shorter than gapTolerance.
  // topEnd is its column and first row, bottomEnd its column and exclusive end.
  int TraceVerticalLine(const TRleRect& rect, int gapTolerance, POINT& topEnd, POINT& bottomEnd) const;

 private:
  int Width() const;
  int Height() const;
  int Unit() const;
  // Black pixels of column x at rows [from, to), inside the page: from the
  // column sums, made at the first count, or from the column's runs when the
  // page is too large to keep them.
  int CountColumnBlack(int x, int from, int to) const;
  // The column sums, made at the first call; nullptr when the page is too
  // large to keep them.
  const CColumnInkSums* ColumnSums() const;

  const TPageBitmap* m_page = nullptr;
  const int16_t* m_longLength = nullptr;
  const int16_t* m_unitLength = nullptr;
  TRunTable m_rows;
  TRunTable m_columns;
  // Made from the row runs at the first column count, empty until then.
  mutable CColumnInkSums m_columnSums;
  mutable bool m_columnSumsTried = false;
};
