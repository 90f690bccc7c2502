// The copies of stems shared with the stave above: a stem that reaches
// across the gap between two staves was copied into both, and only one copy
// may stay. Then the stems of a stave that collide with the stave above's
// stems lose to them.

#include <algorithm>
#include <string>

#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocRectUtils.h"

namespace {

constexpr unsigned kCopyLowMarkBits = 0x100 | 0x200;
// A stave's split flags: the left part of a split system, and its last
// stave.
constexpr int32_t kCopySplitLeft = kSplitLeft;
constexpr int32_t kCopySplitLeftLast = kSplitLeftLast;

// One stave as the copies see it: its lines' top and bottom at a column.
struct TCopyStave {
  int number = 0;
  CLocStave* stave = nullptr;
  const TStaveRecord* lines = nullptr;
  int height = 0;
  double slope = 0;

  int TopAt(int x) const { return lines->samples[0].y[0] + static_cast<int>((x - lines->samples[0].x) * slope); }
  int BottomAt(int x) const { return TopAt(x) + height; }
  CStaveParams* Params() const { return &stave->GetParams(); }
};

bool CopyStaveOf(CLocPage& page, int n, TCopyStave& out) {
  CLocStave* stave = page.GetStave(n);
  if (!stave || !stave->GetParams().GetStaveRecord()) return false;
  out.number = n;
  out.stave = stave;
  out.lines = stave->GetParams().GetStaveRecord();
  out.height = stave->GetParams().GetStaveHeight();
  out.slope = stave->GetParams().GetSlope();
  return true;
}

// The stave above stave i whose stems may be copies of stave i's: -1 when
// there is none.
int CopyStaveAbove(CLocPage& page, int i) {
  const auto record = [&page](int n) { return page.GetStave(n)->GetParams().GetStaveRecord(); };
  if (!record(i)) return -1;
  int n = i - 1;
  if (record(i)->ossiaMark != 0) {
    while (n >= 0 && record(n) && record(n)->ossiaMark != 0) --n;
  }
  if (n < 0 || !record(n)) return -1;
  if (record(n)->splitFlags & kCopySplitLeftLast) {
    while (n >= 0 && record(n) && (record(n)->splitFlags & kCopySplitLeft)) --n;
  }
  return n >= 0 && record(n) ? n : -1;
}

bool CopyRectsMeet(const RECT& a, const RECT& b) {
  RECT common;
  return IntersectRect(common, a, b);
}

// Where the heads of a stem whose box lies wholly in the gap belong; S is
// the upper stave's bottom and M the lower stave's top at the stem, V the
// heads' centre row. True when o (the lower stave's copy) is to go.
bool GapCopyGoes(const CLocStem& o, const CLocStem& a, int S, int M, int V, int hG) {
  const int gap = M - S;
  const int q = gap / 4;
  if (V < S + q) return true;
  if (V >= M - q) return false;
  if (o.rowCount < 1) return a.rowCount >= 1 || V <= (M + S + 1) / 2;
  if (a.rowCount < 1) return false;

  const RECT& ho = o.rowSpan;
  const RECT& ha = a.rowSpan;
  const int unionTop = std::min(ho.top, ha.top);
  const int unionBottom = std::max(ho.bottom, ha.bottom);
  const int half = hG / 2;
  if (unionBottom < M - half) return true;
  if (unionTop > S + half) return false;
  if (M - ho.bottom <= ha.top - half / 2 - S) return false;
  if (ha.top - S <= M - half / 2 - ho.bottom) return true;
  const int f = (gap + 1) / 2;
  if (o.stemRect.bottom < S + f) return true;
  if (o.stemRect.top > M - f) return false;
  const int e = half / 4;
  const int middle = (M + S + 1) / 2;
  if (ho.bottom > ha.bottom + e && V > middle) return false;
  if (ha.top < ho.top - e && V < middle) return true;
  if (o.rowCount == 1) {
    if (a.rowCount == 1) return o.headsRect.top - S < M - o.headsRect.bottom;
    return true;
  }
  if (a.rowCount == 1) return false;
  const int pitchO = (ho.bottom - ho.top) / (o.rowCount - 1);
  const int pitchA = (ha.bottom - ha.top) / (a.rowCount - 1);
  return pitchO >= pitchA;
}

// Of copy o in stave g and copy a in stave j (above it): true when o goes.
bool LowerCopyGoes(CLocStem& o, CLocStem& a, const TCopyStave& g, const TCopyStave& j, int S, int M, int V) {
  CStaveParams* params = g.Params();
  if ((o.articulations & kCopyLowMarkBits) && a.rowCount > 0) o.ClearArticulationsIn(a.rowSpan, params);
  if ((a.articulations & kCopyLowMarkBits) && o.rowCount > 0) a.ClearArticulationsIn(o.rowSpan, params);
  const int x = (o.bounds.left + o.bounds.right) / 2;
  const int up = j.BottomAt(x) - o.bounds.top;
  const int down = o.bounds.bottom - g.TopAt(x);
  if (up > 0 || down > 0) return up >= down;
  return GapCopyGoes(o, a, S, M, V, g.height);
}

}  // namespace

