/*
 * Measures a glyph's 64 x 64 raster and lays the results out as one feature vector. Compute copies
 * the raster into m_pixels, and the measuring steps read that copy; the direction step also needs
 * the run maps made just before it. GetFeatures then writes the stored results to fixed places in
 * the vector. The owner sets a picture, calls Compute and then GetFeatures, because results stay
 * those of the last Compute until it runs again.
 */
#include "recognition/classifiers/text/GlyphBuffers.h"

#include <algorithm>
#include <cmath>

#include "recognition/classifiers/text/NormalizedPictureInterface.h"
#include "recognition/classifiers/text/TwoStepRound.h"
#include "recognition/classifiers/text/Vector.h"

namespace {

constexpr int kMeanBand = 4;
constexpr int kProfileBand = 8;

// The features' places.
constexpr int kLongestRuns = 1;
// Four directions in each of 16 zones fill 5 to 68. The places are contiguous, so changing the
// length of one group moves all that follow, and the trained tables are read by these indices.
constexpr int kZoneRunMeans = 5;
constexpr int kRowBandDirections = 69;
constexpr int kColumnBandDirections = 85;
constexpr int kZoneDensities = 101;
constexpr int kRowRunTotal = 117;
constexpr int kColumnRunTotal = 118;
constexpr int kTopProfile = 119;
constexpr int kBottomProfile = 127;
constexpr int kLeftProfile = 135;
constexpr int kRightProfile = 143;
constexpr int kColumnMeans = 151;
constexpr int kRowMeans = 167;

}  // namespace

// Equal sizes keep the old contents, so each step has to clear or overwrite what it fills.
void CGlyphBuffers::Resize() {
  const int width = m_picture->GetWidth();
  const int height = m_picture->GetHeight();
  if (width == m_width && height == m_height) return;
  m_width = width;
  m_height = height;
  const size_t points = static_cast<size_t>(width) * static_cast<size_t>(height);
  for (std::vector<int>& map : m_directions.runs) map.assign(points, 0);
  m_directions.direction.assign(points, 0);
  m_pixels.assign(points, 0);
  m_columnRuns.assign(static_cast<size_t>(width), 0);
  m_rowRuns.assign(static_cast<size_t>(height), 0);
}

void CGlyphBuffers::Compute() {
  if (!m_picture) return;
  // The measurements are of the raster, whatever mode the picture was left in.
  m_picture->SetNormalised(true);
  // Comes after the switch to normalised mode, since the picture's size depends on the mode, and
  // before the copy, since At multiplies by m_width.
  Resize();
  for (int y = 0; y < m_height; ++y) {
    for (int x = 0; x < m_width; ++x) m_pixels[At(x, y)] = m_picture->GetPixel(x, y);
  }
  ComputeMeans();
  ComputeProfiles();
  ComputeRunMaps();
  ComputeDirections();
  ComputeRunCounts();
  ComputeZones();
}

TPictureRun CGlyphBuffers::RunAt(TPicturePoint p, int dx, int dy) const {
  // The copied raster, without a virtual call per point.
  return FindRunThrough([this](int x, int y) { return Pixel(x, y); }, p, dx, dy);
}

// Averages the ink of four neighbouring columns or rows at a time, 16 bands each way. The division
// drops the fraction: columns with 10, 11, 12 and 10 ink points give 43 / 4 = 10. Lines without
// ink count as 0 in their band.
void CGlyphBuffers::ComputeMeans() {
  m_columnMeans.fill(0);
  m_rowMeans.fill(0);
  // Sized for 64 lines; a larger raster would write past the end.
  std::array<int, 64> columnInk{};
  std::array<int, 64> rowInk{};
  for (int y = 0; y < m_height; ++y) {
    for (int x = 0; x < m_width; ++x) {
      if (Pixel(x, y) != 1) continue;
      ++columnInk[static_cast<size_t>(x)];
      ++rowInk[static_cast<size_t>(y)];
    }
  }
  for (size_t band = 0; band < m_columnMeans.size(); ++band) {
    int columns = 0, rows = 0;
    for (size_t k = 0; k < kMeanBand; ++k)
      columns += columnInk[band * kMeanBand + k], rows += rowInk[band * kMeanBand + k];
    m_columnMeans[band] = columns / kMeanBand;
    m_rowMeans[band] = rows / kMeanBand;
  }
}

