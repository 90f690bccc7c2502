/*
 * Keeps the note rectangles of the grid's cells, finds the one under a point and draws them. A
 * cell owns its rectangles, while the view holds plain pointers to them by event; AddRect and
 * ClearRects keep the two in step. Tied pieces form a doubly linked chain across cells, which
 * highlighting and GetBounds walk in both directions. Drawing and hit testing share the same
 * scaling, so a click meets what is on the screen.
 */
#include "midiui/MidiRect.h"

#include <algorithm>
#include <utility>

#include "display/painter/ScoreFontTable.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiTrackEvent.h"
#include "midiui/MidiViewBase.h"
#include "platform/gfx/DeviceContext.h"

namespace {

TGfxRect Scaled(const TGfxRect& r, double hscale, double vscale) {
  // Each edge is scaled on its own, not the width: at 0.25 a rectangle from 10 to 21 becomes 2 to
  // 5, and a neighbour starting at 21 also starts at 5, without a gap.
  return {TruncToInt(r.left * hscale), TruncToInt(r.top * vscale), TruncToInt(r.right * hscale),
          TruncToInt(r.bottom * vscale)};
}

TGfxRect Moved(const TGfxRect& r, int32_t dx, int32_t dy) {
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

TGfxRect United(const TGfxRect& a, const TGfxRect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

}  // namespace

bool PtInScaledRect(const TGfxRect& rect, int32_t x, int32_t y, double hscale, double vscale) {
  const TGfxRect s = Scaled(rect, hscale, vscale);
  return s.left <= x && x <= s.right && s.top <= y && y <= s.bottom;
}

// ---- note rectangles ----

void CMidiRect::SetNext(CMidiRect* next) {
  // The old neighbour is released first, or it would go on pointing here. Passing null only cuts
  // the link.
  if (m_next) m_next->m_previous = nullptr;
  m_next = next;
  if (next) next->m_previous = this;
}

void CMidiRect::SetPrevious(CMidiRect* previous) {
  if (m_previous) m_previous->m_next = nullptr;
  m_previous = previous;
  if (previous) previous->m_next = this;
}

// Held at 0, because a count driven below it by an extra "off" would swallow the next "on".
void CMidiRect::AddHighlight(int32_t delta) { m_highlight = std::max(m_highlight + delta, 0); }

void CMidiRect::Highlight(bool on) {
  const int32_t delta = on ? 1 : -1;
  AddHighlight(delta);
  // Reaches the pieces linked at this moment; one linked later starts with its own count of 0.
  for (CMidiRect* r = m_previous; r; r = r->m_previous) r->AddHighlight(delta);
  for (CMidiRect* r = m_next; r; r = r->m_next) r->AddHighlight(delta);
}

TGfxRect CMidiRect::GetBounds() const {
  auto placed = [](const CMidiRect& r) {
    // Pieces lie relative to their own cells, so they are brought to grid coordinates before being
    // united: 0 to 120 in a cell at 960 becomes 960 to 1080. A piece without a cell is taken as it
    // stands.
    return r.m_cell ? Moved(r, r.m_cell->left, r.m_cell->top) : static_cast<const TGfxRect&>(r);
  };
  TGfxRect bounds = placed(*this);
  for (const CMidiRect* r = m_previous; r; r = r->m_previous) bounds = United(bounds, placed(*r));
  for (const CMidiRect* r = m_next; r; r = r->m_next) bounds = United(bounds, placed(*r));
  return bounds;
}

void CMidiRect::Draw(CDeviceContext& dc, double hscale, double vscale) const {
  TGfxRect r = Scaled(*this, hscale, vscale);
  // A note that ends in this cell leaves a pixel before the next one.
  if (!m_next) r.right -= 1;
  const bool selected = m_highlight > 0 || (m_event && m_event->IsSelected());
  dc.FillSolidRect(r, selected ? m_selected : m_fill);
  if (!m_event || !m_event->IsMarked()) return;
  const TGfxPen old = dc.SelectPen({m_outline, 2, EPenStyle::kSolid});
  dc.MoveTo(r.left, r.top);
  dc.LineTo(r.right, r.top);
  // Tied pieces join without the edges between them.
  if (!m_next) dc.LineTo(r.right, r.bottom);
  // Starts afresh, since the pen is still at the top corner when the right edge was left out.
  dc.MoveTo(r.right, r.bottom);
  dc.LineTo(r.left, r.bottom);
  if (!m_previous) dc.LineTo(r.left, r.top);
  (void)dc.SelectPen(old);
}

// ---- cells ----

CMidiMeasureRect::~CMidiMeasureRect() { ClearRects(); }

void CMidiMeasureRect::AddRect(std::unique_ptr<CMidiRect> rect) {
  if (!rect) return;
  rect->SetCell(this);
  // The view's pointer stays good after the move below, because the rectangle itself stays where
  // it is on the heap even when the vector grows.
  if (m_view && rect->GetEvent()) m_view->SetViewRect(rect->GetEvent(), rect.get());
  m_rects.push_back(std::move(rect));
}

void CMidiMeasureRect::ClearRects() {
  // The view forgets the events and the neighbours drop their links before the rectangles are
  // destroyed. The destructor comes through here too, so the view must outlive its cells.
  for (const std::unique_ptr<CMidiRect>& rect : m_rects) {
    if (m_view && rect->GetEvent()) m_view->RemoveViewRect(rect->GetEvent());
    // The pieces in other cells stay; they only forget this one.
    if (CMidiRect* previous = rect->GetPrevious()) {
      if (previous->GetNext() == rect.get()) previous->SetNext(nullptr);
    }
    if (CMidiRect* next = rect->GetNext()) {
      if (next->GetPrevious() == rect.get()) next->SetPrevious(nullptr);
    }
  }
  m_rects.clear();
}

CMidiRect* CMidiMeasureRect::HitTest(int32_t x, int32_t y, double hscale, double vscale) const {
  // The cell's corner is truncated by itself, as in Draw, and the note is then tested relative to
  // it; scaling the sum instead could be a pixel off.
  const int32_t cx = x - TruncToInt(left * hscale);
  const int32_t cy = y - TruncToInt(top * vscale);
  for (const std::unique_ptr<CMidiRect>& rect : m_rects) {
    if (PtInScaledRect(*rect, cx, cy, hscale, vscale)) return rect.get();
  }
  return nullptr;
}

void CMidiMeasureRect::Draw(CDeviceContext& dc, double hscale, double vscale) const {
  const TGfxPen oldPen = dc.SelectPen({MakeRgb(255, 255, 255), 0, EPenStyle::kSolid});
  const TGfxRect cell = Scaled(*this, hscale, vscale);
  if (m_measure && m_measure->IsRepeatLast()) {
    // A bar that repeats the one before shows the sign alone.
    CScoreFontTable fonts;
    // A row 256 high at a scale of 0.25 is 64 pixels and gives size 4; very small cells still get
    // 1.
    const int32_t size = std::max(cell.Height() / 16, 1);
    fonts.Prepare(&dc, size, size, 100);
    fonts.DrawMeasureRepeatSign(cell.left + cell.Width() / 2, cell.top + cell.Height() / 2);
  } else {
    // Note rectangles draw from the cell's corner, so the origin is moved there and put back
    // afterwards for the next cell.
    const TGfxPoint origin = dc.GetViewportOrg();
    (void)dc.SetViewportOrg({origin.x + cell.left, origin.y + cell.top});
    for (const std::unique_ptr<CMidiRect>& rect : m_rects) rect->Draw(dc, hscale, vscale);
    (void)dc.SetViewportOrg(origin);
  }
  (void)dc.SelectPen(oldPen);
}
