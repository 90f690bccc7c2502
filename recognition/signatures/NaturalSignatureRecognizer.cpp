// Naturals that cancel a key: every order of steps a key can take is tried,
// each natural found as a stem pair whose left stem reaches up and right
// stem down from the step.

#include <algorithm>
#include <cstdlib>

#include "recognition/signatures/SharpSignatureRecognizer.h"
#include "recognition/symbols/LocStave.h"

// Finds rows of cancelling naturals by the place and shape of their stems. Recognize walks the
// stave once for each step order in this table: FindFirstPair must find two neighbouring naturals
// at the order's first two steps, FindMore lengthens the row sign by sign, and the candidate goes
// into the caller's records. Several orders can match the same ink, so RemoveOverlaps runs last
// and thins out what this call added. Steps count down the stave, with lines even and spaces odd.
const std::array<std::array<int, 7>, 8> NaturalSignatureRecognizer::StepSequences{{
    {0, 3, -1, 2, 5, 1, 4},
    {4, 1, 5, 2, 6, 3, 7},
    {2, 5, 1, 4, 7, 3, 6},
    {6, 3, 7, 4, 8, 5, 10},
    {6, 2, 5, 1, 4, 0, 3},
    {3, 0, 4, 1, 5, 2, 6},
    {1, 4, 0, 3, 6, 2, 5},
    {5, 2, 6, 3, 7, 4, 8},
}};

// A one-sided pattern keeps every dark entry but asks for light on one side of the step only: side
// 0 keeps the light entries below it, side 1 those above. The side left out is where a
// neighbouring natural's ink may stand. For s = 4 the full pattern is dark at 3 and 5 and light at
// -1 and 9; side 0 drops the -1.
TColumnPattern NaturalSignatureRecognizer::BuildStemPattern(int s, int side, bool oneSided) {
  TColumnPattern full = ::BuildStemPattern(s);
  if (!oneSided) return full;
  TColumnPattern p;
  p.step = s;
  for (int i = 0; i < full.count; ++i) {
    const TColumnEntry& e = full.entries[static_cast<size_t>(i)];
    const bool wanted = e.dark != 0 || (side == 0 ? e.step >= s : e.step <= s);
    if (wanted) p.Add(e.step, e.weight, e.dark);
  }
  return p;
}

// Positive when a's widths are the more uneven. The spread is a plain sum of distances from the
// truncated mean, so it is a fair measure only between records of equal count: widths 10, 12 and
// 14 give 4.
int NaturalSignatureRecognizer::CompareWidthSpread(const TKeySigCandidate& a, const TKeySigCandidate& b) {
  const auto spread = [](const TKeySigCandidate& r) {
    const int n = std::clamp(r.count, 0, TKeySigCandidate::kMaxAccidentals);
    if (n == 0) return 0;
    int sum = 0;
    for (int i = 0; i < n; ++i) sum += r.rects[static_cast<size_t>(i)].width;
    const int mean = sum / n;
    int deviation = 0;
    for (int i = 0; i < n; ++i) deviation += std::abs(r.rects[static_cast<size_t>(i)].width - mean);
    return deviation;
  };
  return spread(a) - spread(b);
}

// Touches only records first to n - 1 and returns the new count. Of two that clash the one with
// more signs stays, then the one with the more even widths; on a full tie the earlier one stays.
int NaturalSignatureRecognizer::RemoveOverlaps(std::span<TKeySigCandidate> records, int first, int n) {
  const auto erase = [&](int i) {
    for (int j = i; j + 1 < n; ++j) records[static_cast<size_t>(j)] = records[static_cast<size_t>(j + 1)];
    --n;
  };
  for (int a = first; a < n;) {
    bool removedA = false;
    for (int b = a + 1; b < n;) {
      const TLocRect ra = records[static_cast<size_t>(a)].GetBoundingRect();
      const TLocRect rb = records[static_cast<size_t>(b)].GetBoundingRect();
      const int narrower = std::min(ra.width, rb.width);
      // Boxes clash from 150 thousandths of the narrower width: 6 shared columns of 40 clash, 5
      // give 125 and do not. The check on narrower must come before the division.
      if (!RectsOverlap(ra, rb) || narrower <= 0 || RectOverlapWidth(ra, rb) * 1000 / narrower <= 149) {
        ++b;
        continue;
      }
      const TKeySigCandidate& A = records[static_cast<size_t>(a)];
      const TKeySigCandidate& B = records[static_cast<size_t>(b)];
      if (A.count < B.count || (A.count == B.count && CompareWidthSpread(A, B) > 0)) {
        // The next record slides into slot a, so a must not advance; the newcomer is then compared
        // with the records after it.
        erase(a);
        removedA = true;
        break;
      }
      erase(b);
    }
    if (!removedA) ++a;
  }
  return n;
}

