/*
 * Draws barlines and repeat dots down the rows of a line, and volta brackets above the current
 * row. DrawBarline() reduces the kind to what suits the line's start or end, then places thin and
 * thick strokes around m_originX. DrawBarlineSegments() decides how far up each stroke reaches; it
 * and DrawRepeatDots() skip rows hidden at that x. A row must be selected first, or nothing is
 * drawn.
 */
#include <algorithm>
#include <cstdio>

#include "display/painter/Painter.h"
#include "platform/gfx/DeviceContext.h"

namespace {

enum : int { kSingle = 1, kDouble = 2, kFinal = 3, kRepeatStart = 4, kRepeatEnd = 5, kRepeatBoth = 6 };

// The kind a barline is drawn as where it stands.
int DrawnKind(int kind, bool lineStart, bool lineEnd) {
  // A line start takes precedence over a line end and reduces kinds 2 to 8 to a single line.
  if (lineStart) return kind >= 2 && kind <= 8 ? kSingle : kind;
  if (lineEnd) {
    switch (kind) {
      case 4:
        return kSingle;
      case 6:
        return kRepeatEnd;
      case 7:
        return kDouble;
      case 8:
        return kFinal;
      default:
        return kind;
    }
  }
  // Kinds 7 and 8 pair a closing barline with a repeat start: mid-line shows the repeat start, a
  // line's end the double or final barline.
  return kind == 7 || kind == 8 ? kRepeatStart : kind;
}

}  // namespace

int CScorePainter::RowsInLine() const {
  const TPainterRow* row = GetCurrentRow();
  if (!row) return 0;
  const int available = static_cast<int>(CurrentPage()->rows.size()) - m_row;
  return std::clamp(row->rowsInLine, 0, available);
}

const TPainterRow* CScorePainter::LineRow(int i) const {
  const TPainterPage* page = CurrentPage();
  const int index = m_row + i;
  return page && i >= 0 && index >= 0 && index < static_cast<int>(page->rows.size()) ? &page->rows[index] : nullptr;
}

int32_t CScorePainter::BottomLineY(const TPainterRow& row) const {
  return ClampToInt(row.y + int64_t{row.topPosition - row.bottomPosition} / 2 * row.spacing);
}

void CScorePainter::DrawBarline(int kind, bool lineStart, bool lineEnd) {
  if (!m_dc || !GetCurrentRow()) return;
  const int32_t r = ToDevice(m_originX);
  const int32_t f = LineThickness(kThinLine);
  const int32_t l = std::max(f + 1, LineThickness(kThickBarline));
  const int32_t g = std::max(2, Scaled(182));
  const int32_t G = std::max(1, Scaled(182));
  // With Scaled(274) = 9 this is 10, halved to 5; a thick width of 7 then raises it to 6, so the
  // stroke from r - 6 ends at r + 1.
  int32_t o = 1 + Scaled(274);
  o = o > 5 ? o / 2 : 2;
  // A thick line at a line's end ends with the staff lines.
  o = std::max(o, l - 1);
  const int32_t s = 1 + Scaled(182) > 3 ? (1 + Scaled(182)) / 2 : 1;
  const int32_t s2 = 1 + Scaled(91) > 3 ? (1 + Scaled(91)) / 2 : 1;
  auto thin = [&](int32_t x) { DrawBarlineSegments(x, f, lineStart); };
  auto thick = [&](int32_t x) { DrawBarlineSegments(x, l, lineStart); };
  auto repeatStart = [&] {
    thick(r - o);
    thin(r + o + G);
    DrawRepeatDots(r + 2 * G + g + o + f);
  };
  auto repeatEnd = [&] {
    DrawRepeatDots(r - 2 * G - g - o - f);
    thin(r - o - f - G);
    thick(r - o);
  };
  switch (DrawnKind(kind, lineStart, lineEnd)) {
    case kSingle:
      thin(r);
      break;
    case kDouble:
      thin(r - s2 - s);
      thin(r + G - s);
      break;
    case kFinal:
      thick(r - o);
      thin(r - o - f - G);
      break;
    case kRepeatStart:
      repeatStart();
      break;
    case kRepeatEnd:
      repeatEnd();
      break;
    case kRepeatBoth:
      repeatEnd();
      repeatStart();
      break;
    default:
      break;
  }
}