void CGlyphBuffers::ComputeProfiles() {
  // A band is 0 as soon as one of its lines starts with ink; otherwise its
  // shortest white run from the edge.
  auto profile = [](std::array<int, 8>& bands, auto run) {
    for (int band = 0; band < static_cast<int>(bands.size()); ++band) {
      // -1 means no line of the band has been read yet, so that the first run is taken whatever
      // its length. White runs of 5, 3 and 7 then leave 3.
      int shortest = -1;
      for (int k = 0; k < kProfileBand; ++k) {
        const TPictureRun r = run(band * kProfileBand + k);
        if (r.value != 0) {
          shortest = 0;
          break;
        }
        shortest = shortest < 0 ? r.length : std::min(shortest, r.length);
      }
      bands[static_cast<size_t>(band)] = std::max(shortest, 0);
    }
  };
  const int right = m_width - 1;
  const int bottom = m_height - 1;
  profile(m_topProfile, [this](int x) { return RunAt({x, 0}, 0, 1); });
  profile(m_bottomProfile, [this, bottom](int x) { return RunAt({x, bottom}, 0, 1); });
  profile(m_leftProfile, [this](int y) { return RunAt({0, y}, 1, 0); });
  profile(m_rightProfile, [this, right](int y) { return RunAt({right, y}, 1, 0); });
}

// Gives each ink point the length of its run in four directions, and keeps the longest run of each
// direction. The maps are cleared first because only ink points are written.
void CGlyphBuffers::ComputeRunMaps() {
  for (std::vector<int>& map : m_directions.runs) std::fill(map.begin(), map.end(), 0);
  m_directions.longest.fill(0);
  // Walks run by run from a start point, marking each ink point with the
  // length of its run, until the walk leaves the raster.
  auto walk = [this](EDirection d, TPicturePoint p, int dx, int dy, auto find) {
    std::vector<int>& map = m_directions.runs[d];
    while (true) {
      const TPictureRun run = find(p);
      if (run.value < 0) return;
      if (run.value == 1) {
        // The end is the first point after the run. The step must be the one the finder uses, or q
        // would miss the end and the loop would not stop there.
        for (TPicturePoint q = run.start; !(q == run.end); q = {q.x + dx, q.y + dy}) map[At(q.x, q.y)] = run.length;
        m_directions.longest[d] = std::max(m_directions.longest[d], run.length);
      }
      // The next run starts where this one ended; once that point lies outside, the finder reports
      // a negative value and the walk returns.
      p = run.end;
    }
  };
  auto column = [this](TPicturePoint q) { return RunAt(q, 0, 1); };
  auto row = [this](TPicturePoint q) { return RunAt(q, 1, 0); };
  auto down = [this](TPicturePoint q) { return RunAt(q, 1, 1); };
  auto up = [this](TPicturePoint q) { return RunAt(q, 1, -1); };
  for (int x = 0; x < m_width; ++x) walk(kVertical, {x, 0}, 0, 1, column);
  for (int y = 0; y < m_height; ++y) walk(kHorizontal, {0, y}, 1, 0, row);
  // Starts at row 1 because the diagonal through the top left corner is walked from the top row
  // below. The up-right walks likewise leave out x = 0 on the bottom row, so each diagonal is
  // walked once.
  for (int y = 1; y < m_height; ++y) walk(kDownRight, {0, y}, 1, 1, down);
  for (int x = 0; x < m_width; ++x) walk(kDownRight, {x, 0}, 1, 1, down);
  for (int y = 0; y < m_height; ++y) walk(kUpRight, {0, y}, 1, -1, up);
  for (int x = 1; x < m_width; ++x) walk(kUpRight, {x, m_height - 1}, 1, -1, up);
}

