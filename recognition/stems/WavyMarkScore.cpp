// How much a blob's edges zigzag: the crests and troughs of its upper and
// lower edges counted (three of each is a zigzag ornament) and checked for
// following each other from left to right as the slanting band of the
// ornament puts them.

#include <algorithm>
#include <cstddef>

#include "recognition/stems/WavyMarkFinder.h"

namespace {

using TFeature = CWavyMarkFinder::TFeature;
using TFeatureList = std::vector<TFeature>;

// Maximal stretches of equal values, as features.
TFeatureList Plateaus(const std::vector<int>& edge) {
  TFeatureList out;
  for (size_t i = 0; i < edge.size();) {
    size_t j = i + 1;
    while (j < edge.size() && edge[j] == edge[i]) ++j;
    out.push_back({static_cast<int>(i), static_cast<int>(j), edge[i]});
    i = j;
  }
  return out;
}

// The plateaus highest (smallest y) and lowest against their neighbours.
void SplitExtremes(const TFeatureList& plateaus, TFeatureList& highs, TFeatureList& lows) {
  const size_t n = plateaus.size();
  for (size_t i = 0; i < n; ++i) {
    const int y = plateaus[i].y;
    bool high = true, low = true;
    if (i > 0) high = high && y <= plateaus[i - 1].y, low = low && y >= plateaus[i - 1].y;
    if (i + 1 < n) high = high && y <= plateaus[i + 1].y, low = low && y >= plateaus[i + 1].y;
    if (high) highs.push_back(plateaus[i]);
    if (low) lows.push_back(plateaus[i]);
  }
}

// One pass of dropping one-column features of list a that lie too near a
// feature of the opposite list b, in x (byY false) or in y; a dropped
// feature joins its two neighbours of b into one. True when one was dropped.
bool DropNarrow(TFeatureList& a, TFeatureList& b, bool byY, int t) {
  if (a.size() < 2) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const TFeature& f = a[i];
    if (f.right - f.left != 1) continue;
    int before = -1, after = -1;
    for (size_t k = 0; k < b.size(); ++k) {
      if (b[k].right <= f.left) before = static_cast<int>(k);
      if (after < 0 && b[k].left >= f.right) after = static_cast<int>(k);
    }
    auto near = [&](int k) {
      if (k < 0) return false;
      const TFeature& o = b[static_cast<size_t>(k)];
      if (byY) return std::abs(o.y - f.y) < t;
      return (k == before ? f.left - o.right : o.left - f.right) < t;
    };
    if (!near(before) && !near(after)) continue;
    a.erase(a.begin() + static_cast<std::ptrdiff_t>(i));
    if (before >= 0 && after >= 0 && before != after) {
      TFeature& keep = b[static_cast<size_t>(before)];
      keep.right = b[static_cast<size_t>(after)].right;
      b.erase(b.begin() + after);
    }
    return true;
  }
  return false;
}

void CleanEdge(TFeatureList& crests, TFeatureList& troughs, int spacing) {
  const int tx = std::max(1, static_cast<int>(0.05 * spacing));
  const int ty = static_cast<int>(0.05 * spacing);
  while (DropNarrow(crests, troughs, false, tx)) {
  }
  while (DropNarrow(troughs, crests, false, tx)) {
  }
  while (DropNarrow(crests, troughs, true, ty)) {
  }
  while (DropNarrow(troughs, crests, true, ty)) {
  }
}

double CountScore(size_t n) {
  if (n == 3) return 1;
  if (n == 2 || n == 4) return 0.5;
  return 0;
}

int Centre(const TFeature& f) { return (f.left + f.right) / 2; }

bool Overlapping(const TFeature& a, const TFeature& b) {
  return (a.left >= b.left && a.left < b.right) || (a.right > b.left && a.right <= b.right);
}

}  // namespace

CWavyMarkFinder::TFeatures CWavyMarkFinder::BuildFeatures() const {
  std::vector<int> upper, lower;
  for (const auto& [top, end] : m_columns) upper.push_back(top), lower.push_back(end);
  TFeatures f;
  SplitExtremes(Plateaus(upper), f.upperCrests, f.upperTroughs);
  SplitExtremes(Plateaus(lower), f.lowerCrests, f.lowerTroughs);
  return f;
}

void CWavyMarkFinder::CleanFeatures(TFeatures& f) const {
  CleanEdge(f.upperCrests, f.upperTroughs, Spacing());
  CleanEdge(f.lowerCrests, f.lowerTroughs, Spacing());
}

double CWavyMarkFinder::ScoreShape() const {
  TFeatures f = BuildFeatures();
  CleanFeatures(f);
  const TFeatureList& Up = f.upperCrests;
  const TFeatureList& Um = f.upperTroughs;
  const TFeatureList& Lp = f.lowerCrests;
  const TFeatureList& Lm = f.lowerTroughs;
  double count = 0;
  for (const TFeatureList* list : {&Up, &Um, &Lp, &Lm}) {
    const double s = CountScore(list->size());
    if (s < 0.5) return 0;
    count += s / 4;
  }
  if (count < 0.5) return 0;

  double order = 0;
  auto before = [](const TFeatureList& a, size_t i, const TFeatureList& b, size_t j, double weight) {
    return i < a.size() && j < b.size() && Centre(a[i]) < Centre(b[j]) ? weight : 0.0;
  };
  auto beforeOrOverlapping = [](const TFeatureList& a, size_t i, const TFeatureList& b, size_t j) {
    if (i >= a.size() || j >= b.size()) return 0.0;
    if (Centre(a[i]) < Centre(b[j])) return 0.1;
    return Overlapping(a[i], b[j]) ? 0.05 : 0.0;
  };
  order += before(Um, 0, Up, 0, 0.05);
  order += before(Lm, 0, Lp, 0, 0.1);
  order += before(Lp, 0, Up, 0, 0.1);
  order += beforeOrOverlapping(Up, 0, Lm, 1);
  order += before(Lm, 1, Um, 1, 0.1);
  order += before(Um, 1, Lp, 1, 0.1);
  order += before(Lp, 1, Up, 1, 0.1);
  order += beforeOrOverlapping(Up, 1, Lm, 2);
  order += before(Lm, 2, Um, 2, 0.1);
  if (Lm.size() >= 3 && Lp.size() >= 3) order += before(Lm, Lm.size() - 1, Lp, Lp.size() - 1, 0.1);
  if (Um.size() >= 3 && Up.size() >= 3) order += before(Um, Um.size() - 1, Up, Up.size() - 1, 0.05);
  if (order < 0.5) return 0;
  return (count + order) / 2;
}
