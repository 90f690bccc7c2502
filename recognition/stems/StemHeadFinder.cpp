/*
 * Turns rows proposed along a stem into filled head boxes that do not crowd each other. Run drops
 * repeated rows, measures the ink around each remaining row, and then thins out heads that
 * overlap. For one row the window is trimmed on pale sides, reduced to its darkest span, moved if
 * a pale gap cuts that span, and kept only with a solid centre. All of these measurements write to
 * one shared profile buffer, so a profile must be used before the next strip, window or centre is
 * measured.
 */
#include "recognition/stems/StemHeadFinder.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "recognition/page/RleImage.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/StaveParams.h"

namespace {

// A head overlaps another when more than this share (per mille) of its own
// box lies in the other.
constexpr int kHeadOverlap = 149;
// Sets of more heads are not searched within a group.
constexpr int kLargestHeadSet = 4;
// The inked share (per mille) that a solid centre, a gap's sides and an
// inked strip need.
constexpr int kSolidCentre = 700;
constexpr int kSplitSide = 500;
constexpr int kSplitContrast = 250;
constexpr int kInkedStrip = 334;

int64_t BoxArea(const RECT& r) { return int64_t{r.right - r.left} * (r.bottom - r.top); }

// The share is taken of a's box, not of the union. With two 10 by 10 boxes in the same columns,
// rows 8 apart share 20 of 100 pixels, giving 200, which counts as overlap; rows 9 apart give 100,
// which does not.
int HeadOverlap(const CLocNote& a, const CLocNote& b) {
  const int64_t area = BoxArea(a.rect);
  if (area <= 0) return 0;
  const int common = RectIntersectionArea(RectToOriginSize(a.rect.left, a.rect.top, a.rect.right, a.rect.bottom),
                                          RectToOriginSize(b.rect.left, b.rect.top, b.rect.right, b.rect.bottom));
  return static_cast<int>(common * int64_t{1000} / area);
}

bool HeadsOverlap(const TStemHeadList& list, int a, int b) {
  return HeadOverlap(list.heads[static_cast<size_t>(a)], list.heads[static_cast<size_t>(b)]) > kHeadOverlap;
}

// Where a run of `width` values starts and what it sums to.
struct TValueWindow {
  // Index of the run's first value, not of its middle, although the helpers that return it speak
  // of a centre.
  int first = 0;
  int sum = 0;
};

// The run of `width` consecutive values with the largest (smallest) sum, the
// first on equal sums; values must hold at least width entries.
template <typename Better>
TValueWindow BestValueWindow(const uint16_t* values, int count, int width, Better better) {
  int sum = 0;
  for (int i = 0; i < width; ++i) sum += values[i];
  TValueWindow best{0, sum};
  for (int i = 1; i + width <= count; ++i) {
    // Slides the run by one: the entering value is added and the leaving one subtracted, so the
    // cost does not grow with width.
    sum += values[i + width - 1] - values[i - 1];
    if (better(sum, best.sum)) best = {i, sum};
  }
  return best;
}

TValueWindow MaxSumCentre(const uint16_t* values, int count, int width) {
  return BestValueWindow(values, count, width, [](int a, int b) { return a > b; });
}

TValueWindow MinSumCentre(const uint16_t* values, int count, int width) {
  return BestValueWindow(values, count, width, [](int a, int b) { return a < b; });
}

// The span of S columns of the window with the most ink.
TLocRect MaxSumSpan(const TLocRect& window, const uint16_t* profile, int spacing, int& black) {
  // The caller must pass a window at least spacing columns wide, because the first run is summed
  // without a bounds check.
  const TValueWindow best = MaxSumCentre(profile, window.width, spacing);
  black = best.sum;
  return TLocRect{window.left + best.first, window.top, spacing, window.height};
}

struct THeadSet {
  std::vector<int> members;  // positions in the list, ascending
  int highest = 0;
  int lowest = 0;
  int mean = 0;
};

// Densities are read by list position, so a set must be described before ApplyHeadSelection moves
// the heads.
THeadSet DescribeHeadSet(const TStemHeadList& list, std::vector<int> members) {
  THeadSet set;
  set.members = std::move(members);
  if (set.members.empty()) return set;
  int sum = 0;
  set.highest = set.lowest = list.densities[static_cast<size_t>(set.members.front())];
  for (int m : set.members) {
    const int d = list.densities[static_cast<size_t>(m)];
    set.highest = std::max(set.highest, d);
    set.lowest = std::min(set.lowest, d);
    sum += d;
  }
  set.mean = sum / static_cast<int>(set.members.size());
  return set;
}

// Compares the darkest heads first: a lead above 100 decides, so 950 beats 840 whatever the sizes.
// Closer than that, the larger set wins if its own densities spread by less than 100; otherwise
// the higher mean wins. Equal means keep the earlier set.
bool IsBetterHeadSet(const THeadSet& best, const THeadSet& candidate) {
  if (best.members.empty()) return !candidate.members.empty();
  if (candidate.members.empty()) return false;
  const int lead = best.highest - candidate.highest;
  if (lead > 100) return false;
  if (lead < -100) return true;
  if (best.members.size() > candidate.members.size() && best.highest - best.lowest < 100) return false;
  if (candidate.members.size() > best.members.size() && candidate.highest - candidate.lowest < 100) return true;
  return best.mean < candidate.mean;
}

bool NoOverlappingHeads(const TStemHeadList& list, const std::vector<int>& members) {
  for (size_t i = 0; i < members.size(); ++i) {
    for (size_t j = i + 1; j < members.size(); ++j) {
      if (HeadsOverlap(list, members[i], members[j])) return false;
    }
  }
  return true;
}

// The heads after start that overlap the group, start among them, ascending.
std::vector<int> CollectOverlapGroup(const TStemHeadList& list, int start) {
  std::vector<int> group{start};
  for (int j = start + 1; j < list.count;) {
    const bool joins = std::find(group.begin(), group.end(), j) == group.end() &&
                       std::any_of(group.begin(), group.end(), [&](int m) { return HeadsOverlap(list, j, m); });
    if (joins) {
      group.push_back(j);
      // Starts over after each join, because a head passed earlier may overlap the new member.
      // Chains are therefore gathered whole, even where their ends do not touch. Each restart
      // follows a growth of the group, so the loop ends.
      j = start + 1;
    } else {
      ++j;
    }
  }
  std::sort(group.begin(), group.end());
  return group;
}

// Tries sets from large to small. Single heads always qualify, so the result is never empty for a
// non-empty group, and SelectHeads relies on that to advance.
THeadSet ChooseBestHeadSet(const TStemHeadList& list, const std::vector<int>& group) {
  const int n = static_cast<int>(group.size());
  THeadSet best;
  int lower = 1;
  // A group of two or more was formed by an overlap, so the full group is not tried; a lone head
  // still needs c = 1.
  for (int c = std::max(std::min(n - 1, kLargestHeadSet), 1); c >= lower; --c) {
    // Combinations of c group positions in lexicographic order.
    std::vector<int> pick(static_cast<size_t>(c));
    for (int i = 0; i < c; ++i) pick[static_cast<size_t>(i)] = i;
    for (;;) {
      std::vector<int> members;
      for (int p : pick) members.push_back(group[static_cast<size_t>(p)]);
      if (NoOverlappingHeads(list, members)) {
        // Once a set of c heads fits, only sets one smaller are still compared. If four fit,
        // threes are tried too, but pairs and singles are not.
        lower = std::max(lower, c - 1);
        THeadSet candidate = DescribeHeadSet(list, std::move(members));
        if (IsBetterHeadSet(best, candidate)) best = std::move(candidate);
      }
      // Finds the rightmost position that can still advance, then packs those after it closely
      // behind. For n = 4 and c = 2 the order is 01, 02, 03, 12, 13, 23.
      int i = c - 1;
      while (i >= 0 && pick[static_cast<size_t>(i)] == n - c + i) --i;
      if (i < 0) break;
      ++pick[static_cast<size_t>(i)];
      for (int k = i + 1; k < c; ++k) pick[static_cast<size_t>(k)] = pick[static_cast<size_t>(k - 1)] + 1;
    }
  }
  return best;
}

// The best set moved to the group's first places, the rest of the group
// removed; the number of heads kept.
int ApplyHeadSelection(TStemHeadList& list, int start, const std::vector<int>& group, const THeadSet& best) {
  for (int m : group) {
    if (std::find(best.members.begin(), best.members.end(), m) == best.members.end()) {
      list.densities[static_cast<size_t>(m)] = -1;
    }
  }
  int place = start;
  // Members ascend and place never passes m, so a swap cannot disturb a member still to be moved.
  // Heads and densities must be swapped together.
  for (int m : best.members) {
    std::swap(list.heads[static_cast<size_t>(place)], list.heads[static_cast<size_t>(m)]);
    std::swap(list.densities[static_cast<size_t>(place)], list.densities[static_cast<size_t>(m)]);
    ++place;
  }
  int kept = 0;
  for (int i = 0; i < list.count; ++i) {
    if (list.densities[static_cast<size_t>(i)] == -1) continue;
    list.heads[static_cast<size_t>(kept)] = list.heads[static_cast<size_t>(i)];
    list.densities[static_cast<size_t>(kept)] = list.densities[static_cast<size_t>(i)];
    ++kept;
  }
  list.count = kept;
  return static_cast<int>(best.members.size());
}

}  // namespace