// Names each ink point after the direction of its longest run. Runs of 3, 7, 2 and 7 give code 2,
// the horizontal one, as the later 7 is not greater. A single isolated point has 1 everywhere and
// counts as vertical. Background has 0 in all four maps and keeps code 0.
void CGlyphBuffers::ComputeDirections() {
  m_directions.points.fill(0);
  for (size_t i = 0; i < m_directions.direction.size(); ++i) {
    int best = 0;
    int code = 0;
    // Ties go to the earlier direction.
    for (int d = 0; d < kDirections; ++d) {
      const int run = m_directions.runs[static_cast<size_t>(d)][i];
      if (run > best) best = run, code = d + 1;
    }
    m_directions.direction[i] = code;
    if (code > 0) m_directions.points[static_cast<size_t>(code - 1)] += 1;
  }
}

// Counts the separate ink strokes crossed by each row and column: a row reading 0110100 has two.
// Blank lines add nothing to the totals.
void CGlyphBuffers::ComputeRunCounts() {
  auto count = [](auto find, TPicturePoint p) {
    int runs = 0;
    while (true) {
      const TPictureRun run = find(p);
      if (run.value < 0) return runs;
      if (run.value == 1) ++runs;
      p = run.end;
    }
  };
  m_rowRunTotal = 0;
  for (int y = 0; y < m_height; ++y) {
    m_rowRuns[static_cast<size_t>(y)] = count([this](TPicturePoint q) { return RunAt(q, 1, 0); }, {0, y});
    m_rowRunTotal += m_rowRuns[static_cast<size_t>(y)];
  }
  m_columnRunTotal = 0;
  for (int x = 0; x < m_width; ++x) {
    m_columnRuns[static_cast<size_t>(x)] = count([this](TPicturePoint q) { return RunAt(q, 0, 1); }, {x, 0});
    m_columnRunTotal += m_columnRuns[static_cast<size_t>(x)];
  }
}

// Zones are numbered along the rows: k = 6 is column 2, row 1, which starts at x = 32, y = 16 on a
// 64 x 64 raster. The density is the ink's share of the zone's 256 points.
void CGlyphBuffers::ComputeZones() {
  const int zoneWidth = m_width / kZones;
  const int zoneHeight = m_height / kZones;
  for (int k = 0; k < kZones * kZones; ++k) {
    const int x0 = (k % kZones) * zoneWidth;
    const int y0 = (k / kZones) * zoneHeight;
    int ink = 0;
    for (int y = y0; y < y0 + zoneHeight; ++y) {
      for (int x = x0; x < x0 + zoneWidth; ++x) ink += Pixel(x, y) == 1;
    }
    m_zoneDensities[static_cast<size_t>(k)] = static_cast<double>(ink) / (zoneWidth * zoneHeight);
  }
}

