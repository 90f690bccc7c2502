// The column tools of the sharp and natural recognisers and the sharp
// search of the treble and bass keys.

#include "recognition/signatures/SharpSignatureRecognizer.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "recognition/symbols/LocStave.h"

namespace {

// Half-width of the columns CentreColumn weighs.
constexpr int kCentreReach = 7;

}  // namespace

// An entry past the capacity is dropped without a sign, which makes the pattern less strict. A
// dark entry sets the least darkness its band must have, a light one the most, both in
// thousandths.
void TColumnPattern::Add(int s, int weight, int dark) {
  if (count >= kMaxEntries) return;
  entries[static_cast<size_t>(count++)] = {s, weight, static_cast<uint8_t>(dark)};
}

// Stem pattern for a sign on step s, asking only about odd steps, whose bands run from line to
// line. On a line both neighbouring spaces must be dark; in a space, that space alone. Spaces
// beyond the sign's reach must be light: s = 3 asks for dark at 3 and light at -1, 7 and 9.
TColumnPattern BuildStemPattern(int s) {
  TColumnPattern p;
  p.step = s;
  if (s % 2 == 0) {
    p.Add(s - 1, 600, 1);
    p.Add(s + 1, 600, 1);
    for (int j = -1; j <= 9; j += 2) {
      if (std::abs(j - s) > 4) p.Add(j, 350, 0);
    }
  } else {
    p.Add(s, 750, 1);
    for (int j = -1; j <= 9; j += 2) {
      if (std::abs(j - s) > 3) p.Add(j, std::abs(j - s) == 4 ? 400 : 350, 0);
    }
  }
  return p;
}

int SharpSignatureRecognizer::BandInk(const TStaffLines& lines, int x, int a, int b) const {
  return InkOf(x, 2, lines.GetStepY(a), lines.GetStepY(b) + 1);
}

// Ink of two columns in thousandths of the band's area: 30 black pixels in a band 20 high give
// 750. A band without height gives -1, which callers must tell apart from a light band.
int SharpSignatureRecognizer::BandDarkness(const TStaffLines& lines, int x, int a, int b, int extra) const {
  const int top = lines.GetStepY(a);
  const int bottom = lines.GetStepY(b) + extra;
  const int height = bottom - top;
  if (height <= 0) return -1;
  return InkOf(x, 2, top, bottom) * 1000 / (2 * height);
}

// Returns the leftmost match in the window, or -1. Each entry may hold at x or at one of the two
// columns after it, which lets a slightly slanted or ragged stem pass. The offset that most
// entries settled on is added, so the result can lie up to two columns past the window.
int SharpSignatureRecognizer::FindColumn(const CLocStave& stave, int left, int width,
                                         const TColumnPattern& pattern) const {
  for (int x = left; x < left + width; ++x) {
    const TStaffLines lines = KeyStaveLinesAt(stave, x);
    std::array<int, 3> votes{};
    bool all = true;
    for (int i = 0; i < pattern.count && all; ++i) {
      const TColumnEntry& e = pattern.entries[static_cast<size_t>(i)];
      int held = -1;
      for (int offset = 0; offset < 3 && held < 0; ++offset) {
        const int d = BandDarkness(lines, x + offset, e.step - 1, e.step + 1);
        // An unmeasurable band must fail the column; without this a -1 would satisfy any light
        // entry.
        if (d < 0) break;
        if (e.dark ? d >= e.weight : d <= e.weight) held = offset;
      }
      if (held < 0) all = false;
      else ++votes[static_cast<size_t>(held)];
    }
    if (!all) continue;
    // Five entries held at offsets 0, 1, 1, 1 and 2 give votes of 1, 3 and 1, hence x + 1; a tie
    // goes to the smaller offset.
    return x + static_cast<int>(std::max_element(votes.begin(), votes.end()) - votes.begin());
  }
  return -1;
}

