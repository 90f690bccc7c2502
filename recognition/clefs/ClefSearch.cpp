#include "recognition/clefs/ClefSearch.h"

#include <algorithm>

#include "recognition/symbols/LocNumeric.h"

namespace {

// Rectangles of the first pass that the second pass keeps clear of.
constexpr size_t kRememberedEmissions = 40;

}  // namespace

TClefBuffers::TClefBuffers(int pageWidth, int pageHeight)
    : profile(static_cast<size_t>(4 * std::max({pageWidth, pageHeight, 1}))),
      scratch(profile.size()),
      foundStore(kFoundClefListWords),
      found(foundStore) {
  ResetFound();
}

void TClefBuffers::ResetFound() {
  std::fill(foundStore.begin(), foundStore.end(), int16_t{0});
  foundStore[0] = kFoundClefListFirst;
}

int FindProfilePeak(const uint16_t* values, int count, int threshold, int& position, int& right, int& peak) {
  const int p = position;
  if (p < 0 || p >= count || values[p] <= threshold) return -1;
  int largest = values[p], at = p;
  int first = p;
  while (first > 0 && values[first - 1] > threshold) {
    --first;
    if (values[first] > largest) largest = values[first], at = first;
  }
  // The walk right bridges a few columns just under the threshold, and
  // forgives most of them once the range rises again.
  const int low = 5 * threshold / 6;
  int c = 0;
  int j = p + 1;
  for (; j < count; ++j) {
    const int v = values[j];
    if (v <= low) break;
    if (v <= threshold) {
      if (++c > (threshold >> 2)) break;
    } else {
      c >>= 2;
    }
    if (v > largest) largest = v, at = j;
  }
  position = first;
  right = j - 1;
  peak = at;
  return largest;
}

int FindNextProfilePeak(const uint16_t* values, int count, int threshold, int& position, int& right, int& peak,
                        bool backwards) {
  if (!backwards) {
    for (int p = right + 1; p < count; ++p) {
      position = p;
      const int v = FindProfilePeak(values, count, threshold, position, right, peak);
      if (v > 0) return v;
    }
    return -1;
  }
  for (int p = position - 1; p >= 0; --p) {
    position = p;
    const int v = FindProfilePeak(values, count, threshold, position, right, peak);
    if (v > 0) return v;
  }
  return -1;
}

bool InsertSortedRect(const TRleRect& rect, std::span<int16_t> list) {
  if (list.size() < kFoundClefListFirst + 4u) return false;
  const int end = std::max<int>(list[0], kFoundClefListFirst);
  // Word 0 counts into this list only: an entry beyond it would land in the
  // list that follows.
  if (end + 4 > static_cast<int>(list.size()) || (end - kFoundClefListFirst) % 4 != 0) return false;
  int at = kFoundClefListFirst;
  while (at < end && (list[at] < rect.left || (list[at] == rect.left && list[at + 1] < rect.top))) at += 4;
  std::copy_backward(list.begin() + at, list.begin() + end, list.begin() + end + 4);
  list[at] = rect.left, list[at + 1] = rect.top, list[at + 2] = rect.right, list[at + 3] = rect.bottom;
  list[0] = static_cast<int16_t>(end + 4);
  list[1] = static_cast<int16_t>(at);
  return true;
}

int FoundClefCount(std::span<const int16_t> list) {
  if (list.empty()) return 0;
  return std::max(0, (list[0] - kFoundClefListFirst) / 4);
}

