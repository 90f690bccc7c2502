#pragma once
// The image view's selection rectangle and its drag state, in view pixels.
// The window captures the mouse around a drag; the tracker only keeps the
// geometry, so the same rules hold with or without a window.

struct TTrackRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
};

// Drag codes.
constexpr int kTrackNone = 0;
constexpr int kTrackMove = 1;
constexpr int kTrackLeft = 2;
constexpr int kTrackRight = 3;
constexpr int kTrackTop = 4;
constexpr int kTrackBottom = 5;
constexpr int kTrackTopLeft = 6;
constexpr int kTrackBottomRight = 7;
constexpr int kTrackTopRight = 8;
constexpr int kTrackBottomLeft = 9;
constexpr int kTrackNewCorner = 10;
constexpr int kTrackSpan = 11;

class CImageTracker {
 public:
  int HitTest(int x, int y) const;
  int BeginTrack(int x, int y, int code);
  void TrackTo(int x, int y);
  // Returns 0 when the normalised rectangle is empty, else 1.
  int EndTrack(bool normalise);

  const TTrackRect& Rect() const { return m_rect; }
  void SetRect(const TTrackRect& rect) { m_rect = rect; }
  void Clear() { m_rect = TTrackRect{}; }
  int DragCode() const { return m_code; }
  int LastX() const { return m_lastX; }
  int LastY() const { return m_lastY; }

 private:
  TTrackRect m_rect;
  int m_lastX = 0;
  int m_lastY = 0;
  int m_startX = 0;
  int m_startY = 0;
  int m_code = kTrackNone;
};