// Climbs from x to the nearest peak of ink over the sign's height, looking three columns each way
// at a time and at most seven columns from x in all. The result may lie left of x, so callers that
// need it inside a window must check again.
int SharpSignatureRecognizer::CentreColumn(const CLocStave& stave, int x, int step) const {
  const TStaffLines lines = KeyStaveLinesAt(stave, x);
  constexpr int kColumns = 2 * kCentreReach + 1;
  std::array<int, kColumns> counts{};
  for (int i = 0; i < kColumns; ++i) counts[static_cast<size_t>(i)] = BandInk(lines, x - kCentreReach + i, step - 3, step + 3);
  int e = kCentreReach;
  for (;;) {
    const int from = std::max(e - 3, 0);
    const int to = std::min(e + 3, kColumns - 1);
    int best = from;
    for (int i = from; i <= to; ++i) {
      // The strict comparison picks the leftmost of equal columns, so each move gains ink or goes
      // left on a tie, and the loop ends.
      if (counts[static_cast<size_t>(i)] > counts[static_cast<size_t>(best)]) best = i;
    }
    if (best == e) break;
    e = best;
  }
  // A thick stem gives a flat peak, and its middle is taken, rounded up: equal counts at indexes 7
  // and 8 give 8, which is x + 1.
  int first = e, last = e;
  while (first > 0 && counts[static_cast<size_t>(first - 1)] == counts[static_cast<size_t>(e)]) --first;
  while (last + 1 < kColumns && counts[static_cast<size_t>(last + 1)] == counts[static_cast<size_t>(e)]) ++last;
  return x - kCentreReach + (first + last + 1) / 2;
}

// Takes the darkest column from a third of a space after x to just short of a full space: x + 7 to
// x + 19 for a spacing of 20. It returns a column even where there is no ink, so finding one does
// not prove a stem; later checks must do that.
int SharpSignatureRecognizer::FindSecondStem(const CLocStave& stave, int x, int step) const {
  const int sp = SpacingOf(stave);
  const int from = x + (sp + 1) / 3;
  const int columns = sp - (sp + 1) / 3;
  if (columns > 300 || columns <= 0) return -1;
  const TStaffLines lines = KeyStaveLinesAt(stave, from);
  int best = -1, bestInk = -1;
  for (int c = from; c < from + columns; ++c) {
    const int ink = BandInk(lines, c, step - 3, step + 3);
    if (ink > bestInk) best = c, bestInk = ink;
  }
  return best;
}

// Both stems get the same top and height, three steps either way, read from the lines midway
// between them. The pair may be filled in even when the result is false, so it counts only on
// true.
bool SharpSignatureRecognizer::MakeStemRects(const CLocStave& stave, int x, int step, TStemPair& pair) const {
  const int x2 = FindSecondStem(stave, x, step);
  if (x2 < 0) return false;
  const TStaffLines lines = KeyStaveLinesAt(stave, (x + x2) / 2);
  const int top = lines.GetStepY(step - 3);
  const int height = lines.GetStepY(step + 3) - top;
  pair.left = {x, top, 2, height};
  pair.right = {x2, top, 2, height};
  return height > 0;
}

// The weaker stem needs at least three quarters of the stronger one's ink: 30 against 40 gives 750
// and passes, 29 gives 725 and fails. Two blank stems fail before the division by zero.
bool SharpSignatureRecognizer::StemsBalanced(const TLocRect& a, const TLocRect& b) const {
  const int inkA = InkOf(a.left, a.width, a.top, a.top + a.height);
  const int inkB = InkOf(b.left, b.width, b.top, b.top + b.height);
  const int high = std::max(inkA, inkB);
  if (high == 0) return false;
  return std::min(inkA, inkB) * 1000 / high > 749;
}

