/*
 * Keeps a selection rectangle through a drag. BeginTrack stores the drag code and the starting
 * point, TrackTo moves the edges that the code selects, and EndTrack clears the code. Edges may
 * cross during a drag and are put in order only if EndTrack is asked to normalise.
 */
#include "images/document/ImageTracker.h"

#include <utility>

namespace {
constexpr int kTrackerGrip = 4;
}

int CImageTracker::HitTest(int x, int y) const {
  // During a drag the answer is the drag's own code, wherever the point lies.
  if (m_code != kTrackNone) return m_code;
  if (m_rect.Empty()) return kTrackNone;
  // The grip reaches 4 pixels to both sides of an edge: with left at 10, x from 6 to 13 belongs to
  // the left side.
  if (x < m_rect.left - kTrackerGrip || x >= m_rect.right + kTrackerGrip || y < m_rect.top - kTrackerGrip || y >= m_rect.bottom + kTrackerGrip)
    return kTrackNone;
  const int l = m_rect.left + kTrackerGrip;
  const int t = m_rect.top + kTrackerGrip;
  const int r = m_rect.right - kTrackerGrip;
  const int b = m_rect.bottom - kTrackerGrip;
  if (x >= l && x < r && y >= t && y < b) return kTrackMove;
  // The inside is already ruled out, so a point above b here must also be above t.
  if (x < r && x > l) return y < b ? kTrackTop : kTrackBottom;
  if (x <= l) {
    if (y < t) return kTrackTopLeft;
    return y < b ? kTrackLeft : kTrackBottomLeft;
  }
  if (y < t) return kTrackTopRight;
  return y < b ? kTrackRight : kTrackBottomRight;
}

int CImageTracker::BeginTrack(int x, int y, int code) {
  if (code == kTrackNone || code > kTrackBottomLeft) {
    m_rect = TTrackRect{x, y, x, y};
    // Without a code the new rectangle is dragged by its bottom right corner, and the starting
    // point stays fixed.
    m_code = code == kTrackNone ? kTrackBottomRight : code;
  } else {
    m_code = code;
  }
  m_startX = m_lastX = x;
  m_startY = m_lastY = y;
  return m_code;
}

void CImageTracker::TrackTo(int x, int y) {
  switch (m_code) {
    case kTrackMove: {
      // Measured from the last point, since the rectangle already holds the earlier steps.
      const int dx = x - m_lastX;
      const int dy = y - m_lastY;
      m_rect = TTrackRect{m_rect.left + dx, m_rect.top + dy, m_rect.right + dx, m_rect.bottom + dy};
      break;
    }
    case kTrackLeft: m_rect.left = x; break;
    case kTrackRight: m_rect.right = x; break;
    case kTrackTop: m_rect.top = y; break;
    case kTrackBottom: m_rect.bottom = y; break;
    case kTrackTopLeft: m_rect.left = x, m_rect.top = y; break;
    case kTrackBottomRight:
    case kTrackNewCorner: m_rect.right = x, m_rect.bottom = y; break;
    case kTrackTopRight: m_rect.right = x, m_rect.top = y; break;
    case kTrackBottomLeft: m_rect.left = x, m_rect.bottom = y; break;
    case kTrackSpan: m_rect = TTrackRect{m_startX, m_startY, x, y}; break;
    default: return;
  }
  m_lastX = x;
  m_lastY = y;
}

int CImageTracker::EndTrack(bool normalise) {
  m_code = kTrackNone;
  // Only zero width or height counts as empty here, because crossed edges still span an area.
  if (!normalise) return m_rect.left == m_rect.right || m_rect.top == m_rect.bottom ? 0 : 1;
  if (m_rect.left > m_rect.right) std::swap(m_rect.left, m_rect.right);
  if (m_rect.top > m_rect.bottom) std::swap(m_rect.top, m_rect.bottom);
  if (m_rect.Empty()) {
    m_rect.right = m_rect.left;
    m_rect.bottom = m_rect.top;
    return 0;
  }
  return 1;
}
