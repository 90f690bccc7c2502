// The clean-up after the second signs pass: what that pass found is set
// against what the stems already carry. Dots lying on rests or taken for
// articulation marks, accidentals that are really key-signature signs,
// marks lying on other symbols, marks claimed by two stems and marks
// between two staves are each given to one owner.

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocRectUtils.h"

namespace {

// These numbers serve both as bit positions in a stem's articulations and as indexes into its
// articulationRects.
constexpr int kDotMarkA = 10;
constexpr int kDotMarkB = 11;

bool CarriesMark(const CLocStem& stem, int n) { return ((stem.articulations >> n) & 1u) != 0; }

// Clears the bit and leaves the rectangle in articulationRects as it was, so a rectangle means
// something only while CarriesMark holds for its number.
void DropMark(CLocStem& stem, int n) { stem.articulations &= ~(1u << n); }

// The rest kind as the manager's low four bits hold it, read signed.
int LowRestKind(int kind) { return ((kind & 0xF) ^ 8) - 8; }

// Centres as the dot rules take them: (width + 2 left - 1) / 2.
POINT DotRuleCentre(const RECT& r) {
  // This comes to (left + right - 1) / 2, the middle of the pixels when right is exclusive: 10 to
  // 14 gives 11, where MidX gives 12.
  return POINT{(r.right - r.left + 2 * r.left - 1) / 2, (r.bottom - r.top + 2 * r.top - 1) / 2};
}

int SquaredDistance(const POINT& a, const POINT& b) {
  const int dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

bool OverlapHalfOpen(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Whether two stems stand over each other's columns.
bool StemsShareColumns(const RECT& a, const RECT& b) {
  // The test depends on the order of its arguments at a shared edge: a at 10 to 20 and b at 20 to
  // 30 count as sharing, because a.right lies inside b, but with the two swapped they do not.
  const auto inside = [](int x, const RECT& r) { return x >= r.left && x < r.right; };
  return inside(a.left, b) || inside(a.right, b) || inside(b.left, a);
}

int MidX(const RECT& r) { return (r.left + r.right) / 2; }
int MidY(const RECT& r) { return (r.top + r.bottom) / 2; }

}  // namespace

// r is both question and answer: on a hit it is overwritten with the rest's rectangle, otherwise
// it stays as given. A caller that still needs its own rectangle has to pass a copy.
bool CLocPage::FindKind5RestOver(RECT& r) const {
  for (int i = 0; i < rests.GetCount(); ++i) {
    const CLocMgrRest::TRestData& rest = rests.GetRest(i);
    if (LowRestKind(rest.kind) != 5 || !WinRectsMeet(rest.rect, r)) continue;
    r = rest.rect;
    return true;
  }
  return false;
}

// The stem cursor carries on from one rest to the next within a stave and never steps back. This
// relies on a stave's rests standing together and running from right to left, as InsertStemSorted
// orders the stems.
void CLocPage::RemoveDotsUnderRests() {
  try {
    int stave = -1;
    int stem = 0;
    for (int i = 0; i < rests.GetCount(); ++i) {
      const CLocMgrRest::TRestData& rest = rests.GetRest(i);
      const int kind = LowRestKind(rest.kind);
      if (kind != 5 && kind != 6) continue;
      if (rest.stave != stave) {
        stave = rest.stave;
        stem = 0;
      }
      CLocStave* owner = GetStave(stave);
      if (!owner) continue;
      const int a = owner->GetParams().GetStaveHeight() / 2;
      for (; stem < owner->GetStemCount(); ++stem) {
        CLocStem& s = *owner->GetStem(stem);
        // With a stave height of 40 and a rest starting at 300, stems whose heads end at 280 to
        // 299 have their dots reduced. Those ending further right are passed over, and the first
        // one ending before 280 stops the walk for this rest.
        if (s.headsRect.right < rest.rect.left - a) break;
        if (s.headsRect.right < rest.rect.left) s.ReduceDotsUnder(rest.rect);
      }
    }
  } catch (const CLocExc& fault) {
    NoteFault(fault.GetText());
  }
}

// Weighs each stem's mark 10 or 11 against the single dots of heads on the same stave and its
// neighbours, the stem's own heads included. Whichever reading lies closer to its head wins:
// either the mark goes or the dot is reduced.
void CLocPage::ResolveDotMarks() {
  const int count = GetStaveCount();
  for (int a = 0; a < count; ++a) {
    CLocStave& own = *GetStave(a);
    for (int j = 0; j < own.GetStemCount(); ++j) {
      CLocStem& r = *own.GetStem(j);
      if (!CarriesMark(r, kDotMarkA) && !CarriesMark(r, kDotMarkB)) continue;
      const RECT X = r.articulationRects[CarriesMark(r, kDotMarkA) ? kDotMarkA : kDotMarkB];
      const POINT markCentre = DotRuleCentre(X);
      // A stem without heads keeps INT_MAX here, so nearly any overlapping dot beats its mark.
      int C = INT_MAX;
      for (int t = 0; t < std::min(r.noteCount, CLocStem::kMaxNotes); ++t) {
        C = std::min(C, SquaredDistance(markCentre, DotRuleCentre(r.GetNote(t)->rect)));
      }
      bool lost = false;
      for (int b = std::max(a - 1, 0); b <= a + 1 && b < count && !lost; ++b) {
        CLocStave& near = *GetStave(b);
        for (int k = 0; k < near.GetStemCount() && !lost; ++k) {
          CLocStem& h = *near.GetStem(k);
          for (int t = 0; t < std::min(h.noteCount, CLocStem::kMaxNotes); ++t) {
            const CLocNote& head = *h.GetNote(t);
            if (head.dotCount != 1 || !OverlapHalfOpen(head.dotsRect, X)) continue;
            // Both sides are squared: a mark 10 pixels from its nearest head gives 100, so a dot 8
            // pixels from its own head (64) wins. At equal distance the mark stays and the dots
            // are reduced.
            if (SquaredDistance(DotRuleCentre(head.rect), DotRuleCentre(head.dotsRect)) < C) {
              // The dot belongs to its head; the mark was that dot seen again.
              DropMark(r, kDotMarkA);
              DropMark(r, kDotMarkB);
              lost = true;
              break;
            }
            h.ReduceDotsUnder(X);
          }
        }
      }
    }
  }
}

// Offers each key signature to the stems straddling its right edge. A nonzero toGo from
// ResolveKeySignatureOverlap ends the search and removes the signature; a signature whose stave is
// absent is kept.
void CLocPage::ResolveKeySignAccidentals() {
  try {
    for (int i = 0; i < keySigns.GetCount();) {
      const TKeySignRecord& key = keySigns.GetRecord(i);
      CLocStave* owner = GetStave(key.stave);
      int toGo = 0;
      for (int s = 0; owner && s < owner->GetStemCount() && !toGo; ++s) {
        CLocStem& stem = *owner->GetStem(s);
        // Stems come from right to left. For a key ending at 120, a stem at 125 to 150 is skipped,
        // one at 110 to 140 is examined, and one at 80 to 115 ends the walk.
        if (stem.bounds.right < key.rect.right) break;
        if (stem.bounds.left >= key.rect.right) continue;
        stem.ResolveKeySignatureOverlap(key.rect, key.flat, key.count + key.naturalCount, toGo);
      }
      if (toGo) {
        // The index stays put because the next record moves into this place. key refers to the
        // removed record and must not be read after this.
        keySigns.RemoveItem(i);
        continue;
      }
      ++i;
    }
  } catch (const CLocExc& fault) {
    NoteFault(fault.GetText());
  }
}

void CLocPage::CleanStemMarks() {
  // Each number is settled on its own bit, so their order does not affect the result. Marks 12 to
  // 15 are left to ResolveMarksBetweenStaves.
  static constexpr int kSharedOrder[] = {4, 5, 0, 1, 2, 3, 6, 7, 8, 9, 10, 11};
  const int count = GetStaveCount();
  for (int n = 0; n < count; ++n) {
    CLocStave& stave = *GetStave(n);
    for (int j = 0; j < stave.GetStemCount(); ++j) {
      CLocStem& stem = *stave.GetStem(j);
      if (stem.articulations == 0) continue;
      // Each query is given a copy: it writes the item it found into it.
      const auto copy = [&stem](int mark) { return stem.articulationRects[static_cast<size_t>(mark)]; };
      const auto onGuitar = [&](int mark) { RECT r = copy(mark); return FindGuitarItemOver(r); };
      const auto onBeam = [&](int mark) { RECT r = copy(mark); return FindBeamBoxOver(r, 0); };
      const auto onRest = [&](int mark) { RECT r = copy(mark); return FindKind5RestOver(r); };
      const auto onPedalOrDynamic = [&](int mark) { RECT r = copy(mark); return IsPedalOrDynamicOver(r); };
      // Marks 0, 1 and 2 are checked against other symbols before the sharing step, so a mark of
      // this stem dropped here can no longer take the same mark from a later stem.
      if (CarriesMark(stem, 1) && (onGuitar(1) || onBeam(1))) DropMark(stem, 1);
      if (CarriesMark(stem, 2) && onGuitar(2)) DropMark(stem, 2);
      if (CarriesMark(stem, 0) && onRest(0)) DropMark(stem, 0);
      for (int mark : kSharedOrder) ResolveSharedMark(n, j, mark);
      if (CarriesMark(stem, 7) && (onRest(7) || onPedalOrDynamic(7))) DropMark(stem, 7);
    }
  }
}

// Compares stem j with the stems after it in the list; earlier pairs were settled when the earlier
// stem had its turn. If stem j wins, it goes on to the next rival, so one mark can be taken from
// several stems.
void CLocPage::ResolveSharedMark(int staveNumber, int j, int n) {
  CLocStave& stave = *GetStave(staveNumber);
  CLocStem& first = *stave.GetStem(j);
  if (!CarriesMark(first, n)) return;
  for (int k = j + 1; k < stave.GetStemCount(); ++k) {
    CLocStem& later = *stave.GetStem(k);
    if (!StemsShareColumns(first.bounds, later.bounds)) return;
    if (!CarriesMark(later, n)) continue;
    const RECT& mine = first.articulationRects[static_cast<size_t>(n)];
    const RECT& theirs = later.articulationRects[static_cast<size_t>(n)];
    RECT common;
    if (!IntersectRect(common, mine, theirs)) continue;
    // Marks 0, 1 and the even numbers are measured upward from the stem's top, the other odd ones
    // downward from its bottom.
    const bool above = n < 2 || n % 2 == 0;
    const int dFirst = above ? first.bounds.top - mine.top : mine.bottom - first.bounds.bottom;
    const int dLater = above ? later.bounds.top - theirs.top : theirs.bottom - later.bounds.bottom;
    // With the first stem's top at 100, the later one's at 92 and both marks starting at 80, the
    // distances are 20 and 12, so the first stem loses its mark. A tie leaves it with the first.
    if (dLater < dFirst) {
      DropMark(first, n);
      return;
    }
    DropMark(later, n);
  }
}

void CLocPage::ResolveMarksBetweenStaves() {
  // Each pair holds the number a mark has below a stem, then the number the same ink has above a
  // stem of the next stave.
  static constexpr int kPairs[][2] = {{5, 4}, {7, 0}, {13, 12}, {15, 14}};
  const int count = GetStaveCount();
  for (int i = 0; i + 1 < count; ++i) {
    CLocStave& stave = *GetStave(i);
    for (int j = 0; j < stave.GetStemCount(); ++j) {
      CLocStem& q = *stave.GetStem(j);
      if (q.articulations == 0) continue;
      for (const auto& pair : kPairs) {
        if (!CarriesMark(q, pair[0])) continue;
        if (ClaimPartnerMark(q.articulationRects[static_cast<size_t>(pair[0])], pair[1], i + 1, q)) {
          DropMark(q, pair[0]);
        }
      }
    }
  }
}

// Returns true when q must give up its mark. False means that no partner was found, or that each
// overlapping partner examined was farther from its stem and has lost its mark here.
bool CLocPage::ClaimPartnerMark(const RECT& R, int u, int k, const CLocStem& q) {
  CLocStave& stave = *GetStave(k);
  const int w = stave.GetParams().GetAverage2();
  for (int i = 0; i < stave.GetStemCount(); ++i) {
    CLocStem& s = *stave.GetStem(i);
    if (std::abs(MidX(s.bounds) - MidX(R)) >= w || !CarriesMark(s, u)) continue;
    const RECT& P = s.articulationRects[static_cast<size_t>(u)];
    if (WinRectsMeet(R, P)) {
      const int m = std::abs(MidY(q.bounds) - MidY(R));
      const int h = std::abs(MidY(s.bounds) - MidY(P));
      // If R lies 40 from q's middle and P 29 from the middle of s, q loses; if P lies 49 away, s
      // loses and the search continues. Equal distances favour the next stave's stem.
      if (m >= h) return true;
      DropMark(s, u);
    }
    // As stems run from right to left, a partner mark more than 2 * w left of R ends the search.
    if (2 * w < MidX(R) - MidX(P)) break;
  }
  return false;
}
