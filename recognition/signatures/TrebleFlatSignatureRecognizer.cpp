// Treble flat keys: every stroke that could be a first flat's stem starts a
// chain, each later flat's stem searched among the strokes just right of
// the previous one under the conditions of its place in the key.

#include <algorithm>

#include "recognition/signatures/KeySignatureRecognizer.h"
#include "recognition/symbols/LocStave.h"

namespace {

bool T0(const CLocStave& stave, const TLocRect& r, int s) { return StrokeCoversStep(stave, r, s); }
bool T1(const CLocStave& stave, const TLocRect& r, int s) { return StepWithinStroke(stave, r, s); }

// The stem conditions of flats 2 to 7 (P the candidate, Q the previous
// flat's stroke).
bool TrebleFlatStemHolds(const CLocStave& stave, int k, const TLocRect& P, const TLocRect& Q, int sp) {
  const bool near = P.left <= Q.left + sp + 1;
  switch (k) {
    case 2:
      return (near || (!T1(stave, P, 3) && !T0(stave, P, 5))) && T0(stave, P, -1) && T0(stave, P, 1) &&
             !T0(stave, P, 7);
    case 3:
      return !T1(stave, P, -1) && !T1(stave, P, 7);
    case 4:
      return (near || !T0(stave, P, 5)) && T0(stave, P, -1) && !T0(stave, P, 7);
    case 5:
      return !(!near && T0(stave, P, 1)) && !T1(stave, P, -1) && !T1(stave, P, 9);
    case 6:
      return !(!near && T1(stave, P, 5)) && !T1(stave, P, 9);
    case 7:
      return !T0(stave, P, 1) && !T1(stave, P, 9);
    default:
      return false;
  }
}

}  // namespace

int TrebleFlatSignatureRecognizer::FollowFlat(const CLocStave& stave, const std::vector<TLocRect>& strokes, int from,
                                              int k, int twoBack, TLocRect& rect) const {
  const int sp = SpacingOf(stave);
  const TLocRect& Q = strokes[static_cast<size_t>(from)];
  const int steps = Steps()[static_cast<size_t>(k - 1)];
  for (size_t j = static_cast<size_t>(from) + 1; j < strokes.size(); ++j) {
    const TLocRect& P = strokes[j];
    if (P.left >= Q.left + 2 * sp || P.left + P.width <= Q.left) break;
    const bool inRange = twoBack < 0 || RectOverlapHeight(P, strokes[static_cast<size_t>(twoBack)]) > 0;
    if (inRange && TrebleFlatStemHolds(stave, k, P, Q, sp)) {
      rect = ConfirmFlat(stave, steps, P, k % 2 == 1);
      if (!rect.IsEmpty()) return static_cast<int>(j);
    }
    if (RectOverlapHeight(P, Q) > 0) break;
  }
  return -1;
}

int TrebleFlatSignatureRecognizer::Recognize(CLocStave& stave, std::span<TKeySigCandidate> records, int n) {
  const int room = static_cast<int>(records.size());
  const std::vector<TLocRect> strokes = StrokesLeftToRight(stave);
  const int count = static_cast<int>(strokes.size());
  // The last stroke of the left-to-right order is the stave list's first,
  // which never starts a key.
  for (int c = 0; c + 1 < count; ++c) {
    const TLocRect& S = strokes[static_cast<size_t>(c)];
    if (T0(stave, S, -1) || !T0(stave, S, 1) || !T0(stave, S, 3) || !T0(stave, S, 5) || T0(stave, S, 7)) continue;
    const TLocRect first = ConfirmFlat(stave, Steps()[0], S, true);
    if (first.IsEmpty()) continue;
    TLocRect rect;
    int previous = FollowFlat(stave, strokes, c, 2, -1, rect);
    if (previous < 0) continue;
    TKeySigCandidate found;
    found.Init(stave.GetNumber(), 0, 1, 0);
    found.rects[0] = first;
    found.rects[1] = rect;
    found.count = 2;
    int twoBack = c;
    for (int k = 3; k <= 7; ++k) {
      const int next = FollowFlat(stave, strokes, previous, k, twoBack, rect);
      if (next < 0) break;
      found.rects[static_cast<size_t>(k - 1)] = rect;
      found.count = k;
      twoBack = previous;
      previous = next;
    }
    if (n >= room) break;
    records[static_cast<size_t>(n++)] = found;
  }
  return n;
}
