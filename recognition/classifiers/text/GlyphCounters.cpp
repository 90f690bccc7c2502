// The closed counters of a glyph: the eye of an e that a thin bar closes
// is what tells it from a c, whose bowl is open to the right.

#include <algorithm>
#include <vector>

#include "recognition/classifiers/text/PictureInterface.h"
#include "recognition/classifiers/text/TextRecognizer.h"

namespace ocr {

namespace {

// The window's background pixels, each marked whether a path of background
// through edges joins it to the window's border.
class CBackground {
 public:
  CBackground(const CPictureInterface& picture, int width, int rows)
      : m_picture(picture), m_width(width), m_rows(rows), m_reached(Size(), 0) {
    for (int x = 0; x < width; ++x) Seed(x, 0), Seed(x, rows - 1);
    for (int y = 0; y < rows; ++y) Seed(0, y), Seed(width - 1, y);
    // Background joins across edges only: a stroke drawn corner to corner
    // closes a counter.
    while (!m_stack.empty()) {
      const int p = m_stack.back();
      m_stack.pop_back();
      const int x = p % width;
      const int y = p / width;
      if (x > 0) Seed(x - 1, y);
      if (x + 1 < width) Seed(x + 1, y);
      if (y > 0) Seed(x, y - 1);
      if (y + 1 < rows) Seed(x, y + 1);
    }
  }

  // The window's own pixels, whatever mode the picture answers in.
  bool Ink(int x, int y) const { return m_picture.CPictureInterface::GetPixel(x, y) > 0; }
  bool Enclosed(int x, int y) const { return !Ink(x, y) && !m_reached[At(x, y)]; }

 private:
  size_t Size() const { return static_cast<size_t>(m_width) * static_cast<size_t>(m_rows); }
  size_t At(int x, int y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x);
  }
  void Seed(int x, int y) {
    if (Ink(x, y) || m_reached[At(x, y)]) return;
    m_reached[At(x, y)] = 1;
    m_stack.push_back(y * m_width + x);
  }

  const CPictureInterface& m_picture;
  int m_width;
  int m_rows;
  std::vector<char> m_reached;
  std::vector<int> m_stack;
};

// A pinhole of a speckled or broken stroke is no counter.
int LeastCounter(int width, int rows) { return std::max(3, width * rows / 80); }

}  // namespace

int CountEnclosedBackground(const CPictureInterface& picture, int width, int rows) {
  if (width <= 2 || rows <= 2) return 0;
  const CBackground background(picture, width, rows);
  int enclosed = 0;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < width; ++x) enclosed += background.Enclosed(x, y) ? 1 : 0;
  }
  return enclosed;
}

bool HasClosedEye(const CPictureInterface& picture, int width, int rows) {
  return CountEnclosedBackground(picture, width, rows) >= LeastCounter(width, rows);
}

bool HasShapeOfSmallE(const CPictureInterface& picture, int width, int rows) {
  if (width <= 4 || rows <= 4 || width * 10 < rows * 6 || width * 10 > rows * 13) return false;
  const CBackground background(picture, width, rows);
  // The eye: every closed counter above the middle row.
  int eye = 0;
  int eyeBottom = -1;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!background.Enclosed(x, y)) continue;
      if (2 * y >= rows) return false;
      ++eye;
      eyeBottom = y;
    }
  }
  if (eye < LeastCounter(width, rows)) return false;
  // Under the bar the white comes in from the right past the middle.
  bool open = false;
  for (int y = eyeBottom + 2; y < rows * 17 / 20 && !open; ++y) {
    int x = width - 1;
    while (x >= 0 && !background.Ink(x, y)) --x;
    open = 2 * x < width;
  }
  if (!open) return false;
  // The bowl is closed underneath.
  for (int y = rows * 4 / 5; y < rows; ++y) {
    if (background.Ink(width * 3 / 5, y)) return true;
  }
  return false;
}

}  // namespace ocr
