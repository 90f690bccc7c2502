#pragma once
// A rectangular window on a 1-bit glyph image (1 ink, 0 background) that
// answers pixel queries relative to its top-left corner, and finds runs of
// equal pixels through a point in four directions.

class CImage;

// Inclusive on no side: the width is right - left.
struct TPictureBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

struct TPicturePoint {
  int x = 0;
  int y = 0;
  bool operator==(const TPicturePoint&) const = default;
};

// The maximal run of points of one value through a point: its first point,
// the point one step past its last, and its length. Value -1 (outside the
// picture) with length 0 when the start point is outside.
struct TPictureRun {
  int value = -1;
  TPicturePoint start;
  TPicturePoint end;
  int length = 0;
};

// The run through p along (dx, dy), read through pixel(x, y), which answers
// -1 outside the picture.
template <typename PixelAt>
TPictureRun FindRunThrough(const PixelAt& pixel, TPicturePoint p, int dx, int dy) {
  TPictureRun run;
  run.start = run.end = p;
  run.value = pixel(p.x, p.y);
  if (run.value < 0) return run;
  TPicturePoint first = p;
  while (pixel(first.x - dx, first.y - dy) == run.value) first = {first.x - dx, first.y - dy};
  TPicturePoint past = p;
  int length = 0;
  while (pixel(past.x, past.y) == run.value) past = {past.x + dx, past.y + dy}, ++length;
  // Both halves are counted from p forwards; add the points behind it.
  length += dx != 0 ? (p.x - first.x) / dx : (p.y - first.y) / dy;
  run.start = first;
  run.end = past;
  run.length = length;
  return run;
}

class CPictureInterface {
 public:
  CPictureInterface() = default;
  virtual ~CPictureInterface() = default;
  CPictureInterface(const CPictureInterface&) = delete;
  CPictureInterface& operator=(const CPictureInterface&) = delete;

  // -1 without an image or outside the window, else the image's pixel (a
  // window point beyond the image's own edge reads as background).
  virtual int GetPixel(int x, int y) const;
  // right - left and bottom - top, at least 1: one less than the columns and
  // rows of the window.
  virtual int GetWidth() const;
  virtual int GetHeight() const;

  int GetLeft() const { return m_left; }
  int GetTop() const { return m_top; }
  int GetRight() const { return m_right; }
  int GetBottom() const { return m_bottom; }
  const CImage* GetImage() const { return m_image; }

  // Right and bottom inclusive; the image is not owned and may be null.
  void SetWindow(const CImage* image, int left, int top, int right, int bottom);

  TPictureRun FindRowRun(TPicturePoint p) const { return FindRun(p, 1, 0); }
  TPictureRun FindColumnRun(TPicturePoint p) const { return FindRun(p, 0, 1); }
  TPictureRun FindDiagonalRun(TPicturePoint p) const { return FindRun(p, 1, 1); }
  TPictureRun FindAntiDiagonalRun(TPicturePoint p) const { return FindRun(p, 1, -1); }

 protected:
  // The window's pixel whatever mode a derived picture is in.
  int GetWindowPixel(int x, int y) const;
  int GetWindowWidth() const;
  int GetWindowHeight() const;

  int m_boxWidth = 0;
  int m_boxHeight = 0;
  int m_left = 0;
  int m_top = 0;
  int m_right = -1;
  int m_bottom = -1;
  const CImage* m_image = nullptr;

 private:
  TPictureRun FindRun(TPicturePoint p, int dx, int dy) const;
};