// Every column between the pair's outer edges, less the margin on both sides, must stay within the
// limit. With stems two columns wide, a margin of 2 leaves out the stems themselves and a margin
// of 0 tests them too.
bool SharpSignatureRecognizer::GapIsLight(const CLocStave& stave, const TStemPair& pair, int step, int limit,
                                          int margin) const {
  const TStaffLines lines = KeyStaveLinesAt(stave, (pair.left.left + pair.right.left) / 2);
  for (int i = pair.left.left + margin; i <= pair.right.left + pair.right.width - margin - 1; ++i) {
    if (BandDarkness(lines, i, step - 1, step + 1, 1) > limit) return false;
  }
  return true;
}

// The net has the last word on the box around both stems, widened by about a third of a space at
// each side; an empty rectangle is a refusal. For a spacing of 20 and stems at 100 and 110 the box
// starts at 93 and is 25 wide.
TLocRect SharpSignatureRecognizer::ConfirmSharp(const CLocStave& stave, const TStemPair& pair, int step) const {
  const TStaffLines lines = KeyStaveLinesAt(stave, (pair.right.left + pair.right.width + pair.left.left - 1) / 2);
  const int m = (SpacingOf(stave) + 1) / 3;
  const int left = std::min(pair.left.left, pair.right.left);
  const int rightEnd = std::max(pair.left.left + pair.left.width - 1, pair.right.left + pair.right.width - 1);
  const int top = lines.GetStepY(step - 3);
  const TLocRect box{left - m, top, 2 * m + rightEnd - left, lines.GetStepY(step + 3) - top + 1};
  return NetSays(box, kSharpNetClass) ? box : TLocRect{};
}

// Only the first and last left edges matter: 100, 118 and 137 give 37 / 2 = 18. Fewer than two
// signs have no spacing and give 0.
int SharpSignatureRecognizer::MeanAccidentalSpacing(const TKeySigCandidate& record) {
  const int n = std::clamp(record.count, 0, TKeySigCandidate::kMaxAccidentals);
  if (n < 2) return 0;
  return (record.rects[static_cast<size_t>(n - 1)].left - record.rects[0].left) / (n - 1);
}

// Finds the left stem by pattern a and, two fifths of a space to one space after it, the right
// stem by b. The result can be partial: an empty left means nothing was found in the window, an
// empty right alone that a left stem had no partner. The natural search relies on this to choose
// between giving up and moving on.
TStemPair SharpSignatureRecognizer::FindStemPair(const CLocStave& stave, int left, int width, const TColumnPattern& a,
                                                 const TColumnPattern& b) const {
  TStemPair pair;
  if (width <= 0) return pair;
  const TStaffLines lines = KeyStaveLinesAt(stave, left);
  const int top = lines.GetStepY(a.step - 3);
  const int bottom = lines.GetStepY(a.step + 3);
  const int d = FindColumn(stave, left, width, a);
  if (d < 0) return pair;
  const int e = CentreColumn(stave, d, a.step);
  pair.left = {e, top, 2, bottom + 1 - top};
  const int sp = SpacingOf(stave);
  const int f = (2 * sp + 2) / 5;
  const int from = e + f;
  const int columns = sp - f;
  const int g = FindColumn(stave, from, columns, b);
  if (g < 0) return pair;
  const int h = CentreColumn(stave, g, b.step);
  // Centring may have slid the column back to the left stem or on to the next sign, so a stem
  // outside the window is refused.
  if (h >= from && h < from + columns) pair.right = {h, top, 2, bottom + 1 - top};
  return pair;
}

// Adds up the ink of all four stems at the expected height and at one step higher and lower.
// Unlike a vote for each stem, one strong stem can outweigh the others here; ties pass.
bool SharpSignatureRecognizer::StemsCentredOnStep(const CLocStave& stave, const TStemPair& first,
                                                  const TStemPair& second, int s1, int s2) const {
  std::array<int, 3> sums{};
  const std::array<std::pair<const TStemPair*, int>, 2> pairs{{{&first, s1}, {&second, s2}}};
  for (const auto& [pair, s] : pairs) {
    for (const TLocRect* stem : {&pair->left, &pair->right}) {
      const TStaffLines lines = KeyStaveLinesAt(stave, stem->left);
      sums[0] += BandInk(lines, stem->left, s - 3, s + 3);
      sums[1] += BandInk(lines, stem->left, s - 4, s + 2);
      sums[2] += BandInk(lines, stem->left, s - 2, s + 4);
    }
  }
  return sums[0] >= sums[1] && sums[0] >= sums[2];
}