// Each of the four stems votes when its expected band holds at least as much ink as the same band
// moved one step up or down. Three votes are enough, so one stem spoilt by other ink does not
// reject the pair.
bool NaturalSignatureRecognizer::StemsCentred(const CLocStave& stave, const TStemPair& first,
                                              const TStemPair& second, int s1, int s2) const {
  const auto mid = [](const TStaffLines& l, int a, int b) { return (l.GetStepY(a) + l.GetStepY(b)) / 2; };
  int votes = 0;
  const std::array<std::pair<const TStemPair*, int>, 2> pairs{{{&first, s1}, {&second, s2}}};
  for (const auto& [pair, S] : pairs) {
    const TLocRect& l = pair->left;
    const TLocRect& r = pair->right;
    const TStaffLines ll = KeyStaveLinesAt(stave, l.left);
    const std::array<int, 3> left{InkOf(l.left, 3, mid(ll, S - 4, S - 3), ll.GetStepY(S + 2) + 1),
                                  InkOf(l.left, 3, mid(ll, S - 5, S - 4), ll.GetStepY(S + 1) + 1),
                                  InkOf(l.left, 3, mid(ll, S - 3, S - 2), ll.GetStepY(S + 3) + 1)};
    const TStaffLines rl = KeyStaveLinesAt(stave, r.left);
    const std::array<int, 3> right{InkOf(r.left, 3, rl.GetStepY(S - 2), mid(rl, S + 3, S + 4)),
                                   InkOf(r.left, 3, rl.GetStepY(S - 3), mid(rl, S + 2, S + 3)),
                                   InkOf(r.left, 3, rl.GetStepY(S - 1), mid(rl, S + 4, S + 5))};
    for (const auto& bands : {left, right}) votes += bands[0] >= bands[1] && bands[0] >= bands[2];
  }
  return votes >= 3;
}

// The box runs three and a half steps either way from s, with about a third of a space added at
// the sides. An empty rectangle means that the net did not see a natural.
TLocRect NaturalSignatureRecognizer::ConfirmNatural(const CLocStave& stave, const TStemPair& pair, int s) const {
  const TStaffLines lines = KeyStaveLinesAt(stave, (pair.left.left + pair.right.left + pair.right.width - 1) / 2);
  const int top = (lines.GetStepY(s - 4) + lines.GetStepY(s - 3)) / 2;
  const int bottom = (lines.GetStepY(s + 4) + lines.GetStepY(s + 3)) / 2;
  const int m = (SpacingOf(stave) + 1) / 3;
  const int left = std::min(pair.left.left, pair.right.left);
  const int rightEnd = std::max(pair.left.left + pair.left.width - 1, pair.right.left + pair.right.width - 1);
  const TLocRect box{left - m, top, 2 * m + rightEnd - left, bottom - top + 1};
  return NetSays(box, kNaturalNetClass) ? box : TLocRect{};
}

