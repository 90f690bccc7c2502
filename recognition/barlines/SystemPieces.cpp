// The gap pieces of a system gathered into one list in its first stave's
// frame, and the thin and thick classes of a system's barlines.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "recognition/barlines/BarlineDetection.h"
#include "recognition/barlines/SystemFrame.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaveTable.h"

namespace {

constexpr int32_t kLevelDrift = 32767;
constexpr int16_t kMergedKind = 4;
constexpr int kClassBits = 63;
constexpr int16_t kThinPiece = 2;
constexpr int16_t kThickPiece = 4;
constexpr int kMaxClusters = 10;

int DriftOf(const TStaveRecord& stave, int level) {
  const int dy = TopLine(LastSample(stave)) - TopLine(stave.samples[0]);
  return dy == 0 ? level : RoundDiv(stave.xEnd - stave.xStart, dy);
}

struct TOffsetTrack {
  int largest = 0;
  int rises = 0;
  int falls = 0;
  void Add(int change) {
    largest = std::max(largest, std::abs(change));
    if (change > 0) ++rises;
    if (change < 0) ++falls;
  }
  bool Swings(int t, int limit) const { return rises > t && falls > t && largest > limit; }
};

struct TCluster {
  int value = 0;
  int count = 0;
};

void AddWidth(std::vector<TCluster>& clusters, int width, int t1) {
  for (TCluster& c : clusters) {
    if (std::abs(width - c.value) < t1) {
      c.value = (width + c.count * c.value + (c.count + 1) / 2) / (c.count + 1);
      ++c.count;
      return;
    }
  }
  if (static_cast<int>(clusters.size()) == kMaxClusters) {
    size_t smallest = 0;
    for (size_t k = 1; k < clusters.size(); ++k) {
      if (clusters[k].count <= clusters[smallest].count) smallest = k;
    }
    clusters.erase(clusters.begin() + static_cast<std::ptrdiff_t>(smallest));
  }
  clusters.push_back({width, 1});
}

// The two most populous clusters (a later one wins only with more), -1 for none.
void SelectTwo(const std::vector<TCluster>& clusters, int& a, int& b) {
  a = b = -1;
  for (int k = 0; k < static_cast<int>(clusters.size()); ++k) {
    if (a < 0 || clusters[k].count > clusters[a].count) a = k;
  }
  for (int k = 0; k < static_cast<int>(clusters.size()); ++k) {
    if (k != a && (b < 0 || clusters[k].count > clusters[b].count)) b = k;
  }
}

// Joins into cluster `into` every other cluster but `keep` within t2 of it.
bool JoinNear(std::vector<TCluster>& clusters, int into, int keep, int t2) {
  bool joined = false;
  for (int k = static_cast<int>(clusters.size()) - 1; k >= 0; --k) {
    if (k == into || k == keep || std::abs(clusters[k].value - clusters[into].value) >= t2) continue;
    clusters[into].count += clusters[k].count;
    clusters.erase(clusters.begin() + k);
    if (k < into) --into;
    if (k < keep) --keep;
    joined = true;
  }
  return joined;
}

void MergeClusters(std::vector<TCluster>& clusters, int t2, int& a, int& b) {
  for (;;) {
    SelectTwo(clusters, a, b);
    if (b < 0) return;
    if (JoinNear(clusters, a, -1, t2)) continue;
    if (JoinNear(clusters, b, a, t2)) continue;
    return;
  }
}

}  // namespace