void SharpSignatureRecognizer::InitResult(TKeySigCandidate& record) {
  record.clefKind = m_clefKind;
  record.accidentalKind = 0;
  record.count = 2;
  record.reserved = 0;
}

// The base class adds no entries, and a pattern without entries matches the first column it is
// tried on; the treble and bass classes supply the real lists.
void SharpSignatureRecognizer::BuildColumnPatterns(std::array<TColumnPattern, 7>&) const {}

std::array<int, 7> SharpSignatureRecognizer::GetSteps() const { return {}; }

bool SharpSignatureRecognizer::ConfirmPair(const CLocStave&, const TStemPair&, const TStemPair&) const { return true; }

// Adds sharps three to seven in the key's order and stops at the first failure, so sign k is tried
// only when k - 1 signs are in the record. The record must already hold two, since their spacing
// judges the third.
void SharpSignatureRecognizer::FindMoreSharps(const CLocStave& stave, TKeySigCandidate& record,
                                              const TStemPair& second, const TStemPair& first,
                                              const std::array<TColumnPattern, 7>& patterns,
                                              const std::array<int, 7>& steps) const {
  const TLocRect r2 = second.right;
  int left = r2.left + r2.width + 2;
  // The window is as wide as the first two sharps together and keeps that width for every later
  // sign.
  const int width = r2.left + r2.width - first.left.left - 1;
  for (int k = 3; k <= 7; ++k) {
    const int d = FindColumn(stave, left, width, patterns[static_cast<size_t>(k - 1)]);
    if (d < 0) return;
    const int s = steps[static_cast<size_t>(k - 1)];
    const int e = CentreColumn(stave, d, s);
    if (e < left || e >= left + width) return;
    TStemPair pair;
    if (!MakeStemRects(stave, e, s, pair)) return;
    const TLocRect rect = ConfirmSharp(stave, pair, s);
    if (rect.IsEmpty()) return;
    const int g = MeanAccidentalSpacing(record);
    const TLocRect& previous = record.rects[static_cast<size_t>(record.count - 1)];
    // A gap of one and a half times the mean so far ends the key: for a mean of 18, a sign 27 or
    // more columns on is taken as not belonging to it.
    if (rect.left - previous.left >= (3 * g + 1) / 2) return;
    record.rects[static_cast<size_t>(record.count++)] = rect;
    left = pair.right.left + pair.right.width + 2;
  }
}

namespace {

// The confirmed signs themselves stand a key's step apart, as the columns
// that found them did: a sign confirmed away from its column is no key.
bool SignsInKeyStep(const TLocRect& a, const TLocRect& b, int minGap, int maxGap) {
  const int d = (b.left + b.width / 2) - (a.left + a.width / 2);
  return d >= minGap - 2 && d <= maxGap + 2;
}

}  // namespace

