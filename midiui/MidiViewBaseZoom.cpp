// Zooming, scrolling along with the mouse and with playback, and the play
// cursor of the grid.

#include <algorithm>
#include <cmath>

#include "app/document/Varentolio4Doc.h"
#include "midi/Midi.h"
#include "midiui/MidiViewBase.h"
#include "platform/gfx/DeviceContext.h"

namespace {

constexpr COLORREF kDragGrey = MakeRgb(128, 128, 128);

}  // namespace

// Keeps the model point now under client point x, y and brings it to the middle of the grid area,
// the part right of the header and below the ruler. The order matters: the point is worked out
// with the old scales and scroll position, then the scales change, then the scroll sizes, and only
// then does the view scroll. Scrolling stops at 0, so a point near the start may end up off the
// middle.
void CMidiViewBase::ZoomAbout(double hscale, double vscale, int32_t x, int32_t y) {
  const TGfxPoint scroll = GetScrollPosition();
  // With a header of 100, a scroll position of 300, x 200 and a scale of 2, mx is (300 + 200 -
  // 100) / 2 = 200. At the new scale 4 in a client 500 wide, cx is 200 and the scroll goes to 4 *
  // 200 - 200 = 600.
  const double mx = (static_cast<double>(scroll.x) + x - GetHeaderWidth()) / m_hscale;
  const double my = (static_cast<double>(scroll.y) + y - GetRulerHeight()) / m_vscale;
  SetHScale(hscale);
  (void)SetVScale(vscale);
  UpdateScrollSizes();
  const TGfxSize client = GetClientSize();
  const int32_t cx = (GetHeaderWidth() + client.cx) / 2 - GetHeaderWidth();
  const int32_t cy = (GetRulerHeight() + client.cy) / 2 - GetRulerHeight();
  (void)ScrollHorz(kThumbTrack, std::max(TruncToInt(m_hscale * mx) - cx, 0));
  (void)ScrollVert(kThumbTrack, std::max(TruncToInt(m_vscale * my) - cy, 0));
  Invalidate();
}

void CMidiViewBase::ZoomIn() {
  const TGfxSize client = GetClientSize();
  ZoomAbout(2 * m_hscale, 2 * m_vscale, client.cx / 2, client.cy / 2);
}

void CMidiViewBase::ZoomOut() {
  const TGfxSize client = GetClientSize();
  ZoomAbout(0.5 * m_hscale, 0.5 * m_vscale, client.cx / 2, client.cy / 2);
}

// Picks a scale for each axis on its own, so the band fills the grid area and its proportions may
// change. A scale is pixels per model unit: 400 free pixels over a band of 100 units ask for 4.
void CMidiViewBase::ZoomToClientRect(const TGfxRect& band) {
  const TGfxRect m = ClientToModelRect(band);
  const TGfxSize client = GetClientSize();
  // A band of no width asks for no end of zoom: the limits take over.
  const auto factor = [](int32_t pixels, int32_t units) {
    return units != 0 ? static_cast<double>(pixels) / std::abs(units) : HUGE_VAL;
  };
  ZoomAbout(factor(client.cx - GetHeaderWidth(), m.Width()), factor(client.cy - GetRulerHeight(), m.Height()),
            (band.left + band.right) / 2, (band.top + band.bottom) / 2);
}

// Gives the scroll distance for one step while the pointer is outside the grid: half the pixels
// past the edge, negative towards the start, cut so that the position stays within 0 and the
// maximum. 30 pixels before the low edge at position 10 give max(-15, -10) = -10.
TGfxPoint CMidiViewBase::AutoScrollStep(int32_t x, int32_t y) const {
  const TGfxPoint scroll = GetScrollPosition();
  const TGfxSize client = GetClientSize();
  const auto step = [](int32_t at, int32_t low, int32_t high, int32_t position, int32_t last) {
    if (at <= low) return position > 0 ? std::max((at - low) / 2, -position) : 0;
    if (at >= high) return position < last ? std::min((at - high) / 2, last - position) : 0;
    return 0;
  };
  // The horizontal axis goes first: with the pointer past a corner, or just on a side edge, the
  // vertical step is 0.
  if (x <= GetHeaderWidth() || x >= client.cx)
    return {step(x, GetHeaderWidth(), client.cx, scroll.x, GetMaxScrollPos(kHorzBar)), 0};
  return {0, step(y, GetRulerHeight(), client.cy, scroll.y, GetMaxScrollPos(kVertBar))};
}

// ---- the play cursor ----

TGfxRect CMidiViewBase::PlayCursorRect(int32_t tick) const {
  const int32_t x = ModelToClient(tick, 0).x;
  const int32_t header = GetHeaderWidth();
  // The empty rectangle means no cursor to draw, which DrawPlayCursor tests for. The tick must lie
  // right of the header and within the total width.
  if (x <= header || x > header + GetTotalSize().cx) return {};
  const int32_t bottom = GetRulerHeight() + std::min(GetTotalSize().cy, GetVisibleSize().cy);
  return {x, 0, x + 1, bottom};
}

