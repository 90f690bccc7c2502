// The page builder's lookups: the system and measure at a place of the page,
// and the split of a system at a barline.

#include <algorithm>

#include "editing/undo/DirectTransaction.h"
#include "notation/BarlineChunk.h"
#include "recognition/emission/ScoreCursor.h"
#include "score/chunks/MeasureChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

// Resolves places on the page to model objects by walking the chain of systems. A stave group
// starts as one system listed in m_pageSystems, and each split at a barline links another system
// behind it that is not listed. A group's run of columns therefore ends where the next system is
// listed or there is none, which is the test made here. The x lookups add up widths along that
// run, so a split must keep the widths' sum and the order of the chain.
bool CScoreCursor::NextIsPageSystem(const CSystem* system) const {
  const CSystem* next = system ? system->GetNextSystem() : nullptr;
  return !next || std::find(m_pageSystems.begin(), m_pageSystems.end(), next) != m_pageSystems.end();
}

// x is in layout units from the group's left end. With columns 1000, 800 and 900 wide, x = 2000
// passes the first two and gives the third with inside = 200. An x beyond the end stays in the
// last column with inside past its width, and a negative x gives the first column with a negative
// inside. On a null return inside is left untouched.
CSystem* CScoreCursor::FindSystemAtX(int slot, int32_t x, int32_t& inside) const {
  if (!IsSlot(slot)) return nullptr;
  const int32_t group = m_slots[slot].system;
  if (group < 0 || group >= static_cast<int32_t>(m_pageSystems.size())) return nullptr;
  CSystem* system = m_pageSystems[static_cast<size_t>(group)];
  int32_t start = 0;
  while (x >= start + system->GetWidth() && !NextIsPageSystem(system)) {
    start += system->GetWidth();
    system = system->GetNextSystem();
  }
  inside = x - start;
  return system;
}

CMeasure* CScoreCursor::FindChunkAtX(int slot, int32_t x, int32_t& inside) const {
  const TStaveGroup* group = GetSystem(slot);
  if (!group || m_slots[slot].stave < 0) return nullptr;
  const CSystem* system = FindSystemAtX(slot, x - ToLayout(group->left), inside);
  // The stave number is a rank among the measures in use, not a staff index.
  return InUseMeasure(system, m_slots[slot].stave);
}

CMeasure* CScoreCursor::GetSlotMeasure(int slot) const {
  if (!GetStaff(slot) || m_slots[slot].system >= static_cast<int32_t>(m_pageSystems.size())) return nullptr;
  return InUseMeasure(m_pageSystems[static_cast<size_t>(m_slots[slot].system)], m_slots[slot].stave);
}

CStaff* CScoreCursor::GetSlotStaff(int slot) const {
  const CMeasure* measure = GetSlotMeasure(slot);
  return measure ? measure->GetStaff() : nullptr;
}

void CScoreCursor::CollectStaffChunks(std::vector<CMeasureChunk*>& list, int slot) const {
  const CMeasure* first = GetSlotMeasure(slot);
  const CStaff* staff = first ? first->GetStaff() : nullptr;
  for (const CSystem* system = first ? first->GetSystem() : nullptr; system; system = system->GetNextSystem()) {
    for (int32_t k = 0; k < system->GetMeasureCount(); ++k) {
      const CMeasure* measure = system->GetMeasure(k);
      // Columns are matched by staff, so the list holds one staff's chunks in column order,
      // appended to what the caller already has.
      if (!measure || measure->GetStaff() != staff) continue;
      list.insert(list.end(), measure->GetChunks().begin(), measure->GetChunks().end());
    }
    if (NextIsPageSystem(system)) break;
  }
}

CBarlineChunk* CScoreCursor::SplitAtBarline(int slot, int32_t x, int32_t minimum) {
  const TStaveGroup* group = GetSystem(slot);
  if (!group || group->staves.empty() || !m_part) return nullptr;
  int32_t inside = 0;
  // x counts from the group's left end, as the barline passes hand it.
  CSystem* system = FindSystemAtX(slot, ToLayout(x), inside);
  if (!system) return nullptr;
  const TStaveEntry& first = *group->staves.front();
  // Half the first stave's height is the tolerance: a barline that close to either end is the
  // existing one, and no sliver of a column is made. A minimum other than -1 widens the tolerance,
  // but only at the right end of the group's last column.
  const int32_t near = ToLayout(first.bottom - first.top) / 2;
  const int32_t width = system->GetWidth();
  const int32_t rest = width - inside;
  if (inside < near) return system->GetLeftBarline();
  if (rest < near || (minimum != -1 && NextIsPageSystem(system) && rest < ToLayout(minimum))) {
    return system->GetRightBarline();
  }
  CSystemManager& grid = *m_part->GetGrid();
  // The new barline goes at the split; the system's right barline stays at
  // the right end, now the new system's.
  CSystem* split = grid.InsertSystem(DirectTransaction(), grid.IndexOfSystem(system) + 1, 1);
  if (!split) return nullptr;
  for (int32_t k = 0; k < system->GetMeasureCount(); ++k) {
    CMeasure* old = system->GetMeasure(k);
    CMeasure* taken = split->GetMeasure(k);
    if (!old || !taken) continue;
    for (int index : {CMeasure::kParamTopDistance, CMeasure::kParamBottomDistance, CMeasure::kParamLineDistance}) {
      taken->SetParam(index, old->GetParam(index));
    }
    taken->SetLineCount(old->GetLineCount());
    // The split measure is in use where the old one is.
    taken->SetVisibleDirect(old->IsVisible());
    TPageImageRect image = old->GetPageImageRect();
    if (image.HasRect() && width > 0) {
      // The image is cut in the same proportion as the width: left 100, right 500, width 2000 and
      // inside 500 give 100 + 400 * 500 / 2000 = 200. The 64-bit product keeps the multiplication
      // from overflowing.
      const int32_t cut = image.left + static_cast<int32_t>(int64_t{image.right - image.left} * inside / width);
      TPageImageRect right = image;
      right.left = cut;
      image.right = cut;
      old->SetPageImageRectDirect(image);
      taken->SetPageImageRectDirect(right);
    }
  }
  // The two widths add up to the old one, so the columns further right keep their x.
  split->SetWidth(rest);
  system->SetWidth(inside);
  return split->GetLeftBarline();
}