void SelectHeads(TStemHeadList& list) {
  list.count = std::clamp(list.count, 0, TStemHeadList::kCapacity);
  int start = 0;
  while (start < list.count) {
    const std::vector<int> group = CollectOverlapGroup(list, start);
    const THeadSet best = ChooseBestHeadSet(list, group);
    // The chosen heads now sit just before the new start and are not grouped again.
    start += ApplyHeadSelection(list, start, group, best);
  }
}

void CStemHeadFinder::Init(int left, int top, int right, int bottom, CLocPage* page, CStaveParams* params) {
  m_stem = RectToOriginSize(left, top, right, bottom);
  m_page = page;
  m_params = params;
  const TStaveRecord* record = params ? params->GetStaveRecord() : nullptr;
  // Without a stave record the spacing is 0, and BestHeadSpan then rejects every window.
  m_spacing = record ? record->lineSpacing : 0;
  m_candidateCount = 0;
  for (CLocNote& head : m_heads.heads) head = CLocNote(page);
  m_heads.densities.fill(0);
  m_heads.count = 0;
}

bool CStemHeadFinder::AddCandidate(int id, int row) {
  if (m_candidateCount >= kMaxCandidates) return false;
  m_candidates[static_cast<size_t>(m_candidateCount++)] = TCandidate{id, row};
  return true;
}