namespace {

// The alignment fields of the system's staves f to e - 1 (their offsets
// and drifts against the first), and how its pieces are to be lined up:
// by the staves' drifts when their ends move or swing, else by offsets.
int32_t AlignSystemStaves(TStaveTable& table, TBarlineTable& gaps, int f, int e, int U) {
  TStaveRecord& first = table.staves[f];
  first.startOffset = first.endOffset = 0;
  first.drift = DriftOf(first, 0);
  int32_t mode = kModeAligned;
  TOffsetTrack starts, ends;
  for (int s = f + 1; s < e; ++s) {
    TStaveRecord& stave = table.staves[s];
    gaps[static_cast<size_t>(s)].entries[0].y0 = 1;
    stave.startOffset = stave.xStart - first.xStart;
    stave.endOffset = stave.xEnd - first.xEnd;
    stave.drift = DriftOf(stave, kLevelDrift);
    const int startChange = stave.startOffset - table.staves[s - 1].startOffset;
    const int endChange = stave.endOffset - table.staves[s - 1].endOffset;
    starts.Add(startChange);
    ends.Add(endChange);
    if (std::abs(startChange) >= 2 * U || std::abs(endChange) >= 2 * U) mode = kModeByDrift;
  }
  const int t = e >= 4 ? e / 4 : 1;
  if (starts.Swings(t, 2 * U) || ends.Swings(t, 2 * U)) mode = kModeByDrift;
  first.alignmentMode = mode;
  return mode;
}

// The merge of one system's gap pieces, in the order of their positions
// mapped onto the first stave, into the first stave's gap row.
struct TPieceMerge {
  TStaveTable& table;
  TBarlineTable& gaps;
  int f = 0;
  int e = 0;
  int32_t mode = kModeAligned;
  int U = 0;
  int tolerance = 0;
  int frameTop = 0;
  bool accepted = false;
  int lastPosition = 0;
  // The staves that still offer pieces, the first one's slot unused.
  std::vector<bool> active = {};

  int Mapped(const TStaveRecord& s, const TBarlineEntry& entry) const {
    if (mode == kModeByDrift) return entry.x0 + (s.drift == 0 ? 0 : RoundDiv(entry.y0 - frameTop, s.drift));
    return entry.x0 - AlignedShift(s, entry.x0);
  }
};

// The stave whose next piece lies leftmost, each row's cursor moved past
// the pieces that are skipped (before the stave, cleared, or within the
// tolerance of the last one taken); -1 when every stave has offered all
// its pieces.
int NextPieceStave(TPieceMerge& m, int& bestPosition) {
  int bestStave = -1;
  bool anyActive = false;
  for (int s = m.f + 1; s < m.e; ++s) {
    if (!m.active[static_cast<size_t>(s - m.f)]) continue;
    TBarlineRow& row = m.gaps[static_cast<size_t>(s)];
    const TStaveRecord& stave = m.table.staves[s];
    for (;;) {
      const int cursor = row.entries[0].y0;
      if (cursor >= std::min(row.Count(), kBarlineRowEntries)) {
        m.active[static_cast<size_t>(s - m.f)] = false;
        break;
      }
      const TBarlineEntry& entry = row.entries[cursor];
      const int p = entry.x1 < stave.xStart || entry.kind == 0 ? 0 : m.Mapped(stave, entry);
      const bool skip = entry.x1 < stave.xStart || entry.kind == 0 ||
                        (m.accepted && std::abs(p - m.lastPosition) < m.tolerance) ||
                        (bestStave >= 0 && std::abs(p - bestPosition) < m.tolerance);
      if (skip) {
        row.entries[0].y0 = static_cast<int16_t>(cursor + 1);
        continue;
      }
      if (bestStave < 0 || p < bestPosition) {
        bestStave = s;
        bestPosition = p;
      }
      break;
    }
    anyActive = anyActive || m.active[static_cast<size_t>(s - m.f)];
  }
  return anyActive ? bestStave : -1;
}

// The piece at the stave's cursor, moved into the system's frame and
// appended to the merged row; a piece close to the one before moves a unit
// away from it.
void AppendPiece(TPieceMerge& m, TBarlineRow& merged, int& mergedCount, int bestStave, int bestPosition) {
  TBarlineRow& row = m.gaps[static_cast<size_t>(bestStave)];
  const TStaveRecord& stave = m.table.staves[bestStave];
  const int cursor = row.entries[0].y0;
  row.entries[0].y0 = static_cast<int16_t>(cursor + 1);
  m.accepted = true;
  m.lastPosition = bestPosition;
  if (mergedCount + 1 >= kBarlineRowEntries) return;
  TBarlineEntry copy = row.entries[cursor];
  const int dy = copy.y0 - m.frameTop;
  const int D = m.mode == kModeByDrift ? -RoundDiv(dy, stave.drift) : AlignedShift(stave, copy.x0);
  copy.y1 = static_cast<int16_t>(copy.y1 - dy);
  copy.y0 = static_cast<int16_t>(m.frameTop);
  copy.x0 = static_cast<int16_t>(copy.x0 - std::abs(D));
  copy.x1 = static_cast<int16_t>(copy.x1 + std::abs(D));
  copy.kind = kMergedKind;
  if (mergedCount > 0) {
    TBarlineEntry& previous = merged.entries[mergedCount];
    if (copy.x0 - previous.x0 < 8 * m.U) {
      TBarlineEntry& moved = D < 0 ? previous : copy;
      const int shift = D < 0 ? -m.U : (D > 0 ? m.U : 0);
      moved.x0 = static_cast<int16_t>(moved.x0 + shift);
      moved.x1 = static_cast<int16_t>(moved.x1 + shift);
    }
  }
  merged.entries[++mergedCount] = copy;
}

}  // namespace

