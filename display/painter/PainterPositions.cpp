/*
 * Converts between staff positions and pixel heights on the current page, and tests what is
 * visible. A coarse position counts half staff spaces upward in its low 16 bits, while higher bits
 * choose the current, next or previous row; a fine position is that value times 256 plus a
 * fraction. ResolveRow turns the selector into a row and a pixel offset for the methods that yield
 * a y, so m_row must be set first. The reverse methods start from a pixel, and YToFinePosition
 * refines its coarse result through PositionToY.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "display/painter/Painter.h"

namespace {

constexpr int32_t kSelectorMask = 0x2f0000;

int32_t PositionOnRow(const TPainterRow& row, int32_t y) {
  const double h = std::max(1.0, row.spacing * 0.5);
  // Rounds to the nearest half space: with spacing 10, a y 10 pixels below the row's y gives 10 /
  // 5 + 0.5 = 2.5, so two positions under topPosition. Above the row the quotient is negative and
  // truncation runs the other way, hence the 1 added below.
  const int64_t steps = TruncToInt((static_cast<double>(y) - row.y) / h + 0.5);
  return static_cast<int32_t>((row.topPosition - steps + (y < row.y ? 1 : 0)) & 0xffff);
}

}  // namespace

const TPainterRow* CScorePainter::ResolveRow(int32_t selector, int32_t& offset) const {
  offset = 0;
  const TPainterPage* page = CurrentPage();
  if (!page || page->rows.empty()) return nullptr;
  int r = m_row;
  if ((selector & kSelectorMask) == kNextRow) ++r;
  if ((selector & kSelectorMask) == kPreviousRow) --r;
  const int last = static_cast<int>(page->rows.size()) - 1;
  // A neighbour past either end of the page borrows the edge row, moved by that row's spaceAbove
  // or spaceBelow, so callers still get a height.
  if (r < 0) {
    offset = -page->rows[0].spaceAbove;
    r = 0;
  } else if (r > last) {
    offset = page->rows[last].spaceBelow;
    r = last;
  }
  // A floating mark's shift moves what it draws on its own row.
  if (r == m_row) offset += m_symbolShift;
  return &page->rows[r];
}

void CScorePainter::SetSymbolShift(int32_t shift) {
  const TPainterRow* row = GetCurrentRow();
  // 512 fine units make one staff space and y grows downward: a shift of 256 at spacing 10 is half
  // a space up, so -5.
  m_symbolShift = row && shift != 0 ? -TruncToInt(std::lround(shift * row->exactSpacing / 512)) : 0;
}

int32_t CScorePainter::PositionToY(int32_t coarse) const {
  int32_t g = 0;
  const TPainterRow* row = ResolveRow(coarse, g);
  if (!row) return 0;
  const int64_t p = static_cast<uint32_t>(coarse) & 0xffff;
  // Multiplying before halving keeps the half pixel of odd spacings: 3 steps at spacing 7 give 21
  // / 2 = 10, not 3 * 3 = 9.
  return ClampToInt(row->y + (row->topPosition - p) * row->spacing / 2 + g);
}

int32_t CScorePainter::FinePositionToY(int32_t fine) const {
  const int32_t coarse = static_cast<int32_t>(static_cast<uint32_t>(fine) >> 8);
  int32_t g = 0;
  const TPainterRow* row = ResolveRow(coarse, g);
  if (!row) return 0;
  // The row offset is part of PositionToY already.
  return PositionToY(coarse) - (row->spacing / 2) * (fine & 0xff) / 255;
}

double CScorePainter::PositionToYExact(int32_t coarse) const {
  int32_t g = 0;
  const TPainterRow* row = ResolveRow(coarse, g);
  if (!row) return 0;
  const int32_t p = coarse & 0xffff;
  return row->y + (row->topPosition - p) * row->exactSpacing * 0.5 + g;
}

double CScorePainter::FinePositionToYExact(int32_t fine) const {
  const int32_t coarse = static_cast<int32_t>(static_cast<uint32_t>(fine) >> 8);
  int32_t g = 0;
  const TPainterRow* row = ResolveRow(coarse, g);
  if (!row) return 0;
  return PositionToYExact(coarse) - static_cast<int32_t>(row->exactSpacing * 0.5) * (fine & 0xff) / 255;
}

int32_t CScorePainter::YToPosition(int32_t y, bool allowNeighbours, int32_t previousChoice) const {
  const TPainterPage* page = CurrentPage();
  const TPainterRow* row = GetCurrentRow();
  if (!row) return kCurrentRow;
  const int32_t d = PositionOnRow(*row, y);
  if (!allowNeighbours) return d | kCurrentRow;
  if (m_row > 0 && !(row->flags & TPainterRow::kFirstInLine)) {
    const TPainterRow& above = page->rows[m_row - 1];
    if (above.staffIndex == row->staffIndex - 1) {
      const int32_t g = PositionOnRow(above, y);
      // A new switch needs y above position 0x8000 of the upper row; if that row was the previous
      // choice, being above 0x8008 of the current one is enough to stay, so the choice does not
      // flip back between the staves. previousChoice must be a bare selector, as it is compared
      // whole.
      if ((previousChoice == kPreviousRow && d > 0x8008) || g > 0x8000) return g | kPreviousRow;
    }
  }
  if (m_row + 1 < static_cast<int>(page->rows.size()) && !(row->flags & TPainterRow::kLastInLine)) {
    const TPainterRow& below = page->rows[m_row + 1];
    if (below.staffIndex == row->staffIndex + 1) {
      const int32_t h = PositionOnRow(below, y);
      if ((previousChoice == kNextRow && d < 0x8000) || h < 0x8008) return h | kNextRow;
    }
  }
  return d | kCurrentRow;
}

int32_t CScorePainter::YToLinePosition(int32_t y) const {
  const TPainterRow* row = GetCurrentRow();
  if (!row) return kCurrentRow;
  const int32_t h = std::max(1, row->spacing);
  const int64_t lines = TruncToInt((static_cast<double>(y) - row->y) / h + 0.5) - (y < row->y ? 1 : 0);
  return static_cast<int32_t>((row->topPosition - 2 * lines) & 0xffff) | kCurrentRow;
}

int32_t CScorePainter::YToFinePosition(int32_t y, bool allowNeighbours, int32_t previousChoice) const {
  const int32_t p = YToPosition(y, allowNeighbours, previousChoice >> 8);
  const int32_t y0 = PositionToY(p);
  // The pixel height of one half space turns the remainder into 256ths: 2 pixels below a position
  // at spacing 10 is -2 * 256 / 5 = -102. With no row, or where two positions share a pixel, step
  // is zero and the coarse value stands.
  const int64_t step = static_cast<int64_t>(PositionToY(p - 1)) - y0;
  const int64_t base = static_cast<int64_t>(static_cast<uint32_t>(p)) * 256;
  if (step == 0) return static_cast<int32_t>(base);
  return static_cast<int32_t>((static_cast<int64_t>(y0) - y) * 256 / step + base);
}

bool CScorePainter::IsMeasureVisible(const int32_t* measureRange, const TGfxRect* clipRect) const {
  if (!measureRange || !clipRect) return true;
  const int32_t a = DeviceX(measureRange[0]);
  const int32_t b = DeviceX(measureRange[2]);
  // The measure is widened by its own width on both sides: one from 100 to 160 counts as visible
  // for clips touching 40 to 220.
  const int64_t w = std::abs(static_cast<int64_t>(b) - a);
  return clipRect->right >= a - w && b + w >= clipRect->left;
}

bool CScorePainter::IsHiddenInRow(const TPainterRow& row, int32_t x) const {
  if (!row.partial) return false;
  for (const auto& [from, to] : row.stretches) {
    if (from <= x && x <= to) return false;
  }
  return true;
}