// Appends the keys of two or more sharps found from left to right and returns the new count. Cheap
// column searches propose a first pair, ink tests thin the proposals out, and the net is asked
// only about what remains.
int SharpSignatureRecognizer::Recognize(CLocStave& stave, std::span<TKeySigCandidate> records, int n) {
  const int room = static_cast<int>(records.size());
  std::array<TColumnPattern, 7> patterns{};
  BuildColumnPatterns(patterns);
  const std::array<int, 7> steps = GetSteps();
  const int sp = SpacingOf(stave);
  // The first two stems must stand three quarters to one and a half spaces apart: 15 to 30 columns
  // for a spacing of 20.
  const int maxGap = (3 * sp + 1) / 2;
  const int minGap = (3 * sp + 2) / 4;
  const int end = EndXOf(stave);
  int left = StartXOf(stave) + 10;
  for (;;) {
    const int width = end - left - 9;
    if (width <= 0) break;
    const int windowEnd = left + width;
    const int e = FindColumn(stave, left, width, patterns[0]);
    if (e < 0) break;
    const int f = CentreColumn(stave, e, steps[0]);
    int m = -1;
    if (f + 2 < windowEnd) {
      const int l = FindColumn(stave, f + 2, windowEnd - (f + 2), patterns[1]);
      if (l >= 0) m = CentreColumn(stave, l, steps[1]);
      // Only the nearest match for the second sharp is weighed; if it stands too near or too far,
      // this first stem is given up.
      if (l < 0 || m > f + maxGap || m - f < minGap) m = -1;
    }
    if (m < 0) {
      // Goes on from the column found, not the centred one, which may lie left of the window and
      // would let the search repeat itself.
      left = e + 2;
      continue;
    }
    // Centred columns can fall behind the window's start, so the second term guarantees progress.
    const int next = std::max(m + 2, left + 1);
    if (n >= room) break;
    TKeySigCandidate found;
    found.Init(stave.GetNumber(), 0, 0, 0);
    InitResult(found);
    TStemPair first, second;
    // The order matters: the stem boxes must be made before the balance and gap tests read them,
    // and a failure stops the rest.
    bool kept = MakeStemRects(stave, f, steps[0], first) && MakeStemRects(stave, m, steps[1], second) &&
                StemsBalanced(first.left, first.right) && StemsBalanced(second.left, second.right) &&
                ConfirmPair(stave, first, second);
    if (kept) {
      found.rects[0] = ConfirmSharp(stave, first, steps[0]);
      found.rects[1] = found.rects[0].IsEmpty() ? TLocRect{} : ConfirmSharp(stave, second, steps[1]);
      kept = !found.rects[0].IsEmpty() && !found.rects[1].IsEmpty() &&
             SignsInKeyStep(found.rects[0], found.rects[1], minGap, maxGap);
    }
    left = next;
    if (!kept) continue;
    found.count = 2;
    FindMoreSharps(stave, found, second, first, patterns, steps);
    records[static_cast<size_t>(n++)] = found;
    const TLocRect& last = found.rects[static_cast<size_t>(found.count - 1)];
    // Skips past the whole key so that its later sharps are not taken for the start of another,
    // and never falls back before the point already set.
    left = std::max(last.left + last.width + 4, left);
  }
  return n;
}