void CScorePainter::DrawBarlineSegments(int32_t X, int32_t width, bool through) {
  const TPainterRow* current = GetCurrentRow();
  if (!m_dc || !current) return;
  const int n = RowsInLine();
  const int32_t xr = ClampToInt(int64_t{m_originX} - current->xOrigin);
  // The barline reaches over the outer staff lines' whole thickness.
  const int32_t t = LineThickness(kStaffLine);
  for (int i = 0; i < n; ++i) {
    const TPainterRow& row = *LineRow(i);
    if (IsHiddenInRow(row, xr)) continue;
    int l = 0;
    // l counts the rows the stroke reaches upward. A hidden neighbour is stepped over: with row 1
    // hidden and kPassThrough on a shown row 0, row 2 gets l = 2 and starts at row 0. If no shown
    // row is reached, l falls back to 0 and the stroke begins at its own row.
    if (i >= 1 && (through || (row.flags & TPainterRow::kJoinsAbove))) {
      l = 1;
      while (IsHiddenInRow(*LineRow(i - l), xr)) {
        ++l;
        if (i - l < 0 || (!through && !(LineRow(i - l)->flags & TPainterRow::kPassThrough))) {
          l = 0;
          break;
        }
      }
    }
    const int32_t top = LineRow(i - l)->y - t / 2;
    const int32_t bottom = BottomLineY(row) - t / 2 + t;
    m_dc->PatBlt({X, top, ClampToInt(int64_t{X} + width), bottom});
  }
}

void CScorePainter::DrawRepeatDots(int32_t X) {
  const TPainterRow* current = GetCurrentRow();
  if (!m_dc || !current) return;
  PrepareFonts(current->spacing);
  const int32_t xr = ClampToInt(int64_t{m_originX} - current->xOrigin);
  for (int i = 0; i < RowsInLine(); ++i) {
    const TPainterRow& row = *LineRow(i);
    if (IsHiddenInRow(row, xr)) continue;
    const int32_t s = row.spacing;
    // The dots sit in the second and third spaces: a spacing of 8 gives 12 and 20 below the top
    // line.
    m_fonts.DrawDot(X, row.y + s + s / 2);
    m_fonts.DrawDot(X, row.y + 2 * s + s / 2);
  }
}

std::string CScorePainter::VoltaLabel(uint32_t numbers) {
  std::string label;
  for (int bit = 0; bit < 32; ++bit) {
    // Bit 0 stands for ending 1, so a mask of 5 gives " 1. 3." and 0 gives an empty label.
    if (!(numbers & (1u << bit))) continue;
    char part[16];
    std::snprintf(part, sizeof part, " %i.", bit + 1);
    label += part;
  }
  return label;
}

void CScorePainter::DrawVolta(bool lineStart, bool lineEnd, uint32_t numbers, bool closed) {
  const TPainterRow* row = GetCurrentRow();
  if (!m_dc || !row) return;
  const int32_t S = row->spacing;
  const int32_t X = ToDevice(m_originX);
  const int32_t t = Thin();
  // Computed in quarters of a spacing: y = 100 and S = 8 give low = 98 and high = 66.
  const int32_t low = ClampToInt((4 * int64_t{row->y} - S) / 4);
  const int32_t high = ClampToInt((4 * int64_t{row->y} - 17 * int64_t{S}) / 4);
  if (numbers != 0 && !lineEnd) {
    PrepareFonts(S);
    m_fonts.DrawTextAligned(X, row->y - 2 * S, CScoreFontTable::kVoltaNumbers, VoltaLabel(numbers),
                            TA_BASELINE | TA_LEFT);
    FillBetween(X, low, X + t, high);
    FillBetween(X, high, X + 4 * S, high + t);
  }
  if (closed && !lineStart) {
    const int32_t hook = X - std::max(1, Scaled(182));
    FillBetween(hook, low, hook + t, high);
    FillBetween(hook - 2 * S, high, hook + t, high + t);
  }
}