// The order matters: repeated rows would yield identical heads, and the selection needs all heads
// in place. Heads are appended to those already held, so call Init before each run.
void CStemHeadFinder::Run() {
  RemoveDuplicateRows();
  EvaluateCandidates();
  SelectHeads(m_heads);
}

void CStemHeadFinder::RemoveDuplicateRows() {
  const auto begin = m_candidates.begin();
  auto end = begin + m_candidateCount;
  for (auto it = begin; it != end; ++it) {
    const int row = it->row;
    // The first candidate of a row stays, so its id becomes the head's step; later ids for that
    // row are lost.
    end = std::remove_if(it + 1, end, [row](const TCandidate& c) { return c.row == row; });
  }
  m_candidateCount = static_cast<int>(end - begin);
}

void CStemHeadFinder::EvaluateCandidates() {
  const int stemCentre = StemCentre();
  for (const TCandidate& candidate : GetCandidates()) {
    if (m_heads.count >= TStemHeadList::kCapacity) return;
    int black = 0;
    const TLocRect box = FindHead(candidate.row, black);
    if (box.IsEmpty()) continue;
    CLocNote& head = m_heads.heads[static_cast<size_t>(m_heads.count)];
    m_heads.densities[static_cast<size_t>(m_heads.count)] =
        static_cast<int>(int64_t{black} * 1000 / (int64_t{box.width} * box.height));
    head.rect = RectFromOriginSize(box);
    // Compares centre columns, a tie counting as left. A stem at 50 of width 3 has centre 51; a
    // box at 40 of width 10 has centre 44, so it lies left.
    head.leftOfStem = stemCentre >= (2 * box.left + box.width - 1) / 2 ? 1 : 0;
    head.step = candidate.id;
    ++m_heads.count;
  }
}

