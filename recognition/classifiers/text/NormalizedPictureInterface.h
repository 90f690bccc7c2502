#pragma once
// Glyph pictures with a 64 x 64 raster into which their window is
// normalised. While normalised (as made) the pixel and size queries answer
// from the raster; otherwise from the window.

#include <array>
#include <cstddef>

#include "recognition/classifiers/text/PictureInterface.h"

class CRasterPicture : public CPictureInterface {
 public:
  static constexpr int kRasterSize = 64;

  // The raster value, -1 outside 0..63, while normalised.
  int GetPixel(int x, int y) const override;
  int GetWidth() const override;
  int GetHeight() const override;

  void SetNormalised(bool normalised) { m_normalised = normalised; }
  bool IsNormalised() const { return m_normalised; }

 protected:
  // Stretches the window over the raster in both directions; what lies
  // outside the window, and everything when there is no image, is ink.
  void ScalePlainly();
  void SetRaster(int x, int y, int value) { m_raster[static_cast<size_t>(y * kRasterSize + x)] = value; }

 private:
  std::array<int, kRasterSize * kRasterSize> m_raster{};
  bool m_normalised = true;
};

class CNormalizedPictureInterface : public CRasterPicture {
 public:
  // The window of the box's size at (x0, y0), its light rows at the top and
  // bottom trimmed, normalised by its ink's moments.
  virtual void SetImage(const CImage* image, const TPictureBox& box, int x0, int y0);
  // Normalises the current window by moments again.
  virtual bool Renormalise();
  // The same window untrimmed, scaled plainly.
  virtual void SetImageScaled(const CImage* image, const TPictureBox& box, int x0, int y0);

 private:
  void PlaceWindow(const CImage* image, const TPictureBox& box, int x0, int y0);
  void Trim();
  bool IsHeavyRow(int row, int limit) const;
  void NormaliseByMoments();
};

// The older picture of the grace-note classifiers: the whole image, scaled
// plainly.
class CNormalizedPictureInterfaceOld : public CRasterPicture {
 public:
  virtual bool Renormalise();
  virtual void SetImage(const CImage* image);
};
