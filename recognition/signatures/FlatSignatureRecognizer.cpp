// Flat keys found among the stave's stroke rectangles: the stem of each flat
// must cover (and leave free) the steps its place in the key implies, and
// the box around it must hold the bowl and be a flat to the net.

#include <algorithm>
#include <cstdlib>

#include "recognition/signatures/KeySignatureRecognizer.h"
#include "recognition/symbols/LocStave.h"

namespace {

// A pattern row: clef kind, flat number (from 1), list A, list B; the
// lists end at the first condition of step kEnd.
constexpr int kEnd = 100;
// One row fills one slot of m_patterns. Unused places in either list hold E, which BuildPatterns
// leaves out, so a and b may be of different lengths.
struct TFlatPatternRow {
  int clef;
  int flat;
  std::array<TStrokeCondition, 6> a;
  std::array<TStrokeCondition, 2> b;
};

constexpr TStrokeCondition E{kEnd, 0, 0};
// Clef kinds 1, 2, 3 and 5 have seven rows each. Kind 4 has none, so its patterns stay empty and
// FindFirstPair gives up at once.
constexpr std::array<TFlatPatternRow, 28> kFlatPatterns{{
    {1, 1, {{{-1, 0, 0}, {1, 1, 0}, {3, 0, 1}, {5, 0, 1}, {7, 0, 1}, {9, 0, 0}}}, {{E, E}}},
    {1, 2, {{{-2, 1, 0}, {3, 1, 1}, E, E, E, E}}, {{{5, 1, 0}, {7, 0, 0}}}},
    {1, 3, {{{1, 1, 0}, {9, 1, 0}, E, E, E, E}}, {{E, E}}},
    {1, 4, {{{1, 0, 1}, {9, 0, 0}, E, E, E, E}}, {{{7, 0, 0}, E}}},
    {1, 5, {{{1, 1, 0}, E, E, E, E, E}}, {{{3, 0, 0}, E}}},
    {1, 6, {{{-1, 1, 0}, E, E, E, E, E}}, {{{7, 1, 0}, E}}},
    {1, 7, {{{-1, 1, 1}, E, E, E, E, E}}, {{E, E}}},
    {2, 1, {{{-2, 1, 0}, {1, 0, 1}, {3, 0, 1}, {5, 1, 0}, E, E}}, {{E, E}}},
    {2, 2, {{{-1, 0, 1}, {1, 0, 1}, {5, 1, 0}, E, E, E}}, {{{3, 0, 0}, E}}},
    {2, 3, {{{1, 0, 1}, {3, 0, 1}, {5, 0, 1}, {7, 0, 0}, E, E}}, {{{-1, 0, 0}, E}}},
    {2, 4, {{{-1, 0, 1}, {1, 0, 1}, {7, 0, 0}, E, E, E}}, {{{5, 0, 0}, E}}},
    {2, 5, {{{3, 0, 1}, {5, 0, 1}, {9, 0, 0}, E, E, E}}, {{{1, 1, 0}, E}}},
    {2, 6, {{{1, 0, 1}, {3, 0, 1}, E, E, E, E}}, {{{5, 0, 0}, E}}},
    {2, 7, {{{5, 0, 1}, {7, 0, 1}, {9, 0, 0}, E, E, E}}, {{E, E}}},
    {3, 1, {{{-1, 0, 0}, {3, 0, 1}, {5, 0, 1}, {7, 1, 0}, E, E}}, {{E, E}}},
    {3, 2, {{{-1, 0, 1}, {1, 0, 1}, {3, 0, 1}, {7, 0, 0}, E, E}}, {{{5, 0, 0}, E}}},
    {3, 3, {{{-1, 0, 0}, {3, 0, 1}, {5, 0, 1}, {7, 0, 1}, {9, 0, 0}, E}}, {{{1, 0, 0}, E}}},
    {3, 4, {{{-3, 0, 0}, {1, 0, 1}, {3, 0, 1}, {7, 0, 0}, E, E}}, {{{5, 1, 0}, E}}},
    {3, 5, {{{1, 1, 0}, {5, 0, 1}, {7, 0, 1}, {9, 1, 0}, E, E}}, {{{3, 1, 0}, E}}},
    {3, 6, {{{1, 0, 1}, {3, 0, 1}, {5, 0, 1}, {9, 0, 0}, E, E}}, {{{7, 0, 0}, E}}},
    {3, 7, {{{5, 0, 1}, {7, 0, 1}, {9, 0, 0}, E, E, E}}, {{E, E}}},
    {5, 1, {{{-3, 1, 0}, {-1, 0, 1}, {1, 0, 1}, {3, 0, 1}, {5, 0, 0}, E}}, {{E, E}}},
    {5, 2, {{{-1, 0, 0}, {3, 0, 1}, {5, 0, 1}, {7, 0, 1}, {9, 0, 0}, E}}, {{{1, 1, 0}, E}}},
    {5, 3, {{{-2, 1, 0}, {1, 0, 1}, {3, 0, 1}, {8, 1, 0}, E, E}}, {{{6, 1, 0}, E}}},
    {5, 4, {{{1, 1, 0}, {5, 0, 1}, {7, 0, 1}, {9, 1, 0}, E, E}}, {{E, E}}},
    {5, 5, {{{-1, 1, 0}, {3, 0, 1}, {5, 0, 1}, E, E, E}}, {{E, E}}},
    {5, 6, {{{7, 0, 1}, {9, 0, 1}, E, E, E, E}}, {{E, E}}},
    {5, 7, {{{7, 0, 1}, {9, 0, 1}, E, E, E, E}}, {{E, E}}},
}};

}  // namespace

