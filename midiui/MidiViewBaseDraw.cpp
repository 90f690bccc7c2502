// The grid's paint: backgrounds and frames, the ruler, the row headers, the
// marked ranges, the bar and beat lines and the notes. Every loop starts at
// the first cell or row that reaches the visible range and stops at the
// first beyond it, so that a paint costs the same anywhere in a long part.

#include <algorithm>
#include <string>

#include "midi/Midi.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiSystem.h"
#include "midiui/MidiGridText.h"
#include "midiui/MidiViewBase.h"
#include "platform/gfx/DeviceContext.h"

namespace {

// Paints the grid in layers over one client area. DrawAll fills the backgrounds in client pixels,
// then shifts the origin so that the ruler follows only the horizontal scroll and the row headers
// only the vertical one. Marked ranges, grid lines and notes come last, under the caller's origin
// and clipped to the grid area. The passes take their limits from VisibleGrid and turn model units
// into pixels by scaling and truncating, so edges computed in different passes meet on the same
// pixel.
const TGfxPen kFramePen{MakeRgb(0, 0, 0), 2, EPenStyle::kSolid};
const TGfxPen kBeatPen{CMidiViewBase::kBeatLineColor, 1, EPenStyle::kSolid};
const TGfxPen kBarPen{CMidiViewBase::kBarLineColor, 1, EPenStyle::kSolid};
const TGfxPen kResumePen{CMidiViewBase::kResumeColor, 1, EPenStyle::kSolid};
const COLORREF kWhite = MakeRgb(255, 255, 255);

// Outlines with whichever pen is selected, so the caller selects kFramePen first.
void FrameRect(CDeviceContext& dc, const TGfxRect& rect) {
  const TGfxBrush old = dc.SelectBrush({kWhite, true});
  dc.Rectangle(rect);
  (void)dc.SelectBrush(old);
}

void Line(CDeviceContext& dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  dc.MoveTo(x0, y0);
  dc.LineTo(x1, y1);
}

}  // namespace

// In grid pixels. The margins are not subtracted, so the range runs a little past what is seen:
// scroll 300, client width 800 and header 50 give 300 to 1100, while the last grid pixel on screen
// is near 1050. The clip in DrawAll cuts the excess.
CMidiViewBase::TVisible CMidiViewBase::VisibleGrid() const {
  const TGfxPoint scroll = GetScrollPosition();
  const TGfxSize client = GetClientSize();
  return {scroll.x, scroll.x + client.cx, scroll.y, scroll.y + client.cy};
}

// Binary search, valid only while right edges ascend. With right edges at 480, 960 and 1440
// pixels, x = 500 gives index 1, and x beyond 1440 gives cells.size(), which callers must expect.
size_t CMidiViewBase::FirstCellReaching(const TRow& cells, int32_t x) const {
  // The cells of a row lie in x order.
  const auto found = std::partition_point(cells.begin(), cells.end(), [&](const std::unique_ptr<CMidiMeasureRect>& cell) {
    return TruncToInt(cell->right * m_hscale) < x;
  });
  return static_cast<size_t>(found - cells.begin());
}

void CMidiViewBase::DrawAll(CDeviceContext& dc) {
  const TGfxPoint scrollOrigin = dc.GetViewportOrg();
  (void)dc.SetViewportOrg({0, 0});
  const TGfxSize client = GetClientSize();
  const int32_t w = client.cx;
  const int32_t h = client.cy;
  const int32_t header = GetHeaderWidth();
  const int32_t ruler = GetRulerHeight();
  const TGfxSize total = GetTotalSize();
  const int32_t b = std::min(total.cy + ruler, h);
  dc.FillSolidRect({0, 0, w, h}, kWhite);
  dc.FillSolidRect({header, ruler, w, b}, m_gridBackground);
  dc.FillSolidRect({0, 0, header, h}, kWhite);
  dc.FillSolidRect({0, 0, w, ruler}, kWhite);

  const TGfxPen oldPen = dc.SelectPen(kFramePen);
  // At least one pixel past the client width, so the ruler's frame spans the window even when the
  // part is shorter.
  const int32_t r = std::max(total.cx + header, w) + 1;
  FrameRect(dc, {0, 0, r, ruler});
  FrameRect(dc, {0, 0, header, total.cy + ruler + 1});

  const EBkMode oldMode = dc.SetBkMode(EBkMode::kTransparent);
  const COLORREF oldText = dc.SetTextColor(MakeRgb(0, 0, 0));
  const TGfxPoint scroll = GetScrollPosition();
  // The ruler's origin moves with the scroll across and stays at 0 down; the row headers below get
  // the opposite.
  const auto oldFont = dc.SelectFont(m_rulerFont);
  (void)dc.SetViewportOrg({header - scroll.x, 0});
  DrawRuler(dc);
  (void)dc.SetViewportOrg({0, ruler - scroll.y});
  (void)dc.SelectFont(m_rowFont);
  DrawRowHeaders(dc);
  (void)dc.SelectFont(oldFont);
  (void)dc.SetTextColor(oldText);
  (void)dc.SetBkMode(oldMode);

  (void)dc.SetViewportOrg({0, 0});
  // The corner is painted again because scrolled ruler cells and row headers can run into it.
  FrameRect(dc, {0, 0, header, ruler});
  (void)dc.SelectPen(oldPen);

  // The grid draws inside the frames only.
  const TGfxRect inside{header, ruler, std::min(r, w), std::min(total.cy + ruler + 1, h)};
  // The rectangle is in client pixels, so it is set before the origin moves back. The extra pixel
  // in its height keeps the last row's bottom line.
  dc.SelectClipRects({inside});
  (void)dc.SetViewportOrg(scrollOrigin);
  // The marked ranges are solid fills and must come first, or they would cover the lines and
  // notes.
  DrawSelection(dc);
  DrawGrid(dc);
  DrawNotes(dc);
  dc.SelectNoClip();
}

