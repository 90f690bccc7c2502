// The barlines' hand-over: the staves of each system the page builder holds,
// which the grouped strokes are checked against, then each barline split into
// the stave's measures with the kind detection found.

#include "recognition/symbols/LocMgrBarline.h"

#include <algorithm>
#include <vector>

#include "editing/undo/EditTransaction.h"
#include "notation/BarlineChunk.h"
#include "recognition/emission/ScoreCursor.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStave.h"

namespace {


void SetBarlineType(CScoreCursor& cursor, CBarlineChunk* barline, int type) {
  if (barline) barline->ChangeParam(cursor.GetTransaction(), 0, type);
}

}  // namespace

std::vector<TRowSpan> CLocMgrBarline::GetSystemRuns(const std::vector<int>& staves, CScoreCursor* cursor) const {
  std::vector<TRowSpan> runs;
  if (!cursor) return runs;
  constexpr int kSlot = 0;
  cursor->ResetSlot(kSlot);
  int j = 0;
  while (cursor->SetSystem(kSlot, CScoreCursor::kNext)) {
    const int first = j;
    bool all = true;
    while (cursor->SetStaff(kSlot, CScoreCursor::kNext)) {
      all = all && std::find(staves.begin(), staves.end(), j) != staves.end();
      ++j;
    }
    if (all && j > first) runs.emplace_back(first, j - 1);
  }
  return runs;
}

void CLocMgrBarline::EmitItem(int i, CScoreCursor* cursor, int slot) {
  const TBarlineData& item = GetBarline(i);
  if (item.skip != 0 || !cursor) return;
  const int height = GetPage() ? GetPage()->GetOrCreateStave(item.stave).GetParams().GetStaveHeight() : -1;
  CBarlineChunk* barline = cursor->SplitAtBarline(slot, item.rect.left, height);
  SetBarlineType(*cursor, barline, item.type);
  if (barline) m_itemBarlines.push_back(barline);
}

void CLocMgrBarline::EmitAll(CScoreCursor* cursor, int slot) {
  m_itemBarlines.clear();
  CLocMgr::EmitAll(cursor, slot);
  if (!cursor) return;
  cursor->ResetSlot(slot);
  size_t i = 0;
  int j = 0;
  while (cursor->SetSystem(slot, CScoreCursor::kNext)) {
    const int first = j;
    while (cursor->SetStaff(slot, CScoreCursor::kNext)) {
      // A barline is stored once for its system, from its first stave.
      for (; i < m_groups.size() && m_groups[i].key == j; ++i) {
        const TStaveEntry* entry = cursor->GetStaff(slot);
        if (j != first || !entry) continue;
        const TBarlineGroup& group = m_groups[i];
        CBarlineChunk* barline = cursor->SplitAtBarline(slot, GroupMiddle(group) - entry->left, -1);
        // The strokes of a double, final or repeat barline are headless
        // stems too: their group is the item's barline and must not turn
        // the kind that detection found back into a plain one.
        if (std::find(m_itemBarlines.begin(), m_itemBarlines.end(), barline) == m_itemBarlines.end()) {
          SetBarlineType(*cursor, barline, group.type);
        }
      }
      ++j;
    }
  }
}
