/*
 * Keeps the scroll position of a document larger than its window and tells the window, through
 * virtual hooks, which pixels and bars to move. SetScrollSizes derives the visible area, the
 * extent, the step unit and the bar limits that the scrolling methods rely on. A scroll request
 * becomes a pixel distance in OnScroll, and OnScrollBy clamps that distance and stores the new
 * position. Positions are stored in steps of m_unit pixels, while ScrollHorz, ScrollVert and
 * ScrollTo take pixels.
 */
#include "display/view/ScrView.h"

#include <algorithm>

#include "platform/gfx/DeviceContext.h"

namespace {
// A negative limit counts as 0, because std::clamp is undefined when the upper bound lies below
// the lower.
int64_t ClampPosition(int64_t value, int64_t limit) { return std::clamp<int64_t>(value, 0, std::max<int64_t>(limit, 0)); }

// Picks a unit that keeps extent / unit within kMaxStepPosition: an extent of 100000 gives 100000
// / 32760 + 1 = 4, so 25000 steps.
int32_t UnitFor(int32_t extent) { return extent > CScrView::kMaxStepPosition ? extent / CScrView::kMaxStepPosition + 1 : 1; }
}  // namespace

void CScrView::SetScrollSizes(int32_t totalX, int32_t totalY, int32_t lineX, int32_t lineY) {
  // Saved first, because the unit may change below and UpdateBars may trim the positions.
  const int32_t oldPosX = m_barPos[kHorzBar];
  const int32_t oldPosY = m_barPos[kVertBar];
  const TGfxSize oldUnit = m_unit;
  m_total = {totalX, totalY};
  m_line = {lineX, lineY};
  // A window narrower than its strips shows nothing of the content.
  m_visible = {std::max(m_client.cx - m_leftMargin, 0), std::max(m_client.cy - m_topMargin, 0)};
  m_extent = {std::max(ClampToInt(int64_t{totalX} - m_visible.cx), 0), std::max(ClampToInt(int64_t{totalY} - m_visible.cy), 0)};
  m_unit = {UnitFor(m_extent.cx), UnitFor(m_extent.cy)};
  m_barMax = {m_extent.cx / m_unit.cx, m_extent.cy / m_unit.cy};
  UpdateBars();
  // The old position goes from old steps through pixels to new steps: step 100 at unit 1 becomes
  // step 25 at unit 4. Both bars share one position argument, so each gets its own call with 0xFF
  // in the other bar's byte.
  OnScroll(0xFF00 | kThumbTrack, ClampToInt(int64_t{oldPosX} * oldUnit.cx / m_unit.cx), true);
  OnScroll((kThumbTrack << 8) | 0xFF, ClampToInt(int64_t{oldPosY} * oldUnit.cy / m_unit.cy), true);
}

void CScrView::OnSize(TGfxSize client) {
  m_client = client;
  SetScrollSizes(m_total.cx, m_total.cy, m_line.cx, m_line.cy);
}

void CScrView::UpdateBars() {
  const int32_t maxima[2] = {m_barMax.cx, m_barMax.cy};
  const int32_t totals[2] = {m_total.cx, m_total.cy};
  const int32_t visibles[2] = {m_visible.cx, m_visible.cy};
  for (int bar : {kHorzBar, kVertBar}) {
    // A bar is enabled only if there is at least one step to scroll; otherwise its position goes
    // back to 0.
    if (maxima[bar] > 0) {
      m_barEnabled[bar] = true;
      m_barRange[bar] = totals[bar] / Unit(bar);
      m_barPage[bar] = visibles[bar] / Unit(bar);
      EnableScrollBarCtrl(bar, true);
      if (!SetScrollInfo(bar, 0, m_barRange[bar], m_barPage[bar])) {
        // A bar without a page scrolls up to the maximum itself.
        m_barRange[bar] = maxima[bar];
        m_barPage[bar] = 0;
        SetScrollRange(bar, 0, maxima[bar]);
      }
    } else {
      m_barEnabled[bar] = false;
      m_barPos[bar] = 0;
      m_barRange[bar] = 0;
      m_barPage[bar] = 0;
      SetScrollPos(bar, 0);
      EnableScrollBarCtrl(bar, false);
    }
    // Runs after range and page are set, since GetScrollLimit reads them. A document that shrank
    // pulls the position back into range.
    m_barPos[bar] = std::min(m_barPos[bar], GetScrollLimit(bar));
  }
}

TGfxPoint CScrView::GetScrollPosition() const {
  return {GetLogicalScrollPos(kHorzBar), GetLogicalScrollPos(kVertBar)};
}

int32_t CScrView::GetLogicalScrollPos(int bar) const { return ClampToInt(int64_t{m_barPos[bar]} * Unit(bar)); }

void CScrView::GetLogicalScrollRange(int bar, int32_t& min, int32_t& max) const {
  min = 0;
  max = ClampToInt(int64_t{m_barRange[bar]} * Unit(bar));
}

// The largest thumb position: the range less the page, as the bar allows.
int32_t CScrView::GetScrollLimit(int bar) const {
  if (!m_barEnabled[bar]) return 0;
  // A range of 1000 with a page of 300 gives 1000 - 299 = 701. With a page of 0 the limit is the
  // range itself.
  return std::max(m_barRange[bar] - std::max(m_barPage[bar] - 1, 0), 0);
}

int32_t CScrView::GetMaxScrollPos(int bar) const { return ClampToInt(int64_t{GetScrollLimit(bar)} * Unit(bar)); }

