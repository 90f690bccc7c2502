#include "recognition/staves/PageAngle.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "recognition/page/RleImage.h"
#include "recognition/page/RunTable.h"

namespace {

constexpr int kHeaderWords = 8;
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;
constexpr double kCoarseStep = 0.25;
constexpr double kFineStep = 0.025;

struct TPiece {
  float x;  // from the page's middle column
  float y;
  float weight;
};

// Rows more than three quarters black in a band thicker than a staff line: a
// scanner's border. A level staff line that spans most of the page blackens
// as much of its few rows, and is the best vote a straight page has.
std::vector<bool> BorderRows(const CRleImage& image, int width, int height, int unit) {
  std::vector<bool> border(static_cast<size_t>(height), false);
  const int thickest = std::max(2 * unit, 4);
  int bandStart = 0;
  for (int y = 0; y <= height; ++y) {
    const uint16_t* record = y < height ? image.FindRowRecord(y) : nullptr;
    if (record && record[2] > 3 * width / 4) continue;
    if (y - bandStart > thickest) std::fill(border.begin() + bandStart, border.begin() + y, true);
    bandStart = y + 1;
  }
  return border;
}

// Pieces of the black row runs, each at most a piece long, with the middle of
// the page as x origin. A scanner's border rows and the page's outer eighths
// (margins, border shadows) do not vote.
std::vector<TPiece> CollectPieces(const CRleImage& image, int width, int height, int unit) {
  std::vector<TPiece> pieces;
  const std::vector<bool> border = BorderRows(image, width, height, unit);
  const int shortest = std::max(2 * unit, 4);
  const int longest = std::max(16 * unit, 32);
  const int left = width / 8;
  const int right = width - width / 8;
  const float middle = width / 2.0f;
  for (int y = 0; y < height; ++y) {
    const uint16_t* record = image.FindRowRecord(y);
    if (!record || border[static_cast<size_t>(y)]) continue;
    for (const uint16_t* pair = record + kHeaderWords; pair + 1 < record + record[0]; pair += 2) {
      const int start = std::max<int>(pair[0], left);
      const int end = std::min<int>(pair[1], right);
      if (end - start < shortest) continue;
      const int count = (end - start + longest - 1) / longest;
      const float length = static_cast<float>(end - start) / count;
      for (int k = 0; k < count; ++k) {
        pieces.push_back({start + (k + 0.5f) * length - middle, static_cast<float>(y), length});
      }
    }
  }
  return pieces;
}

// How sharply the pieces stack when the rows are read along the angle: the
// sum of the squared weights of the projected rows.
double StackScore(const std::vector<TPiece>& pieces, double degrees, std::vector<float>& bins, int offset) {
  const auto slope = static_cast<float>(std::tan(degrees * kRadiansPerDegree));
  std::fill(bins.begin(), bins.end(), 0.0f);
  const auto size = static_cast<int>(bins.size());
  for (const TPiece& piece : pieces) {
    const int bin = static_cast<int>(std::lround(piece.y - piece.x * slope)) + offset;
    if (bin >= 0 && bin < size) bins[static_cast<size_t>(bin)] += piece.weight;
  }
  double score = 0;
  for (float b : bins) score += static_cast<double>(b) * b;
  return score;
}

// The best angle from first to last in steps; ties keep the angle nearest 0.
double BestAngle(const std::vector<TPiece>& pieces, double first, double last, double step,
                 std::vector<float>& bins, int offset) {
  double best = 0;
  double bestScore = -1;
  const int steps = static_cast<int>(std::lround((last - first) / step));
  for (int k = 0; k <= steps; ++k) {
    const double degrees = first + k * step;
    const double score = StackScore(pieces, degrees, bins, offset);
    if (score > bestScore || (score == bestScore && std::abs(degrees) < std::abs(best))) {
      bestScore = score;
      best = degrees;
    }
  }
  return best;
}

}  // namespace

TPageAngle EstimatePageAngle(const CRleImage& image, int width, int height, int unit, double maxDegrees) {
  TPageAngle result;
  if (width <= 0 || height <= 0) return result;
  const std::vector<TPiece> pieces = CollectPieces(image, width, height, unit);
  result.pieces = static_cast<int32_t>(pieces.size());
  if (pieces.empty()) return result;
  // Projected rows reach half the width times the largest slope beyond the
  // page's top and bottom.
  const int reach = static_cast<int>(width / 2.0 * std::tan(maxDegrees * kRadiansPerDegree)) + 2;
  std::vector<float> bins(static_cast<size_t>(height + 2 * reach));
  const double coarse = BestAngle(pieces, -maxDegrees, maxDegrees, kCoarseStep, bins, reach);
  const double first = std::max(-maxDegrees, coarse - kCoarseStep);
  const double last = std::min(maxDegrees, coarse + kCoarseStep);
  result.degrees = BestAngle(pieces, first, last, kFineStep, bins, reach);
  return result;
}