void CLocPage::ResolveStemCopiesAbove() {
  const int count = GetStaveCount();
  for (int i = 1; i < count; ++i) {
    try {
      TCopyStave g, j;
      const int above = CopyStaveAbove(*this, i);
      if (above < 0 || !CopyStaveOf(*this, i, g) || !CopyStaveOf(*this, above, j)) continue;

      // The copies.
      int k = 0;
      for (int o = 0; o < g.stave->GetStemCount();) {
        CLocStem& stemO = *g.stave->GetStem(o);
        if (stemO.shared == 0) {
          ++o;
          continue;
        }
        k = std::max(k - 1, 0);
        const int R = stemO.stemRect.left;
        const int S = j.BottomAt(R);
        const int M = g.TopAt(R);
        const int V = (stemO.headsRect.top + stemO.headsRect.bottom) / 2;
        bool removedO = false;
        for (; k < j.stave->GetStemCount(); ++k) {
          CLocStem& stemA = *j.stave->GetStem(k);
          if (stemA.stemRect.right < R) break;
          if (stemA.shared == 0 || !CopyRectsMeet(stemA.stemRect, stemO.stemRect)) continue;
          if (LowerCopyGoes(stemO, stemA, g, j, S, M, V)) {
            stemA.AssignStepsFromNeighbour(stemO, g.Params(), 0);
            RemoveStem(i, o);
            removedO = true;
          } else {
            stemO.AssignStepsFromNeighbour(stemA, j.Params(), 1);
            RemoveStem(above, k);
          }
          break;
        }
        if (!removedO) ++o;
      }

      // The collisions.
      k = 0;
      for (int q = 0; q < g.stave->GetStemCount();) {
        k = std::max(k - 2, 0);
        bool removedQ = false;
        while (k < j.stave->GetStemCount()) {
          CLocStem& stemQ = *g.stave->GetStem(q);
          CLocStem& stemP = *j.stave->GetStem(k);
          if (stemP.bounds.right < stemQ.bounds.left) break;
          int loser = 0;
          if (stemQ.ResolveAccidentalCut(stemP, loser, g.Params()) == 1) {
            if (loser == 1) {
              RemoveStem(i, q);
              removedQ = true;
              break;
            }
            RemoveStem(above, k);
            continue;
          }
          if (CopyRectsMeet(stemQ.headsRect, stemP.headsRect) || CopyRectsMeet(stemQ.stemRect, stemP.headsRect) ||
              CopyRectsMeet(stemQ.headsRect, stemP.stemRect)) {
            RemoveStem(i, q);
            removedQ = true;
            break;
          }
          ++k;
        }
        if (!removedQ) ++q;
      }
    } catch (const CLocExc& fault) {
      // The copies left unresolved would be emitted twice.
      NoteFault("staves " + std::to_string(i - 1) + " and " + std::to_string(i) + ": " + fault.GetText());
      return;
    }
  }
}