// Depends on the run maps, directions and densities of the last Compute and changes none of them.
void CGlyphBuffers::WriteZoneFeatures(CVector& features, int last) const {
  auto put = [&features, last](int index, double value) {
    // Values past the last wanted place are dropped, which keeps a shorter vector from being
    // written beyond its end.
    if (index <= last) features[index] = value;
  };
  const int zoneWidth = m_width / kZones;
  const int zoneHeight = m_height / kZones;
  for (int c = 0; c < kZones; ++c) {
    for (int r = 0; r < kZones; ++r) {
      for (int d = 0; d < kDirections; ++d) {
        double sum = 0;
        for (int y = r * zoneHeight; y < (r + 1) * zoneHeight; ++y) {
          for (int x = c * zoneWidth; x < (c + 1) * zoneWidth; ++x)
            sum += m_directions.runs[static_cast<size_t>(d)][At(x, y)];
        }
        // Here zones are numbered down the columns, unlike the densities: column 1, row 2,
        // direction 3 goes to 5 + (4 + 2) * 4 + 3 = 32. The sum is divided by the whole zone area,
        // so background lowers the mean: a sum of 512 over 256 points gives 2.
        put(kZoneRunMeans + (c * kZones + r) * kDirections + d, TwoStepRound(sum / (zoneWidth * zoneHeight)));
      }
    }
  }
  // Shares of the directions among the ink points of each row band, then of
  // each column band.
  for (int byColumn = 0; byColumn < 2; ++byColumn) {
    for (int band = 0; band < kZones; ++band) {
      std::array<int, kDirections> counts{};
      int ink = 0;
      // Only the band's own rows or columns are visited.
      const int yFirst = byColumn ? 0 : band * zoneHeight;
      const int yEnd = byColumn ? m_height : (band + 1) * zoneHeight;
      const int xFirst = byColumn ? band * zoneWidth : 0;
      const int xEnd = byColumn ? (band + 1) * zoneWidth : m_width;
      for (int y = yFirst; y < yEnd; ++y) {
        for (int x = xFirst; x < xEnd; ++x) {
          const int code = m_directions.direction[At(x, y)];
          if (code == 0) continue;
          ++counts[static_cast<size_t>(code - 1)];
          ++ink;
        }
      }
      const int first = (byColumn ? kColumnBandDirections : kRowBandDirections) + band * kDirections;
      for (int d = 0; d < kDirections; ++d) {
        // Percentages of the band's ink: 30 of 120 points give 25. A band without ink gets 0 for
        // all directions instead of a division by zero.
        put(first + d, ink ? TwoStepRound(100.0 * counts[static_cast<size_t>(d)] / ink) : 0);
      }
    }
  }
  for (int k = 0; k < kZones * kZones; ++k)
    put(kZoneDensities + k, TwoStepRound(m_zoneDensities[static_cast<size_t>(k)] * 100));
}

// Here count is the highest index wanted, not the number of values: 182 asks for all 183. Without
// a picture the vector is left untouched and both sizes are 0.
void CGlyphBuffers::GetFeatures(int count, CVector& features, int& width, int& height) {
  width = height = 0;
  if (!m_picture) return;
  // A zero width means nothing has been measured yet. A changed picture is not noticed here, so
  // its owner has to call Compute.
  if (m_width == 0) Compute();
  const int last = std::min({count, kFeatureCount - 1, features.GetSize() - 1});
  // The window's size can only be read in window mode. It is read before the early return below,
  // so the caller gets it even when no feature is wanted.
  m_picture->SetNormalised(false);
  width = m_picture->GetWidth();
  height = m_picture->GetHeight();
  m_picture->SetNormalised(true);
  if (last < 0) return;
  // Ten times height over width, cut to a whole number: a window 15 wide and 40 high gives 26. The
  // cap of 99 bounds the value for thin, tall glyphs.
  features[0] = std::min(std::trunc(10.0 * height / width), 99.0);
  auto put = [&features, last](int index, double value) {
    if (index <= last) features[index] = value;
  };
  for (int d = 0; d < kDirections; ++d) put(kLongestRuns + d, m_directions.longest[static_cast<size_t>(d)]);
  WriteZoneFeatures(features, last);
  put(kRowRunTotal, m_rowRunTotal);
  put(kColumnRunTotal, m_columnRunTotal);
  for (int b = 0; b < 8; ++b) {
    put(kTopProfile + b, m_topProfile[static_cast<size_t>(b)]);
    put(kBottomProfile + b, m_bottomProfile[static_cast<size_t>(b)]);
    put(kLeftProfile + b, m_leftProfile[static_cast<size_t>(b)]);
    put(kRightProfile + b, m_rightProfile[static_cast<size_t>(b)]);
  }
  for (int b = 0; b < 16; ++b) {
    put(kColumnMeans + b, m_columnMeans[static_cast<size_t>(b)]);
    put(kRowMeans + b, m_rowMeans[static_cast<size_t>(b)]);
  }
}