TLocRect CStemHeadFinder::HeadWindow(int row) const {
  const int s = m_spacing;
  // With spacing 10 and a stem at 50 of width 3, this covers columns 39 to 63, eleven on each side
  // of the stem, and rows row - 5 to row + 4.
  return TLocRect{m_stem.left - s - 1, row - s / 2, m_stem.width + 2 * s + 2, s};
}

TLocRect CStemHeadFinder::FindHead(int row, int& black) {
  black = 0;
  TLocRect window = HeadWindow(row);
  if (!m_page || !m_params || !m_page->IsRectInPage(window)) return {};
  TrimSides(window);
  // Must follow TrimSides, which overwrites the buffer with strip profiles and may move the
  // window's left edge.
  if (!FillProfile(window)) return {};
  const TLocRect box = BestHeadSpan(window, ProfileBuffer(), black);
  if (box.IsEmpty() || IsSolidHead(box)) return box;
  black = 0;
  return {};
}

void CStemHeadFinder::TrimSides(TLocRect& window) {
  // Both sides are judged before the window changes, since SideStrip clips its strips to the
  // window.
  const bool leftInked = SideIsInked(window, 0);
  const bool rightInked = SideIsInked(window, 1);
  const int right = window.left + window.width - 1;
  if (!leftInked) {
    // A pale side keeps only one stem width. For a stem at 50 of width 3, two pale sides leave
    // columns 47 to 55, nine in all, too few for a head at spacing 10.
    const int left = std::max(window.left, m_stem.left - m_stem.width);
    window.width = right - left + 1;
    window.left = left;
  }
  if (!rightInked) {
    const int last = std::min(window.left + window.width - 1, m_stem.left + 2 * m_stem.width - 1);
    window.width = last - window.left + 1;
  }
  window.width = std::max(window.width, 0);
}

TLocRect CStemHeadFinder::SideStrip(const TLocRect& window, int side) const {
  // A third of the height, rounded: 3 columns for a height of 10.
  const int w3 = (2 * window.height + 3) / 6;
  int first = 0, last = 0;
  if (side == 0) {
    first = std::max(window.left, m_stem.left - w3);
    last = m_stem.left - 1;
  } else {
    first = m_stem.left + m_stem.width;
    last = std::min(m_stem.left + m_stem.width + w3 - 1, window.left + window.width - 1);
  }
  return TLocRect{first, window.top, std::max(last - first + 1, 0), window.height};
}

bool CStemHeadFinder::SideIsInked(const TLocRect& window, int side) { return StripIsInked(SideStrip(window, side)); }

// Every stretch of a columns, a seventh of the height, must reach the inked share, so one pale gap
// fails the strip. At height 10 a stretch is one column and needs 4 black pixels, as 3 give only
// 300. An empty strip, or one narrower than a stretch, passes.
bool CStemHeadFinder::StripIsInked(const TLocRect& strip) {
  if (strip.width <= 0 || strip.height <= 0) return true;
  const int a = (2 * strip.height + 7) / 14;
  // A strip under four rows has no stretch to measure: not inked.
  if (a <= 0) return false;
  if (strip.width < a) return true;
  if (!FillProfile(strip)) return false;
  const uint16_t* profile = ProfileBuffer();
  int sum = 0;
  for (int i = 0; i < a; ++i) sum += profile[i];
  for (int i = 0;; ++i) {
    if (int64_t{sum} * 1000 / (int64_t{a} * strip.height) < kInkedStrip) return false;
    if (i + a >= strip.width) return true;
    sum += profile[i + a] - profile[i];
  }
}

