// The hand-over of the long marks to the page's score builder. Arcs go in
// two sweeps: first every arc that can join two heads as a tie, then the
// rest, now allowed to be slurs unless ties lie both above and below them.

#include <algorithm>

#include "recognition/longmarks/LocLongMarks.h"
#include "recognition/page/LocRect.h"
#include "recognition/emission/ScoreCursor.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocRectUtils.h"
#include "score/model/ArcRecord.h"

namespace {

// The builder's store mode while arcs and tuplets go in.
constexpr uint32_t kArcStoreBits = 0x130bf58;
constexpr uint32_t kArcStoreMode = 0x10;

// The boxes of arcs include their last column and row: left 10 and right 19 become 10 and 20, ten
// columns wide.
RECT Exclusive(const RECT& r) { return RECT{r.left, r.top, r.right + 1, r.bottom + 1}; }

int64_t RectArea(const RECT& r) { return int64_t{r.right - r.left} * (r.bottom - r.top); }

TLocRect LocBox(const RECT& r) { return RectToOriginSize(r.left, r.top, r.right + 1, r.bottom + 1); }

}  // namespace

// The whole box must lie within the tuplet's rectangle widened by 10 on every side; incomplete
// tuplets don't count.
bool CLocLongMarks::IsInsideTuplet(const RECT& box) const {
  return std::any_of(m_tuplets.begin(), m_tuplets.end(), [&](const auto& t) {
    return t->IsComplete() && box.left >= t->rect.left - 10 && box.top >= t->rect.top - 10 &&
           box.right <= t->rect.right + 10 && box.bottom <= t->rect.bottom + 10;
  });
}

// A hairpin gives way to another of its kind that is no smaller, when their common part is at
// least half of each. With areas 1000 and 1200 sharing 600, the smaller is weaker and the larger
// stays.
bool CLocLongMarks::IsWeakerHairpin(size_t i) const {
  const CArcheInfo& arc = *m_arcs.at(i);
  if (!arc.IsHairpin()) return false;
  const RECT mine = Exclusive(arc.base);
  const int64_t area = RectArea(mine);
  for (size_t j = 0; j < m_arcs.size(); ++j) {
    const CArcheInfo& other = *m_arcs[j];
    if (j == i || other.kind != arc.kind) continue;
    const RECT theirs = Exclusive(other.base);
    RECT common{};
    if (!IntersectWinRects(common, mine, theirs)) continue;
    const int64_t shared = RectArea(common);
    if (2 * shared >= area && 2 * shared >= RectArea(theirs) && RectArea(theirs) >= area) return true;
  }
  return false;
}

std::vector<TArcRecord> CLocLongMarks::CollectOverlappingArcs(const CArcheInfo& arc) const {
  std::vector<TArcRecord> overlapping;
  const TLocRect box = LocBox(arc.box);
  // The width is the divisor below, so an empty box must leave here.
  if (box.width <= 0 || m_arcs.empty()) return overlapping;
  for (const auto& other : m_arcs) {
    if (other.get() == &arc || other->stave != arc.stave) continue;
    // The share is measured against this arc's width alone, so the relation can hold one way only:
    // an overlap of 100 is 500 thousandths of a width of 200 and counts, but only 333 of a width
    // of 300.
    if (int64_t{RectOverlapWidth(box, LocBox(other->box))} * 1000 / box.width > 499) {
      overlapping.push_back(other->ToRecord());
    }
  }
  return overlapping;
}

void CLocLongMarks::EmitAll(CScoreCursor* cursor, int slot) {
  if (!cursor) return;
  const uint32_t saved = cursor->ModifyStoreMode(kArcStoreBits, kArcStoreMode) & kArcStoreBits;
  const size_t n = m_arcs.size();
  const auto passes = [&](size_t i) {
    const RECT box = Exclusive(m_arcs[i]->box);
    return !IsInsideTuplet(m_arcs[i]->box) && !m_page->IsInStemOrFermataArea(box) && !IsWeakerHairpin(i);
  };
  for (size_t i = 0; i < n; ++i) {
    // With slurs not allowed, an arc the builder refuses keeps stored at 0 and comes up again in
    // the second sweep. Hairpins are settled here, since Store marks them stored at once.
    if (passes(i)) m_arcs[i]->Store(cursor, slot, false, CollectOverlappingArcs(*m_arcs[i]));
  }
  for (size_t i = 0; i < n; ++i) {
    CArcheInfo& arc = *m_arcs[i];
    if (arc.stored || m_page->TouchesLongPedal(Exclusive(arc.box))) continue;
    bool above = false, below = false;
    for (const auto& tie : m_arcs) {
      // This relies on the first sweep having finished, as Store writes the builder's code back
      // into kind. Only ties on the same stave that share some horizontal stretch with the arc
      // matter. The arc may meet itself here, but the strict comparisons below keep it from
      // counting as above or below itself.
      if (tie->kind != kArcTie || tie->stave != arc.stave || tie->box.left > arc.box.right ||
          arc.box.left > tie->box.right) {
        continue;
      }
      above = above || tie->base.top < arc.base.top;
      below = below || tie->base.bottom > arc.base.bottom;
      if (above && below) break;
    }
    if (passes(i)) arc.Store(cursor, slot, !(above && below), CollectOverlappingArcs(arc));
  }
  for (int kind : {CTuplet::kBracket, CTuplet::kBeam, CTuplet::kArc}) EmitTuplets(cursor, slot, kind);
  // The saved bits go back before the endings are stored, so the arc mode covers arcs and tuplets
  // only.
  cursor->ModifyStoreMode(kArcStoreMode, saved);
  for (const auto& ending : m_endings) {
    cursor->SelectStave(slot, ending->stave);
    RECT over = ending->rect;
    if (m_page->FindGuitarItemOver(over)) continue;
    RECT rect = ending->rect;
    cursor->StoreEnding(slot, rect, ending->leftHook, ending->rightHook, ending->passMask);
  }
}