// Fills the record's first two boxes only on success and returns the last column of the second
// natural's left stem, from which FindMore goes on; -1 means that the stave holds no further pair.
int NaturalSignatureRecognizer::FindFirstPair(const CLocStave& stave, int x, TKeySigCandidate& record,
                                              const std::array<int, 7>& seq) const {
  const int s1 = seq[0], s2 = seq[1];
  const TColumnPattern a1 = BuildStemPattern(s1, 1, false);
  const TColumnPattern a2 = BuildStemPattern(s1, 0, true);
  const TColumnPattern b1 = BuildStemPattern(s2, 1, true);
  const TColumnPattern b2 = BuildStemPattern(s2, 0, false);
  const int sp = SpacingOf(stave);
  const int end = EndXOf(stave);
  int last = -1;
  for (;;) {
    // Centring can put a stem left of where the search began, so x might not have grown; this
    // forces it on and keeps the loop finite.
    if (last >= x) x = last + 2;
    last = x;
    const int width = end - x - 9;
    if (width <= 0) return -1;
    const TStemPair first = FindStemPair(stave, x, width, a1, a2);
    if (first.left.IsEmpty()) return -1;
    x = first.left.left + 1;
    if (first.right.IsEmpty()) continue;
    // A lower second natural must start after the first one's right stem. A higher one may tuck in
    // above that stem, so its search starts a fifth of a space after the left stem: 4 columns for
    // a spacing of 20.
    const int from = s1 < s2 ? first.right.left + first.right.width : first.left.left + (sp + 2) / 5;
    const int to = first.right.left + (2 * sp + 1) / 3;
    const TStemPair second = FindStemPair(stave, from, to - from, b1, b2);
    if (!second.Complete()) continue;
    if (s1 < s2 && RectsOverlap(first.right, second.left)) continue;
    if (!StemsCentred(stave, first, second, s1, s2)) continue;
    const TLocRect r1 = ConfirmNatural(stave, first, s1);
    if (r1.IsEmpty()) continue;
    const TLocRect r2 = ConfirmNatural(stave, second, s2);
    if (r2.IsEmpty()) continue;
    record.rects[0] = r1;
    record.rects[1] = r2;
    record.count = 2;
    return second.left.left + second.left.width - 1;
  }
}

// Adds the third to seventh natural and stops at the first miss, so a row never has a hole. Each
// search covers one space, starting two fifths of a space after the left stem of the natural
// before.
void NaturalSignatureRecognizer::FindMore(const CLocStave& stave, int x, const std::array<int, 7>& seq,
                                          TKeySigCandidate& record) const {
  const int sp = SpacingOf(stave);
  int left = x + (2 * sp + 2) / 5;
  for (int k = 3; k <= 7 && record.count < 7; ++k) {
    const int s = seq[static_cast<size_t>(k - 1)];
    // A natural above its predecessor may have the other's ink below its left stem, and one below
    // its successor may have ink above its right stem; the light entries there are dropped.
    const bool up = s < seq[static_cast<size_t>(k - 2)];
    const bool down = k < 7 && seq[static_cast<size_t>(k)] < s;
    const TStemPair pair = FindStemPair(stave, left, sp, BuildStemPattern(s, 1, up), BuildStemPattern(s, 0, down));
    if (!pair.Complete()) return;
    const TLocRect rect = ConfirmNatural(stave, pair, s);
    if (rect.IsEmpty()) return;
    left = pair.left.left + (2 * sp + 2) / 5;
    record.rects[static_cast<size_t>(record.count++)] = rect;
  }
}

int NaturalSignatureRecognizer::Recognize(CLocStave& stave, std::span<TKeySigCandidate> records, int n) {
  const int room = static_cast<int>(records.size());
  const int first = n;
  for (const std::array<int, 7>& seq : StepSequences) {
    TKeySigCandidate found;
    found.Init(stave.GetNumber(), 0, 2, 0);
    found.count = 2;
    int x = StartXOf(stave) + 10;
    int d = FindFirstPair(stave, x, found, seq);
    while (d != -1) {
      FindMore(stave, d, seq, found);
      const TLocRect& last = found.rects[static_cast<size_t>(found.count - 1)];
      // The search always moves on, whatever box the net was shown.
      const int next = std::max(last.left + last.width + 4, x + 1);
      x = next;
      // With the records full the search still runs on, but further candidates are lost.
      if (n < room) records[static_cast<size_t>(n++)] = found;
      found.Init(stave.GetNumber(), 0, 2, 0);
      found.count = 2;
      d = FindFirstPair(stave, next, found, seq);
    }
  }
  return RemoveOverlaps(records, first, n);
}