TLocRect CStemHeadFinder::BestHeadSpan(const TLocRect& window, const uint16_t* profile, int& black) const {
  black = 0;
  const int s = m_spacing;
  if (s <= 0 || window.width < s) return {};
  const TLocRect span = MaxSumSpan(window, profile, s, black);
  const int split = FindSplit(span, profile + (span.left - window.left));
  if (split < 0) return span;
  const TLocRect cut = CutWindowAtSplit(span.left + split, window);
  // Too little is left for a head beyond the split, so the first span stands, and black still
  // holds its count.
  if (cut.width <= 0 || cut.height <= 0 || cut.width < s) return span;
  // The profile still starts at the window's left edge, so it is shifted to the cut's first
  // column.
  return MaxSumSpan(cut, profile + (cut.left - window.left), s, black);
}

// Looks for a pale stretch, a seventh of the span wide, with a dark enough stretch on both sides.
// The split is the middle column of the palest stretch: first 4 and c = 3 give column 5.
int CStemHeadFinder::FindSplit(const TLocRect& span, const uint16_t* values) const {
  const int n = span.width;
  const int h = span.height;
  const int c = (2 * n + 7) / 14;
  if (c <= 0 || h <= 0 || n < c) return -1;
  const int64_t divisor = int64_t{c} * h;
  const TValueWindow thinnest = MinSumCentre(values, n, c);
  const int split = thinnest.first + c / 2;
  const int gap = static_cast<int>(thinnest.sum * int64_t{1000} / divisor);
  // The densest stretch of each part, or -1 when it is too narrow or pale.
  auto sideInk = [&](const uint16_t* part, int count) {
    if (count < c) return -1;
    const int ink = static_cast<int>(MaxSumCentre(part, count, c).sum * int64_t{1000} / divisor);
    return ink >= kSplitSide ? ink : -1;
  };
  const int leftInk = sideInk(values, split);
  const int rightInk = sideInk(values + split + 1, n - split - 1);
  if (leftInk < 0 || rightInk < 0) return -1;
  // The contrast is measured on the side away from the stem. With 700 there, a gap of 400 splits
  // the span; a gap of 500 leaves only 200 and does not.
  const bool farIsLeft = (2 * span.left + span.width - 1) / 2 < StemCentre();
  const int far = farIsLeft ? leftInk : rightInk;
  return far - gap < kSplitContrast ? -1 : split;
}

// Keeps the part that contains the stem, split column included. A split inside the stem gives an
// empty box, and the caller falls back to its first span.
TLocRect CStemHeadFinder::CutWindowAtSplit(int column, const TLocRect& window) const {
  if (column < m_stem.left) return TLocRect{column, window.top, window.left + window.width - column, window.height};
  if (column < m_stem.left + m_stem.width) return {};
  return TLocRect{window.left, window.top, column - window.left + 1, window.height};
}

bool CStemHeadFinder::IsSolidHead(const TLocRect& box) {
  const int qx = (box.width + 2) / 4;
  const int qy = (box.height + 2) / 4;
  // A box under two pixels across has no centre to judge: not solid.
  if (qx <= 0 || qy <= 0 || !m_page) return false;
  // The middle half in each direction. A 10 by 10 box gives a 6 by 6 centre, which needs 26 black
  // pixels of 36.
  const TLocRect inner{box.left + qx, box.top + qy, 2 * qx, 2 * qy};
  if (!m_page->IsRectInPage(inner)) return false;
  // The buffer serves as scratch space here, so the window's profile is gone after this call.
  const int black = m_page->GetRleImage()->CountBlackPixelsByColumns(inner, ProfileBuffer());
  return int64_t{black} * 1000 / (int64_t{inner.width} * inner.height) >= kSolidCentre;
}

// Needs m_params; FindHead checks it before it measures anything.
uint16_t* CStemHeadFinder::ProfileBuffer() const { return m_params->GetTrBuf(4); }

bool CStemHeadFinder::FillProfile(const TLocRect& r) const {
  if (!m_page || !m_page->IsRectInPage(r)) return false;
  // The call requires these three outputs, but only the profile is used.
  int min = 0, max = 0, mean = 0;
  m_page->GetRleImage()->GetColumnProfile(LocRectToRleRect(r), min, max, mean, ProfileBuffer());
  return true;
}
