#pragma once
// The 183 numbers every glyph classifier works on, measured on the 64 x 64
// raster of a normalised picture: stroke runs and directions, zone
// densities, run counts, edge profiles and band means; the first is the
// window's aspect.

#include <array>
#include <cstddef>
#include <vector>

#include "recognition/classifiers/text/PictureInterface.h"

class CRasterPicture;
class CVector;

class CGlyphBuffers {
 public:
  static constexpr int kFeatureCount = 183;
  static constexpr int kZones = 4;

  // The picture is not owned; its owner re-points it before each Compute.
  void SetPicture(CRasterPicture* picture) { m_picture = picture; }
  // Measures the picture's raster; the picture must be normalised.
  void Compute();
  // Features 0 to min(count, 182), as far as the vector reaches; width and
  // height receive the window's. The picture is left normalised.
  void GetFeatures(int count, CVector& features, int& width, int& height);

 private:
  enum EDirection { kVertical, kHorizontal, kDownRight, kUpRight, kDirections };
  struct TDirections {
    std::array<std::vector<int>, kDirections> runs;  // run length through each ink point
    std::vector<int> direction;                      // 1 to 4, 0 for background
    std::array<double, kDirections> points{};
    std::array<int, kDirections> longest{};
  };

  void Resize();
  void ComputeMeans();
  void ComputeProfiles();
  void ComputeRunMaps();
  void ComputeDirections();
  void ComputeRunCounts();
  void ComputeZones();
  // Features 5 to 116 from the run maps, directions and zones.
  void WriteZoneFeatures(CVector& features, int last) const;
  size_t At(int x, int y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x);
  }
  // The raster's value as the picture gives it, -1 outside.
  int Pixel(int x, int y) const {
    return x < 0 || y < 0 || x >= m_width || y >= m_height ? -1 : m_pixels[At(x, y)];
  }
  // The picture's FindRun on the copy of its raster.
  TPictureRun RunAt(TPicturePoint p, int dx, int dy) const;

  CRasterPicture* m_picture = nullptr;
  int m_width = 0;
  int m_height = 0;
  // The raster read once a Compute: the measurements below read each point
  // many times, and through the picture each read was a virtual call.
  std::vector<int> m_pixels;
  std::array<int, 16> m_columnMeans{};
  std::array<int, 16> m_rowMeans{};
  std::array<int, 8> m_topProfile{};
  std::array<int, 8> m_bottomProfile{};
  std::array<int, 8> m_leftProfile{};
  std::array<int, 8> m_rightProfile{};
  TDirections m_directions;
  std::vector<int> m_columnRuns;
  int m_columnRunTotal = 0;
  std::vector<int> m_rowRuns;
  int m_rowRunTotal = 0;
  std::array<double, kZones * kZones> m_zoneDensities{};
};