// Division drops the part of a step: 10 pixels at a unit of 4 give 2 steps.
int32_t CScrView::StepsOf(int bar, int64_t pixels) const { return ClampToInt(pixels / Unit(bar)); }

bool CScrView::ScrollHorz(int32_t code, int32_t position) {
  return OnScroll(0xFF00 | (static_cast<uint32_t>(code) & 0xFF), StepsOf(kHorzBar, position), true);
}

bool CScrView::ScrollVert(int32_t code, int32_t position) {
  return OnScroll(((static_cast<uint32_t>(code) & 0xFF) << 8) | 0xFF, StepsOf(kVertBar, position), true);
}

void CScrView::ScrollTo(int32_t x, int32_t y) {
  OnScroll(0xFF00 | kThumbTrack, StepsOf(kHorzBar, x), true);
  OnScroll((kThumbTrack << 8) | 0xFF, StepsOf(kVertBar, y), true);
}

bool CScrView::OnScroll(uint32_t code, int32_t position, bool doScroll) {
  // Finds the wanted pixel position of one bar in 64 bits, so the products cannot overflow. It may
  // lie outside the document, as kBottom's INT32_MAX does, because OnScrollBy clamps it. Codes
  // without a case, kNoMove among them, keep the position.
  const auto target = [&](int bar, uint32_t barCode, int32_t line, int32_t page) -> int64_t {
    const int64_t unit = Unit(bar);
    const int64_t now = unit * m_barPos[bar];
    switch (barCode) {
      case kLineUp: return now - unit * line;
      case kLineDown: return now + unit * line;
      case kPageUp: return now - unit * page;
      case kPageDown: return now + unit * page;
      case kThumbTrack: return unit * position;
      case kTop: return 0;
      case kBottom: return INT32_MAX;
      default: return now;
    }
  };
  const int64_t oldX = int64_t{Unit(kHorzBar)} * m_barPos[kHorzBar];
  const int64_t oldY = int64_t{Unit(kVertBar)} * m_barPos[kVertBar];
  const int64_t newX = target(kHorzBar, code & 0xFF, m_line.cx, m_visible.cx);
  const int64_t newY = target(kVertBar, (code >> 8) & 0xFF, m_line.cy, m_visible.cy);
  return OnScrollBy(ClampToInt(newX - oldX), ClampToInt(newY - oldY), doScroll);
}

bool CScrView::OnScrollBy(int32_t dx, int32_t dy, bool doScroll) {
  if (!m_barEnabled[kVertBar]) dy = 0;
  if (!m_barEnabled[kHorzBar]) dx = 0;
  const int64_t oldX = int64_t{Unit(kHorzBar)} * m_barPos[kHorzBar];
  const int64_t oldY = int64_t{Unit(kVertBar)} * m_barPos[kVertBar];
  const int64_t newX = ClampPosition(oldX + dx, GetMaxScrollPos(kHorzBar));
  const int64_t newY = ClampPosition(oldY + dy, GetMaxScrollPos(kVertBar));
  // False means nothing would move, for example at the end of the document. With doScroll false
  // the call only asks whether a move is possible.
  if (newX == oldX && newY == oldY) return false;
  if (!doScroll) return true;
  // The pixels move against the scroll: scrolling 20 down shifts the content by -20.
  const int32_t moveX = ClampToInt(oldX - newX);
  const int32_t moveY = ClampToInt(oldY - newY);
  ScrollWindow(moveX, moveY, {m_leftMargin, m_topMargin, m_client.cx, m_client.cy});
  if (newX != oldX) {
    m_barPos[kHorzBar] = StepsOf(kHorzBar, newX);
    SetScrollPos(kHorzBar, m_barPos[kHorzBar]);
    // The top strip follows only horizontal moves and the left strip only vertical ones, so the
    // corner between them stays put.
    if (m_topMargin > 0) ScrollWindow(moveX, 0, {m_leftMargin, 0, m_client.cx, m_topMargin});
  }
  if (newY != oldY) {
    m_barPos[kVertBar] = StepsOf(kVertBar, newY);
    SetScrollPos(kVertBar, m_barPos[kVertBar]);
    if (m_leftMargin > 0) ScrollWindow(0, moveY, {0, m_topMargin, m_leftMargin, m_client.cy});
  }
  return true;
}

TGfxPoint CScrView::GetViewportOrigin(bool printing) const {
  // Printed output ignores the scroll position and keeps only the margins.
  if (printing) return {m_leftMargin, m_topMargin};
  return {ClampToInt(int64_t{m_leftMargin} - int64_t{m_unit.cx} * m_barPos[kHorzBar]),
          ClampToInt(int64_t{m_topMargin} - int64_t{m_unit.cy} * m_barPos[kVertBar])};
}

void CScrView::OnPrepareDC(CDeviceContext& dc, bool printing) const { dc.SetViewportOrg(GetViewportOrigin(printing)); }

void CScrView::OnMouseWheel(bool ctrl, int32_t delta) {
  if (ctrl) {
    if (delta > 0)
      ZoomIn();
    else
      ZoomOut();
  } else {
    // Only the sign of delta matters, and the low byte 0xFF leaves the horizontal bar alone.
    OnScroll(((delta > 0 ? kLineUp : kLineDown) << 8) | 0xFF, 0, true);
  }
  // Hover feedback follows the new scroll position or zoom.
  HandleMouseMove(0, m_lastMouse);
}

void CScrView::HandleMouseMove(uint32_t /*flags*/, TGfxPoint point) { m_lastMouse = point; }