void CBarlineDetection::MergeSystemPieces() {
  TStaveTable& table = *m_page.staveTable;
  const int U = m_page.unit;
  const int count = std::min<int>(table.count, static_cast<int>(m_page.gapBarlines.size()));
  for (int f = 0; f < count - 1;) {
    int e = f + 1;
    while (e < count && (table.staves[e].groupFlags & kGroupContinues)) ++e;
    const int32_t mode = AlignSystemStaves(table, m_page.gapBarlines, f, e, U);
    TPieceMerge merge{table, m_page.gapBarlines, f, e, mode, U};
    merge.tolerance = U + (e - f > 2 ? U / 2 : 0);
    merge.frameTop = TopLine(table.staves[f].samples[0]) - U;
    merge.active.assign(static_cast<size_t>(e - f), true);
    merge.active[0] = false;
    TBarlineRow& merged = m_page.gapBarlines[static_cast<size_t>(f)];
    int mergedCount = 0;
    for (;;) {
      int bestPosition = 0;
      const int bestStave = NextPieceStave(merge, bestPosition);
      // Without a candidate every stave has offered all its pieces.
      if (bestStave < 0) break;
      AppendPiece(merge, merged, mergedCount, bestStave, bestPosition);
    }
    if (mergedCount > 0) merged.entries[0].x0 = static_cast<int16_t>(mergedCount + 1);
    f = e;
  }
}

void CBarlineDetection::ClassifyBarlineWidths(int first, int end) {
  const int U = m_page.unit;
  end = std::min<int>(end, static_cast<int>(m_page.staveBarlines.size()));
  const int n = end - first;
  if (n <= 0) return;
  const int t1 = std::clamp((U + 1) / 2, 1, 2);
  const int t2 = std::clamp(U - (U + 2) / 4, 2, 3);
  std::vector<TCluster> clusters;
  int slots = 0;
  for (int s = first; s < end; ++s) {
    const TBarlineRow& row = m_page.staveBarlines[static_cast<size_t>(s)];
    slots = std::max(slots, row.Last() + 1);
    for (int k = 1; k <= row.Last(); ++k) {
      const TBarlineEntry& entry = row.entries[k];
      if (entry.kind != 0) AddWidth(clusters, entry.x1 - entry.x0, t1);
    }
  }
  int a = -1, b = -1;
  MergeClusters(clusters, t2, a, b);
  bool twoClasses = false;
  int threshold = 0;
  if (b >= 0) {
    const int va = clusters[static_cast<size_t>(a)].value;
    const int vb = clusters[static_cast<size_t>(b)].value;
    twoClasses = std::abs(va - vb) >= std::max(3, 3 * std::min(va, vb) / 4);
    threshold = (va + vb + 1) / 2;
  }
  for (int k = 1; k < slots; ++k) {
    int zeros = 0;
    int thick = 0;
    for (int s = first; s < end; ++s) {
      const TBarlineRow& row = m_page.staveBarlines[static_cast<size_t>(s)];
      if (k > row.Last() || row.entries[k].kind == 0) {
        ++zeros;
        continue;
      }
      if (row.entries[k].x1 - row.entries[k].x0 > threshold) ++thick;
    }
    if (zeros >= n) continue;
    for (int s = first; s < end; ++s) {
      TBarlineRow& row = m_page.staveBarlines[static_cast<size_t>(s)];
      if (k > row.Last()) continue;
      TBarlineEntry& entry = row.entries[k];
      const int high = entry.kind & ~kClassBits;
      const bool isThick = twoClasses && (thick >= n / 2 + 1 || high != 0);
      entry.kind = static_cast<int16_t>(high | (isThick ? kThickPiece : kThinPiece));
    }
  }
}