FlatSignatureRecognizer::FlatSignatureRecognizer(CLocPage* page, int clefKind)
    : KeySignatureRecognizer(page), m_clefKind(clefKind), m_steps(GetAccidentalSteps(1, clefKind)) {
  BuildPatterns();
}

// Conditions are appended at aCount and bCount, so this must run once, on empty patterns, and
// after m_clefKind is set. A second run would add every condition again and overrun the lists.
void FlatSignatureRecognizer::BuildPatterns() {
  for (const TFlatPatternRow& row : kFlatPatterns) {
    if (row.clef != m_clefKind) continue;
    TStrokePattern& p = m_patterns[static_cast<size_t>(row.flat - 1)];
    for (const TStrokeCondition& c : row.a) {
      if (c.step != kEnd) p.a[static_cast<size_t>(p.aCount++)] = c;
    }
    for (const TStrokeCondition& c : row.b) {
      if (c.step != kEnd) p.b[static_cast<size_t>(p.bCount++)] = c;
    }
  }
}

void FlatSignatureRecognizer::InitResult(TKeySigCandidate& record) {
  record.clefKind = m_clefKind;
  record.accidentalKind = 1;
  record.count = 2;
  record.reserved = 0;
}

// A condition with expected 0 holds when its test fails, which is how a pattern demands that a
// step be left free.
bool FlatSignatureRecognizer::HoldsCondition(const CLocStave& stave, const TLocRect& stroke,
                                             const TStrokeCondition& c) const {
  const bool answer = c.test == 0 ? StrokeCoversStep(stave, stroke, c.step) : StepWithinStroke(stave, stroke, c.step);
  return answer == (c.expected != 0);
}

// Sorts a copy, leaving the stave's own strokes in their order. FindStem depends on the sorting by
// left edge: it stops at the first stroke beyond its window.
std::vector<TLocRect> FlatSignatureRecognizer::StrokesLeftToRight(const CLocStave& stave) {
  const std::span<const TLocRect> held = stave.GetStrokes();
  std::vector<TLocRect> strokes(held.begin(), held.end());
  std::stable_sort(strokes.begin(), strokes.end(),
                   [](const TLocRect& a, const TLocRect& b) { return a.left < b.left; });
  return strokes;
}