namespace {

// Treble and bass column patterns, entry lists of sharp 1 to 7.
using TEntryList = std::array<TColumnEntry, 6>;
// Fills unused places in the fixed-size lists; its negative weight makes FillPatterns leave it
// out, so it never becomes a condition.
constexpr TColumnEntry kNone{0, -1, 0};

// Each entry gives a step, a limit in thousandths and whether it is a least (1) or a most (0). The
// first sharp, on step 0, needs 750 at steps -1 and 1, and at most 300 at step 5. A light limit of
// 900 rejects only an almost solid column.
constexpr std::array<TEntryList, 7> kTreblePatterns{{
    {{{-3, 600, 0}, {-1, 750, 1}, {1, 750, 1}, {3, 900, 0}, {5, 300, 0}, kNone}},
    {{{-1, 400, 0}, {1, 400, 1}, {3, 700, 1}, {5, 400, 1}, {7, 400, 0}, kNone}},
    {{{-3, 300, 1}, {-1, 600, 1}, {1, 500, 1}, {3, 500, 0}, {5, 400, 0}, {7, 400, 0}}},
    {{{-1, 600, 0}, {1, 700, 1}, {3, 700, 1}, {5, 900, 0}, {7, 400, 0}, kNone}},
    {{{-1, 300, 0}, {1, 600, 0}, {3, 450, 1}, {5, 600, 1}, {7, 450, 1}, {9, 400, 0}}},
    {{{-1, 400, 1}, {1, 600, 1}, {3, 400, 1}, {5, 400, 0}, {7, 400, 0}, kNone}},
    {{{-1, 400, 0}, {1, 900, 0}, {3, 500, 1}, {5, 500, 1}, {7, 900, 0}, kNone}},
}};
// Shared by the bass key's fifth, sixth and seventh sharps; their columns are sought alike, and
// only the steps used for centring and for the boxes differ.
constexpr TEntryList kBassLater{{{-1, 400, 0}, {1, 400, 0}, {3, 400, 1}, {5, 750, 1}, {7, 450, 1}, {9, 300, 0}}};
constexpr std::array<TEntryList, 7> kBassPatterns{{
    {{{-1, 400, 0}, {1, 750, 1}, {3, 750, 1}, {5, 900, 0}, {7, 400, 0}, kNone}},
    {{{-1, 300, 0}, {1, 400, 0}, {3, 500, 1}, {5, 750, 1}, {7, 500, 1}, {9, 300, 0}}},
    {{{-1, 300, 1}, {1, 700, 1}, {3, 400, 1}, {5, 400, 0}, {7, 350, 0}, kNone}},
    {{{-1, 400, 0}, {1, 900, 0}, {3, 700, 1}, {5, 700, 1}, {7, 900, 0}, kNone}},
    kBassLater,
    kBassLater,
    kBassLater,
}};

// The order must match the pattern lists, as both are read by the same index. Step -1 is the space
// above the top line.
constexpr std::array<int, 7> kTrebleSharpSteps{0, 3, -1, 2, 5, 1, 4};
// The bass key's last three sharps stand where the treble's do, a third
// lower.
constexpr std::array<int, 7> kBassSharpSteps{2, 5, 1, 4, 7, 3, 6};

// Each pattern is reset first, since Add appends to whatever is already there.
void FillPatterns(const std::array<TEntryList, 7>& lists, const std::array<int, 7>& steps,
                  std::array<TColumnPattern, 7>& patterns) {
  for (size_t k = 0; k < 7; ++k) {
    patterns[k] = TColumnPattern{};
    patterns[k].step = steps[k];
    for (const TColumnEntry& e : lists[k]) {
      if (e.weight >= 0) patterns[k].Add(e.step, e.weight, e.dark);
    }
  }
}

}  // namespace

void TrebleSharpSignatureRecognizer::BuildColumnPatterns(std::array<TColumnPattern, 7>& patterns) const {
  FillPatterns(kTreblePatterns, kTrebleSharpSteps, patterns);
}

std::array<int, 7> TrebleSharpSignatureRecognizer::GetSteps() const { return kTrebleSharpSteps; }

// The pair is put together from the outer stems of both sharps, so the test covers them and the
// gap between. Sharps on steps 0 and 3 reach down to step 6 at most, so the space at step 7 must
// be fairly light throughout; a longer stroke there is no key.
bool TrebleSharpSignatureRecognizer::ConfirmPair(const CLocStave& stave, const TStemPair& first,
                                                 const TStemPair& second) const {
  return GapIsLight(stave, TStemPair{first.left, second.right}, 7, 600, 0);
}

void BassSharpSignatureRecognizer::BuildColumnPatterns(std::array<TColumnPattern, 7>& patterns) const {
  FillPatterns(kBassPatterns, kBassSharpSteps, patterns);
}

std::array<int, 7> BassSharpSignatureRecognizer::GetSteps() const { return kBassSharpSteps; }

// Each sharp is tested where it should not reach: the first, on step 2, ends at step 5, above the
// space at 7; the second, on step 5, begins at step 2, below the space at 1. The second test
// leaves out the stem columns and is stricter.
bool BassSharpSignatureRecognizer::ConfirmPair(const CLocStave& stave, const TStemPair& first,
                                               const TStemPair& second) const {
  return GapIsLight(stave, first, 7, 600, 0) && GapIsLight(stave, second, 1, 500, 2);
}