const std::array<TClefRuleRow, 11> kBassClefRules = {{
    {1.0, 0.0, 0.0, 0.125, 0.25},   // top margin
    {1.0, 0.33, 0.55, 0.8, 1.0},    // height
    {1.0, 0.8, 1.2, 2.0, 3.0},      // aspect
    {1.0, 1.0, 1.45, 6.0, 10.0},    // upper weight
    {1.0, 0.175, 0.38, 0.8, 1.0},   // top band
    {1.0, 0.0, 0.1, 0.3, 0.5},      // bottom band
    {1.0, 0.8, 1.05, 3.0, 4.0},     // middle balance
    {1.5, 0.15, 0.4, 1.0, 1.0},     // lower-body drift
    {1.5, 0.0, 1.75, 2.25, 4.0},    // dots
    {1.5, 0.05, 0.2, 1.0, 1.0},     // row-centre drift
    {1.5, 0.0, 0.11, 2.0, 2.0},     // tail
}};

const std::array<TClefRuleRow, 9> kTrebleClefRules = {{
    {1.0, -0.5, -0.25, 0.05, 0.25},    // rise above the stave
    {1.0, 0.85, 1.0, 1.5, 1.75},       // height
    {1.0, 1.7, 2.1, 3.0, 3.66},        // aspect
    {1.0, -0.25, -0.125, 0.1, 0.24},   // left-right balance
    {1.0, 0.01, 0.165, 0.27, 0.52},    // top band
    {1.0, 0.22, 0.5, 0.8, 0.95},       // belly
    {1.25, 0.0, 0.1, 0.33, 0.5},       // stroke crossings
    {1.5, 0.05, 0.25, 0.8, 1.1},       // central stroke
    {1.5, 0.1, 0.75, 8.0, 8.0},        // lower loop
}};

const TClefRuleRow kTrebleClefStartRise = {1.0, -0.4, -0.4, -0.2, 0.05};

const std::array<TClefRuleRow, 10> kCClefRules = {{
    {1.0, -0.625, -0.375, 0.375, 0.625},  // top offset
    {1.0, 0.6, 0.75, 1.2, 1.4},           // height
    {1.0, 1.0, 1.5, 2.0, 2.5},            // aspect
    {1.5, 0.8, 0.93, 1.0, 1.0},           // thick bar
    {1.5, 0.2, 0.4, 0.8, 1.0},            // bar width
    {1.25, 0.0, 0.2, 1.0, 1.0},           // upper arm, first
    {1.25, 0.0, 0.3, 1.0, 1.0},           // upper arm, second
    {1.25, 0.0, 0.2, 1.0, 1.0},           // lower arm, first
    {1.25, 0.0, 0.3, 1.0, 1.0},           // lower arm, second
    {1.0, 0.25, 0.45, 0.7, 0.9},          // middle density
}};

double ScoreClefFeatures(std::span<const TClefRuleRow> rules, std::span<const double> features) {
  std::array<TFuzzyRule, 12> fuzzy{};
  const size_t n = std::min({rules.size(), features.size(), fuzzy.size() - 1});
  for (size_t i = 0; i < n; ++i) {
    const TClefRuleRow& r = rules[i];
    fuzzy[i] = TFuzzyRule{r.weight, r.a, r.d, r.b, r.c, features[i], 0};
  }
  return EvaluateFuzzyRules(fuzzy.data(), static_cast<int>(n) + 1);
}

void CClefChangeQueue::Offer(const TRleRect& rect, double score, int code) {
  if (score <= kChangeScore) return;
  if (m_set && RleRectsOverlapHorizontally(m_rect, rect)) {
    if (score >= m_score) m_rect = rect, m_score = score, m_code = code;
    return;
  }
  Flush();
  m_set = true, m_rect = rect, m_score = score, m_code = code;
}

void CClefChangeQueue::Flush() {
  if (m_set && m_score > 0) {
    m_emit(m_rect, m_code);
    if (m_emitted.size() < kRememberedEmissions) m_emitted.push_back(m_rect);
  }
  m_set = false;
}

bool CClefChangeQueue::OverlapsEmitted(const TRleRect& rect) const {
  return std::any_of(m_emitted.begin(), m_emitted.end(),
                     [&rect](const TRleRect& e) { return RleRectsOverlapHorizontally(e, rect); });
}
