/*
 * Keeps one page bitmap as two run tables and answers look-ups of single runs and column counts
 * from them. Row queries read the row table and column runs the column table, so both must come
 * from the same Build. Column counts prefer running sums, which are made from the row runs at the
 * first count and dropped by Init and Build. Init binds the lengths, and Build then fills the
 * tables. The line rasteriser at the end stands apart and uses no page.
 */
#include "recognition/page/RleImage.h"

#include <algorithm>
#include <cstdlib>

#include "recognition/page/PageBitmap.h"
#include "recognition/page/WinRect.h"

// Keeps the addresses of both lengths, not their values, so a later change by their owner shows at
// the next use.
void CRleImage::Init(const TPageBitmap& page, const int16_t& longLength, const int16_t& unitLength) {
  m_page = &page;
  m_longLength = &longLength;
  m_unitLength = &unitLength;
  m_rows = TRunTable{};
  m_columns = TRunTable{};
  m_columnSums.Clear();
  m_columnSumsTried = false;
}

bool CRleImage::Build(const TPageBitmap& page, std::span<const uint8_t> bits) {
  m_page = &page;
  m_columnSums.Clear();
  m_columnSumsTried = false;
  // A failure of either table empties both, so rows are never left without their columns. The page
  // stays bound all the same.
  if (BuildRowRuns(page, bits, m_rows) != 0 && BuildColumnRuns(page, bits, m_columns) != 0) {
    return true;
  }
  m_rows = TRunTable{};
  m_columns = TRunTable{};
  return false;
}

int CRleImage::Width() const { return m_page ? m_page->width : 0; }
int CRleImage::Height() const { return m_page ? m_page->height : 0; }
int CRleImage::Unit() const { return m_unitLength ? *m_unitLength : 1; }

const uint16_t* CRleImage::FindRowRecord(int y) const {
  if (y < 0 || y >= Height()) return nullptr;
  return m_rows.FindRecord(y);
}

const uint16_t* CRleImage::FindColumnRecord(int x) const {
  if (x < 0 || x >= Width()) return nullptr;
  return m_columns.FindRecord(x);
}

const CColumnInkSums* CRleImage::ColumnSums() const {
  if (!m_columnSumsTried) {
    // Set before the attempt, so a page whose sums can't be kept is tried once and not again at
    // each count.
    m_columnSumsTried = true;
    (void)m_columnSums.Build(m_rows, Width(), Height());
  }
  return m_columnSums.IsBuilt() ? &m_columnSums : nullptr;
}

int CRleImage::CountColumnBlack(int x, int from, int to) const {
  if (const CColumnInkSums* sums = ColumnSums()) return sums->Count(x, from, to);
  const uint16_t* record = FindColumnRecord(x);
  return record ? CountBlackInSpan(from, to, record) : 0;
}

namespace {

// The empty run (end equal to position) given outside the line is what the walking loops test to
// stop.
int RunInLine(const uint16_t* record, int& position, int& end, int extent) {
  if (record == nullptr || position < 0) {
    position = end = 0;
    return kWhiteRun;
  }
  if (position >= extent) {
    position = end = extent;
    return kWhiteRun;
  }
  return FindRunInRecord(position, end, record, extent);
}

}  // namespace

int CRleImage::GetRowRun(int& x, int& end, int y) const {
  return RunInLine(FindRowRecord(y), x, end, Width());
}

int CRleImage::GetColumnRun(int x, int& y, int& end) const {
  return RunInLine(FindColumnRecord(x), y, end, Height());
}

void CRleImage::ClipRectToPage(RECT& rect) const {
  rect.left = std::max(rect.left, 0);
  rect.top = std::max(rect.top, 0);
  rect.right = std::min(std::max(rect.right, 0), Width());
  rect.bottom = std::min(std::max(rect.bottom, 0), Height());
}

void CRleImage::ClipRleRectToPage(TRleRect& rect) const {
  RECT r{rect.left, rect.top, rect.right, rect.bottom};
  ClipRectToPage(r);
  rect.Set(r.left, r.top, r.right, r.bottom);
}

int RasterizeLine(int x0, int y0, int x1, int y1, std::span<int32_t> ys, int baseX) {
  const int dx = std::abs(x1 - x0);
  const int dy = std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  // The error is kept doubled, and both tests below use its value before the step, so one pass can
  // move diagonally. From (0, 0) to (3, 1) it starts at 4 and the columns receive 0, 0, 1, 1.
  int error = 2 * (dx - dy);
  int x = x0;
  int y = y0;
  for (;;) {
    const int64_t slot = int64_t{x} - baseX;
    if (slot >= 0 && slot < static_cast<int64_t>(ys.size())) ys[static_cast<size_t>(slot)] = y;
    if (x == x1 && y == y1) break;
    const int before = error;
    if (before > -dy) {
      error -= 2 * dy;
      x += sx;
    }
    if (before < dx) {
      error += 2 * dx;
      y += sy;
    }
  }
  return dy;
}