// Returns the leftmost stroke that meets the pattern, or an empty box. Both ends of the window are
// exclusive: left 100 and width 40 admit left edges 101 to 139. If a non-empty range is given, the
// stroke must also share rows with it.
TLocRect FlatSignatureRecognizer::FindStem(const CLocStave& stave, int left, int width, const TStrokePattern& pattern,
                                           const TLocRect* previous, const TLocRect* range) const {
  const int sp = SpacingOf(stave);
  for (const TLocRect& stroke : StrokesLeftToRight(stave)) {
    if (stroke.left <= left) continue;
    if (stroke.left >= left + width) break;
    if (range && !range->IsEmpty() && RectOverlapHeight(stroke, *range) <= 0) continue;
    bool holds = true;
    // List b is waived for a stroke close to the previous sign. With sp 20 and previous left 200,
    // strokes at 201 to 221 need only list a, while one at 222 must meet both lists.
    if (!previous || previous->IsEmpty() || stroke.left > previous->left + sp + 1) {
      for (int i = 0; i < pattern.bCount && holds; ++i) holds = HoldsCondition(stave, stroke, pattern.b[i]);
    }
    for (int i = 0; i < pattern.aCount && holds; ++i) holds = HoldsCondition(stave, stroke, pattern.a[i]);
    if (holds) return stroke;
  }
  return {};
}

bool FlatSignatureRecognizer::HasBowlInk(const CLocStave& stave, int s, const TLocRect& box,
                                         const TLocRect& stem) const {
  // Odd steps pass without a look at the ink, so for them the net alone judges the sign.
  if (s % 2 != 0) return true;
  const int sp = SpacingOf(stave);
  const TStaffLines lines = KeyStaveLinesAt(stave, (2 * box.left + box.width - 1) / 2);
  const int y0 = lines.GetStepY(s);
  const int bandTop = y0 - (2 * sp + 1) / 3;
  // For sp 20 the band starts 13 rows above the step and 14 ink pixels are needed.
  const int need = 2 * ((sp + 1) / 3);
  // Starting past the stem keeps its ink from counting as a bowl. With a box at 100 of width 21
  // and a stem at 100 of width 3, the scan starts at 107, a third into the box.
  const int first = std::max(box.left + (box.width + 1) / 3, stem.left + stem.width + 1);
  for (int x = first; x <= box.left + box.width - 2; ++x) {
    if (InkOf(x, 2, bandTop, y0) >= need) return true;
  }
  return false;
}

// Tries several boxes around the stem and returns the first that passes the bowl, net and, if
// checkRight is set, stroke tests; an empty box means no flat. The order of the boxes therefore
// decides which one is kept in the record.
TLocRect FlatSignatureRecognizer::ConfirmFlat(const CLocStave& stave, int s, const TLocRect& stem, bool checkRight) const {
  if (s < 0) return {};
  const int sp = SpacingOf(stave);
  const TStaffLines lines = KeyStaveLinesAt(stave, (2 * stem.left + stem.width - 1) / 2);
  const int top = lines.GetStepY(s - 4);
  const int width = sp + 1;
  const int height = lines.GetStepY(s + 2) - top - 4;
  // The second box starts three columns further left, for a sign whose ink begins before the stem
  // rectangle.
  std::vector<TLocRect> boxes{{stem.left, top, width, height}, {stem.left - 3, top, width, height}};
  // Odd steps also get boxes ending about a step higher: with steps 10 rows apart, 51 rows against
  // 56.
  if (s % 2 != 0) {
    const int tall = lines.GetStepY(s + 1) + 1 - top;
    boxes.push_back({stem.left, top, width, tall});
    boxes.push_back({stem.left - 3, top, width, tall});
  }
  // Without checkRight the list stays empty, so the stroke loop below does nothing and the net's
  // answer stands.
  const std::vector<TLocRect> strokes = checkRight ? StrokesLeftToRight(stave) : std::vector<TLocRect>{};
  for (const TLocRect& box : boxes) {
    if (box.width <= 0 || box.height <= 0) continue;
    if (!HasBowlInk(stave, s, box, stem) || !NetSays(box, kFlatNetClass)) continue;
    bool accepted = true;
    // A stroke that meets the box and reaches below it is a stem through
    // the sign, not the flat's own.
    for (const TLocRect& stroke : strokes) {
      if (stroke.left <= stem.left) continue;
      if (RectOverlapHeight(stroke, box) <= 0 || RectOverlapWidth(stroke, box) <= 0) break;
      if (stroke.top + stroke.height > box.top + box.height) {
        accepted = false;
        break;
      }
    }
    if (accepted) return box;
  }
  return {};
}