// A negative tick takes the cursor away, and mode 0 never scrolls. Scrolling comes before the two
// invalidations, because PlayCursorRect depends on the scroll position, and the old tick is kept
// until its rectangle has been invalidated.
void CMidiViewBase::SetPlayCursor(int32_t tick, bool follow, int mode) {
  if (tick >= 0 && mode != 0) {
    const int32_t x = ModelToClient(tick, 0).x;
    const int32_t width = GetClientSize().cx;
    if (x >= width || x < GetHeaderWidth()) ScrollToTick(tick, follow, mode, width / 10);
  }
  if (m_playCursorTick >= 0) InvalidateRect(PlayCursorRect(m_playCursorTick));
  if (tick >= 0) InvalidateRect(PlayCursorRect(tick));
  m_playCursorTick = tick;
}

// Places an off-screen tick by choosing the scroll position. With e 1000, w 500, a header of 100
// and margin 50, mode 1 scrolls to 1000 with follow (tick at the grid's left edge) or 600 without
// (right edge). Mode 2 gives 650 (50 short of the right edge) or 950 (50 past the left one).
void CMidiViewBase::ScrollToTick(int32_t tick, bool follow, int mode, int32_t margin) {
  const int32_t e = TruncToInt(tick * m_hscale);
  const int32_t w = GetClientSize().cx;
  int32_t to = 0;
  if (mode == 1)
    to = follow ? e : e - w + GetHeaderWidth();
  else if (mode == 2)
    to = follow ? e - w + GetHeaderWidth() + margin : e - margin;
  else
    return;
  (void)ScrollHorz(kThumbTrack, std::max(to, 0));
  Invalidate();
  UpdateWindow();
}

void CMidiViewBase::SetResumeTickAt(int32_t tick) {
  CMidi* midi = GetMidi();
  if (!midi) return;
  midi->SetResumeTick(SnapTick(tick, 0));
  if (CVarentolio4Doc* document = GetDocument()) document->UpdateMidiViews(this, 12, nullptr);
  Invalidate();
}

// ---- overlays ----

// The whole picture is painted again each time: a cursor set twice at one
// tick still shows one line, and its old place is simply painted over.
void CMidiViewBase::DrawPlayCursor(CDeviceContext& dc, int32_t tick) const {
  const TGfxRect cursor = PlayCursorRect(tick);
  if (cursor.right <= cursor.left) return;
  const TGfxPen old = dc.SelectPen({kPlayCursorColor, 1, EPenStyle::kSolid});
  dc.MoveTo(cursor.left, cursor.top);
  dc.LineTo(cursor.left, cursor.bottom);
  (void)dc.SelectPen(old);
}

TGfxRect CMidiViewBase::GetDragFeedback() const {
  if (m_rubberBand && !m_firstFrame)
    return {std::min(m_anchor.x, m_current.x), std::min(m_anchor.y, m_current.y), std::max(m_anchor.x, m_current.x),
            std::max(m_anchor.y, m_current.y)};
  if (m_borderDragging && !m_firstFrame) {
    const TGfxSize client = GetClientSize();
    // A border drag is returned as a rectangle without height or width, whose two corners are the
    // ends of the line DrawOverlays draws.
    if (m_rowBorder >= 0) return {0, m_current.y, client.cx, m_current.y};
    if (m_columnBorder >= 0) return {m_current.x, 0, m_current.x, client.cy};
  }
  return {};
}

void CMidiViewBase::DrawOverlays(CDeviceContext& dc) const {
  // Overlay places are client coordinates with the scroll position already taken in, so a shifted
  // origin would move them twice.
  const TGfxPoint origin = dc.GetViewportOrg();
  (void)dc.SetViewportOrg({0, 0});
  if (m_playCursorTick >= 0) DrawPlayCursor(dc, m_playCursorTick);
  const TGfxRect drag = GetDragFeedback();
  if (m_rubberBand && !m_firstFrame) {
    const TGfxSize client = GetClientSize();
    // The clip keeps the band off the header and the ruler, and it is lifted again before the
    // function ends.
    dc.SelectClipRects({{GetHeaderWidth(), GetRulerHeight(), client.cx, client.cy}});
    const TGfxPen old = dc.SelectPen({kDragGrey, 1, EPenStyle::kSolid});
    const TGfxBrush oldBrush = dc.SelectBrush({kDragGrey, true});
    dc.Rectangle(drag);
    (void)dc.SelectBrush(oldBrush);
    (void)dc.SelectPen(old);
    dc.SelectNoClip();
  } else if (m_borderDragging && !m_firstFrame) {
    const TGfxPen old = dc.SelectPen({kDragGrey, 1, EPenStyle::kSolid});
    dc.MoveTo(drag.left, drag.top);
    dc.LineTo(drag.right, drag.bottom);
    (void)dc.SelectPen(old);
  }
  (void)dc.SetViewportOrg(origin);
}