void CMidiViewBase::DrawRulerCell(CDeviceContext& dc, CMidiSystem* bar, int32_t x0, int32_t x1, int number) {
  (void)bar;
  const int32_t ruler = GetRulerHeight();
  Line(dc, x1, 0, x1, ruler - 1);
  const TGfxRect box{x0 + 1, 1, x1 - 1, ruler - 1};
  // Only the right border is drawn above, as the left one belongs to the cell before. A cell from
  // 100 to 103 leaves a box one pixel wide and gets no number.
  if (box.Width() > 1) DrawCenteredText(dc, box, std::to_string(number));
}

void CMidiViewBase::DrawRuler(CDeviceContext& dc) {
  const TRow& cells = GetRowCells(GetFirstRow());
  if (cells.empty()) return;
  const TVisible visible = VisibleGrid();
  size_t i = FirstCellReaching(cells, visible.left);
  // Numbers count every cell passed, drawn or not.
  int number = static_cast<int>(i) + 1;
  for (; i < cells.size(); ++i, ++number) {
    const int32_t x0 = TruncToInt(cells[i]->left * m_hscale);
    const int32_t x1 = TruncToInt(cells[i]->right * m_hscale);
    // Returning also skips the cells past the part's end, which lie still further right.
    if (x0 > visible.right) return;
    DrawRulerCell(dc, cells[i]->GetBar(), x0, x1, number);
  }
  // Past the part's end the ruler goes on with cells as wide as the last.
  const CMidiMeasureRect& last = *cells.back();
  const int32_t end = TruncToInt(last.right * m_hscale);
  const int32_t width = end - TruncToInt(last.left * m_hscale);
  // A zero width would divide by zero below and keep the loop from advancing.
  if (width <= 0) return;
  // Jumps over whole cells left of the view. With end 1000, width 100 and the view starting at
  // 1250, skip is 2 and drawing starts at 1200; after ten real cells that one is numbered 11 + 2 =
  // 13. The sums are 64-bit so that they cannot overflow near the end of the int32_t range.
  int64_t skip = visible.left > end ? (int64_t{visible.left} - end) / width : 0;
  for (int64_t x0 = end + skip * width; x0 <= visible.right; x0 += width, ++skip) {
    DrawRulerCell(dc, last.GetBar(), ClampToInt(x0), ClampToInt(x0 + width), ClampToInt(number + skip));
  }
}

void CMidiViewBase::DrawRowHeaders(CDeviceContext& dc) {
  const TVisible visible = VisibleGrid();
  for (int row = std::max(GetFirstRow(), 0); row < GetEndRow(); ++row) {
    const TRow& cells = GetRowCells(row);
    if (cells.empty()) continue;
    const int32_t top = TruncToInt(cells.front()->top * m_vscale);
    const int32_t bottom = TruncToInt(cells.front()->bottom * m_vscale);
    if (top > visible.bottom) return;
    if (bottom >= visible.top) DrawRowHeader(dc, top, bottom, row);
  }
}

// Each beat position is computed from k, not from the line before, so truncation does not add up.
// A beat of 480 ticks at scale 0.25 in a bar from 0 to 480 pixels gives lines at 120, 240, 360 and
// 480, and the bar line drawn afterwards covers the last. The bar pen stays selected; DrawGrid
// restores the old one.
void CMidiViewBase::DrawBeatAndBarLines(CDeviceContext& dc, int32_t x0, int32_t x1, int32_t beat, int32_t bottom) {
  (void)dc.SelectPen(kBeatPen);
  if (beat > 0) {
    // The last beat line is the first at or past the bar line.
    int32_t x = x0;
    for (int k = 1; x < x1; ++k) {
      x = TruncToInt(k * static_cast<double>(beat) * m_hscale + x0);
      Line(dc, x, 0, x, bottom);
      if (k > 1 && x == x0) break;  // a scale too small to part the beats
    }
  }
  (void)dc.SelectPen(kBarPen);
  Line(dc, x1, 0, x1, bottom);
}