// Looks for the first two flats together, so a lone flat is never reported. The record is written
// only when both are confirmed; on -1 it is unchanged. Otherwise the result is a column 4 past the
// second box's right edge.
int FlatSignatureRecognizer::FindFirstPair(CLocStave& stave, int x0, TKeySigCandidate& record) {
  const int sp = SpacingOf(stave);
  // A clef kind without patterns has no flat keys to look for.
  if (m_patterns[0].aCount == 0 && m_patterns[0].bCount == 0) return -1;
  const int end = EndXOf(stave) - 10;
  int left = x0;
  while (end - left > 0) {
    const TLocRect stem1 = FindStem(stave, left, end - left, m_patterns[0], nullptr, nullptr);
    if (stem1.IsEmpty()) return -1;
    // The second stem must begin within two spacings of the first stem's right side; passing stem1
    // lets FindStem waive list b for a close one.
    const TLocRect stem2 =
        FindStem(stave, stem1.left + stem1.width + 1, 2 * sp, m_patterns[1], &stem1, nullptr);
    // This must come before the checks below: each of their continues then retries with a later
    // first stem instead of finding the same one forever.
    left = stem1.left + 1;
    if (stem2.IsEmpty()) continue;
    // A key's second flat stands a fourth from the first; two flats at one
    // height are a double flat before a note.
    if (std::abs(stem2.top - stem1.top) < sp / 2) continue;
    const TLocRect rect0 = ConfirmFlat(stave, m_steps[0], stem1, true);
    if (rect0.IsEmpty()) continue;
    const TLocRect rect1 = ConfirmFlat(stave, m_steps[1], stem2, false);
    if (rect1.IsEmpty()) continue;
    record.rects[0] = rect0;
    record.rects[1] = rect1;
    record.count = 2;
    return rect1.left + rect1.width + 4;
  }
  return -1;
}

// Finds flat number k, counted from 1, and needs flats k - 1 and k - 2 in the record, so k must be
// at least 3. For k = 3 it reads rects[1] and rects[0] and fills rects[2]. The record changes only
// on success.
bool FlatSignatureRecognizer::FindNextFlat(CLocStave& stave, TKeySigCandidate& record, int k) const {
  const int sp = SpacingOf(stave);
  const TLocRect previous = record.rects[static_cast<size_t>(k - 2)];
  const TLocRect twoBack = record.rects[static_cast<size_t>(k - 3)];
  const int end = previous.left + 2 * sp;
  int left = previous.left;
  while (end - left > 0) {
    // The new stem must share rows with the flat two back, not with the neighbour. A stem that
    // ConfirmFlat refuses only moves left on; the window's end stays two spacings from the
    // previous box.
    const TLocRect stem = FindStem(stave, left, end - left, m_patterns[static_cast<size_t>(k - 1)], &previous, &twoBack);
    if (stem.IsEmpty()) return false;
    const int step = m_steps[static_cast<size_t>(k - 1)];
    // The stroke test is asked for flats 3, 5 and 7 and left out for 4 and 6, as FindFirstPair
    // asks it for the first and not the second.
    const TLocRect rect = ConfirmFlat(stave, step, stem, k % 2 == 1);
    if (!rect.IsEmpty()) {
      record.rects[static_cast<size_t>(k - 1)] = rect;
      record.count = k;
      return true;
    }
    left = stem.left + 1;
  }
  return false;
}

void FlatSignatureRecognizer::FindMore(CLocStave& stave, TKeySigCandidate& record) {
  // The condition does all the work, and the first flat not found ends the loop, leaving count at
  // the last one confirmed.
  for (int k = 3; k <= 7 && FindNextFlat(stave, record, k); ++k) {
  }
}
