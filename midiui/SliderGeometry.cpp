/*
 * Turns presses and drags into scroll codes for the owner and keeps the thumb in step with the
 * position. ThumbFromPos and PosFromThumb convert between the position and the thumb's leading
 * edge, which runs from Lo to Hi on either axis. A press on the thumb begins a drag that Move
 * reports and Release ends. A press beside it sends one step and starts the inherited tick
 * counting, which calls OnRepeat; a step moves no thumb here until SetPos is called.
 */
#include "midiui/SliderGeometry.h"

#include <algorithm>

// The position is not consulted, so a SetPos or SetRange has to follow for the thumb to show it.
void CMCSliderTrack::SetGeometry(const TGfxRect& client, const TGfxRect& travel, TGfxSize thumbSize) {
  m_client = client;
  m_travel = travel;
  m_thumbSize = thumbSize;
  PlaceThumb(m_horizontal ? travel.left : travel.top);
}

void CMCSliderTrack::Resize(TGfxSize client) {
  // Both differences need the old client, so m_client is replaced only afterwards.
  m_travel.right += client.cx - m_client.Width();
  m_travel.bottom += client.cy - m_client.Height();
  m_client = {0, 0, client.cx, client.cy};
  PlaceThumb(ThumbFromPos());
}

int32_t CMCSliderTrack::Lo() const { return m_horizontal ? m_travel.left : m_travel.top; }

int32_t CMCSliderTrack::Hi() const {
  return m_horizontal ? m_travel.right - m_thumbSize.cx : m_travel.bottom - m_thumbSize.cy;
}

void CMCSliderTrack::PlaceThumb(int32_t edge) {
  if (m_horizontal) m_thumb = {edge, 0, edge + m_thumbSize.cx, m_client.Height()};
  else m_thumb = {0, edge, m_client.Width(), edge + m_thumbSize.cy};
}

void CMCSliderTrack::SetRange(int32_t min, int32_t max) {
  m_min = min;
  m_max = max;
  // std::clamp needs ordered bounds; the inner max provides them when max is below min, and the
  // position becomes min.
  m_pos = std::clamp(m_pos, min, std::max(min, max));
  PlaceThumb(ThumbFromPos());
}

int32_t CMCSliderTrack::SetPos(int32_t pos) {
  const int32_t previous = m_pos;
  m_pos = std::clamp(pos, m_min, std::max(m_min, m_max));
  PlaceThumb(ThumbFromPos());
  return previous;
}

int32_t CMCSliderTrack::ThumbFromPos() const {
  const int32_t lo = Lo();
  const int32_t hi = Hi();
  // A travel no longer than the thumb leaves it no room: it stays at the start.
  if (hi <= lo) return lo;
  int32_t edge = (hi - lo) / 2;
  // Adding 0.5 rounds to the nearest pixel, and doubles keep wide ranges from overflowing. With lo
  // 10, hi 90 and range 0..127, position 64 gives 40.8, cut to 40, so edge 50; PosFromThumb turns
  // 50 back into 64.
  if (m_min < m_max)
    edge = lo + TruncToInt(static_cast<double>(hi - lo) * (static_cast<double>(m_pos) - m_min) /
                               (static_cast<double>(m_max) - m_min) +
                           0.5);
  return std::clamp(edge, lo, hi);
}

int32_t CMCSliderTrack::PosFromThumb(int32_t edge) const {
  const int32_t lo = Lo();
  const int32_t hi = Hi();
  if (m_max <= m_min || hi <= lo) return m_min;
  const int32_t pos = m_min + TruncToInt((static_cast<double>(edge) - lo) * (static_cast<double>(m_max) - m_min) /
                                             static_cast<double>(hi - lo) +
                                         0.5);
  return std::clamp(pos, m_min, m_max);
}

bool CMCSliderTrack::MoveThumbTo(TGfxPoint point) {
  const int32_t lo = Lo();
  // Taking off the grab offset keeps the pointer on the spot of the thumb where it was pressed.
  const int32_t edge = std::clamp(Along(point) - m_grabOffset, lo, std::max(lo, Hi()));
  if (edge == Leading()) return false;
  PlaceThumb(edge);
  return true;
}

void CMCSliderTrack::Send(int code, int32_t pos) const {
  if (m_notify) m_notify(code, pos);
}

bool CMCSliderTrack::Press(TGfxPoint point) {
  const bool onThumb = point.x >= m_thumb.left && point.x < m_thumb.right && point.y >= m_thumb.top &&
                       point.y < m_thumb.bottom;
  if (onThumb) {
    // One below the range, so that the first movement always reports.
    m_lastPos = m_min - 1;
    m_dragging = true;
    m_grabOffset = Along(point) - Leading();
    return true;
  }
  StartCounting();
  m_repeatPointer = point;
  m_lowSide = Along(point) < Leading();
  Send(m_lowSide ? kMCLineUp : kMCLineDown, 0);
  return false;
}

void CMCSliderTrack::Move(TGfxPoint point, bool leftDown) {
  if (IsActive() && leftDown)
    SetInside(point.x >= m_client.left && point.x < m_client.right && point.y >= m_client.top &&
              point.y < m_client.bottom);
  m_repeatPointer = point;
  if (!m_dragging || !leftDown) return;
  MoveThumbTo(point);
  const int32_t pos = PosFromThumb(Leading());
  if (pos == m_lastPos) return;
  m_lastPos = pos;
  // During this call GetPos still gives the old position while GetTrackPos already gives the new
  // one.
  Send(kMCThumbTrack, pos);
  m_pos = pos;
}

void CMCSliderTrack::Release(TGfxPoint point) {
  StopCounting();
  if (!m_dragging) return;
  // Cleared before the notice, so the owner finds the drag ended when it hears the final position.
  m_dragging = false;
  MoveThumbTo(point);
  const int32_t pos = PosFromThumb(Leading());
  m_lastPos = pos;
  Send(kMCThumbPosition, pos);
}

void CMCSliderTrack::OnRepeat() {
  const TGfxPoint p = m_repeatPointer;
  if (m_lowSide) {
    // Once the thumb has reached the pointer the steps stop, so it does not run past.
    if (Along(p) >= Leading()) return;
    Send(kMCLineUp, 0);
    return;
  }
  if (m_horizontal ? p.x > m_thumb.left : p.y > m_thumb.bottom) Send(kMCLineDown, 0);
}