void CMidiViewBase::DrawGrid(CDeviceContext& dc) {
  const TGfxPen oldPen = dc.SelectPen(kFramePen);
  const TVisible visible = VisibleGrid();
  const int32_t totalHeight = GetTotalSize().cy;
  const int32_t width = std::max(GetTotalSize().cx, visible.right);
  double y = 0;
  for (int row = std::max(GetFirstRow(), 0); row < GetEndRow(); ++row) {
    // Summed unrounded and truncated only for drawing: rows of 18.75 pixels get lines at 18, 37
    // and 56, where adding truncated heights would put the third at 54.
    y += GetRowHeight(row) * m_vscale;
    if (y > visible.bottom) break;
    if (y >= visible.top) Line(dc, -1, TruncToInt(y), width, TruncToInt(y));
  }
  const TRow& cells = GetRowCells(GetFirstRow());
  if (!cells.empty()) {
    size_t i = FirstCellReaching(cells, visible.left);
    for (; i < cells.size(); ++i) {
      const int32_t x0 = TruncToInt(cells[i]->left * m_hscale);
      if (x0 > visible.right) break;
      const CMidiSystem* bar = cells[i]->GetBar();
      DrawBeatAndBarLines(dc, x0, TruncToInt(cells[i]->right * m_hscale), bar ? bar->GetBeatTicks() : 0, totalHeight);
    }
    const CMidiMeasureRect& last = *cells.back();
    const int32_t end = TruncToInt(last.right * m_hscale);
    const int32_t cellWidth = end - TruncToInt(last.left * m_hscale);
    const int32_t beat = last.GetBar() ? last.GetBar()->GetBeatTicks() : 0;
    // The index reaches the size only when the loop above did not break, which means that the view
    // may extend past the part's end.
    if (i == cells.size() && cellWidth > 0) {
      const int64_t skip = visible.left > end ? (int64_t{visible.left} - end) / cellWidth : 0;
      for (int64_t x0 = end + skip * cellWidth; x0 <= visible.right; x0 += cellWidth) {
        DrawBeatAndBarLines(dc, ClampToInt(x0), ClampToInt(x0 + cellWidth), beat, totalHeight);
      }
    }
  }
  const CMidi* midi = GetMidi();
  if (midi && midi->GetResumeTick() >= 0) {
    (void)dc.SelectPen(kResumePen);
    const int32_t x = TruncToInt(midi->GetResumeTick() * m_hscale);
    Line(dc, x, 0, x, totalHeight);
  }
  (void)dc.SelectPen(oldPen);
}

void CMidiViewBase::DrawSelection(CDeviceContext& dc) {
  const TVisible visible = VisibleGrid();
  for (int row = std::max(GetFirstRow(), 0); row < GetEndRow(); ++row) {
    const TRow& cells = GetRowCells(row);
    if (cells.empty()) continue;
    const int32_t top = TruncToInt(cells.front()->top * m_vscale);
    const int32_t bottom = TruncToInt(cells.front()->bottom * m_vscale);
    if (top > visible.bottom) return;
    if (bottom < visible.top) continue;
    for (size_t i = FirstCellReaching(cells, visible.left); i < cells.size(); ++i) {
      const CMidiMeasureRect& cell = *cells[i];
      if (TruncToInt(cell.left * m_hscale) > visible.right) break;
      const CMidiMeasure* measure = cell.GetMeasure();
      if (!measure || !measure->IsMarked()) continue;
      const int32_t start = measure->GetRangeStart();
      const int32_t end = measure->GetRangeEnd();
      // Range ticks count from the cell's left edge, and a negative one leaves that side open to
      // the cell's edge. For a cell from 1920 to 3840 at scale 0.25, start 480 and end -1 fill
      // pixels 600 to 960.
      const int32_t x0 = TruncToInt((start < 0 ? cell.left : cell.left + static_cast<double>(start)) * m_hscale);
      const int32_t x1 = TruncToInt((end < 0 ? cell.right : cell.left + static_cast<double>(end)) * m_hscale);
      dc.FillSolidRect({x0, top, x1, bottom}, kMarkedRangeColor);
    }
  }
}

void CMidiViewBase::DrawNotes(CDeviceContext& dc) {
  const TVisible visible = VisibleGrid();
  for (int row = std::max(GetFirstRow(), 0); row < GetEndRow(); ++row) {
    const TRow& cells = GetRowCells(row);
    if (cells.empty()) continue;
    // The first cell's vertical span stands for the whole row.
    const int32_t top = TruncToInt(cells.front()->top * m_vscale);
    const int32_t bottom = TruncToInt(cells.front()->bottom * m_vscale);
    if (top > visible.bottom) return;
    if (bottom < visible.top) continue;
    for (size_t i = FirstCellReaching(cells, visible.left); i < cells.size(); ++i) {
      if (TruncToInt(cells[i]->left * m_hscale) > visible.right) break;
      cells[i]->Draw(dc, m_hscale, m_vscale);
    }
  }
}
