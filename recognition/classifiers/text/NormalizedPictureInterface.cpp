/*
 * Brings a window of an image to a fixed square raster in one of two ways. NormaliseByMoments
 * centres the ink and scales both axes alike, while ScalePlainly stretches the window over the
 * whole raster. The SetImage variants place the window first and then fill the raster, since the
 * scaling reads the window's bounds. GetPixel and the size getters answer for the window or the
 * raster according to m_normalised.
 */
#include "recognition/classifiers/text/NormalizedPictureInterface.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "recognition/classifiers/Image.h"
#include "recognition/classifiers/text/TwoStepRound.h"

namespace {

// Switches a picture to window mode for as long as it lives.
class CWindowMode {
 public:
  // The old mode is saved before the body changes it, so the destructor can put it back on every
  // way out of the scope.
  explicit CWindowMode(CRasterPicture& picture) : m_picture(picture), m_was(picture.IsNormalised()) {
    picture.SetNormalised(false);
  }
  ~CWindowMode() { m_picture.SetNormalised(m_was); }
  CWindowMode(const CWindowMode&) = delete;
  CWindowMode& operator=(const CWindowMode&) = delete;

 private:
  CRasterPicture& m_picture;
  bool m_was;
};

// The window position of every raster step, rounded once rather than once
// a raster point: the rounding cost more than reading the glyph.
template <typename Step>
std::array<int, CRasterPicture::kRasterSize> RasterSteps(Step step) {
  std::array<int, CRasterPicture::kRasterSize> steps{};
  for (int i = 0; i < CRasterPicture::kRasterSize; ++i) steps[static_cast<size_t>(i)] = step(i);
  return steps;
}

}  // namespace

int CRasterPicture::GetPixel(int x, int y) const {
  if (!m_normalised) return GetWindowPixel(x, y);
  if (x < 0 || y < 0 || x >= kRasterSize || y >= kRasterSize) return -1;
  return m_raster[static_cast<size_t>(y * kRasterSize + x)];
}

int CRasterPicture::GetWidth() const { return m_normalised ? kRasterSize : GetWindowWidth(); }
int CRasterPicture::GetHeight() const { return m_normalised ? kRasterSize : GetWindowHeight(); }

// Stretches width and height independently, so the glyph's proportions are lost. Without an image
// the whole raster becomes ink.
void CRasterPicture::ScalePlainly() {
  CWindowMode windowMode(*this);
  // The bounds are inclusive, so this is one less than the number of columns: a window of 21
  // columns gives 20, and raster column 32 reads window column 32 * 20 / 64 = 10.
  const int width = std::max(m_right - m_left, 1);
  const int height = std::max(m_bottom - m_top, 1);
  const std::array<int, kRasterSize> columns =
      RasterSteps([width](int x) { return TwoStepRound(static_cast<double>(x) * width / kRasterSize); });
  for (int y = 0; y < kRasterSize; ++y) {
    const int sy = TwoStepRound(static_cast<double>(y) * height / kRasterSize);
    for (int x = 0; x < kRasterSize; ++x) {
      // A point outside the window reads -1 and so counts as ink.
      SetRaster(x, y, !m_image || GetWindowPixel(columns[static_cast<size_t>(x)], sy) != 0 ? 1 : 0);
    }
  }
}

// Only the box's size matters; x0 and y0 give the place. The box excludes its right and bottom
// edges but the window includes them, hence the - 1: a width of 20 at x0 = 5 covers 5 to 24.
void CNormalizedPictureInterface::PlaceWindow(const CImage* image, const TPictureBox& box, int x0, int y0) {
  const int w = box.right - box.left;
  const int h = box.bottom - box.top;
  SetWindow(image, x0, y0, x0 + w - 1, y0 + h - 1);
}

void CNormalizedPictureInterface::SetImage(const CImage* image, const TPictureBox& box, int x0, int y0) {
  PlaceWindow(image, box, x0, y0);
  Trim();
  NormaliseByMoments();
}

void CNormalizedPictureInterface::SetImageScaled(const CImage* image, const TPictureBox& box, int x0, int y0) {
  PlaceWindow(image, box, x0, y0);
  ScalePlainly();
}

bool CNormalizedPictureInterface::Renormalise() {
  NormaliseByMoments();
  return true;
}

bool CNormalizedPictureInterface::IsHeavyRow(int row, int limit) const {
  int count = 0;
  for (int x = 0; x <= m_right - m_left; ++x) {
    if (GetWindowPixel(x, row) != 0) ++count;  // ink, or unreadable
  }
  return count > limit;
}

// Cuts sparse rows off the top and bottom; columns stay. With right - left = 20 the limit is 2, so
// a row needs three pixels to stop the cut; on wide windows the limit stays at 3.
void CNormalizedPictureInterface::Trim() {
  const int limit = std::min(TwoStepRound(0.1 * (m_right - m_left)), 3);
  const int rows = m_bottom - m_top;
  int first = 0;
  while (first < rows && !IsHeavyRow(first, limit)) ++first;
  for (int row = rows; row >= 0; --row) {
    if (IsHeavyRow(row, limit)) break;
    // Keeps m_bottom on the row the loop tests next. If no row is heavy, it ends above m_top and
    // the window is empty.
    --m_bottom;
  }
  // Moved last, because the loop above numbers its rows from the old top.
  m_top += first;
}

// Takes the mean ink position as centre, then needs a second pass for the farthest ink point from
// it. Without ink the centre and radius stay 0 and the raster comes out blank.
void CNormalizedPictureInterface::NormaliseByMoments() {
  CWindowMode windowMode(*this);
  const int width = GetWindowWidth();
  const int height = GetWindowHeight();
  long count = 0;
  double sumX = 0;
  double sumY = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (GetWindowPixel(x, y) != 1) continue;
      ++count;
      sumX += x;
      sumY += y;
    }
  }
  const int cx = count > 0 ? TwoStepRound(sumX / count) : 0;
  const int cy = count > 0 ? TwoStepRound(sumY / count) : 0;
  double radius = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (GetWindowPixel(x, y) == 1) radius = std::max(radius, std::hypot(x - cx, y - cy));
    }
  }
  // Window pixels per raster step. A radius of 15.3 gives (30 + 2) / 64 = 0.5, so raster column 0
  // reads 16 pixels left of the centre and column 32 the centre itself.
  const double scale = (2 * std::trunc(radius) + 2) / kRasterSize;
  // The same steps serve the rows and the columns.
  const std::array<int, kRasterSize> steps =
      RasterSteps([scale](int i) { return TwoStepRound((i - kRasterSize / 2) * scale); });
  for (int y = 0; y < kRasterSize; ++y) {
    const int v = steps[static_cast<size_t>(y)];
    for (int x = 0; x < kRasterSize; ++x) {
      // Points outside the window read -1 and become background here, whereas ScalePlainly turns
      // them into ink.
      SetRaster(x, y, GetWindowPixel(cx + steps[static_cast<size_t>(x)], cy + v) == 1 ? 1 : 0);
    }
  }
}

bool CNormalizedPictureInterfaceOld::Renormalise() {
  ScalePlainly();
  return true;
}

// Takes the whole image as the window, with no trimming. A null image yields the bounds 0 to -1.
void CNormalizedPictureInterfaceOld::SetImage(const CImage* image) {
  const int width = image ? image->GetWidth() : 0;
  const int height = image ? image->GetHeight() : 0;
  SetWindow(image, 0, 0, width - 1, height - 1);
  ScalePlainly();
}
