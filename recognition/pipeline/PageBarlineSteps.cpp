/*
 * Barlines reach the localiser page's barline manager by two routes here. MakeSystemBarlines turns
 * the page builder's systems into views and gives the system barlines stage a callback that adds
 * each barline it is handed, with that barline's own style. HandOverBarlines walks the stave and
 * gap tables itself and adds their entries directly; it needs the localiser page to exist, while
 * the first route leaves its callback empty without one.
 */
#include "recognition/pipeline/PageBarlineSteps.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "recognition/emission/ScoreCursor.h"
#include "recognition/emission/StaveGroup.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocMgrBarline.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/systems/SystemBarlines.h"

namespace {

// The walk slot of the page builder the system barlines' systems are read
// with.
constexpr int kWalkSlot = 0;

// The page builder's systems as the system barlines walk them: each stave of
// the table with the place the builder gave it, and the system's box.
std::vector<TSystemView> SystemsOfBuilder(CScoreCursor& builder, const TStaveTable& table) {
  std::vector<TSystemView> systems;
  // The slot must stand on a system before its staves can be walked; a false answer from either
  // setter ends that walk.
  for (int32_t n = 0; builder.SetSystem(kWalkSlot, n); ++n) {
    const TStaveGroup* group = builder.GetSystem(kWalkSlot);
    TSystemView view;
    view.top = group->top;
    view.bottom = group->bottom;
    view.right = group->right;
    for (int32_t s = 0; builder.SetStaff(kWalkSlot, s); ++s) {
      const TStaveEntry* entry = builder.GetStaff(kWalkSlot);
      // A skipped stave adds to none of the three lists, so staves, x and y keep matching indices.
      if (entry->staveIndex < 0 || entry->staveIndex >= table.count) continue;
      view.staves.push_back(entry->staveIndex);
      view.x.push_back(entry->left);
      view.y.push_back(entry->top);
    }
    if (!view.staves.empty()) systems.push_back(std::move(view));
  }
  builder.ResetSlot(kWalkSlot);
  return systems;
}

}  // namespace

CSystemBarlines CPageBarlineSteps::MakeSystemBarlines() {
  std::vector<TSystemView> systems;
  CScoreCursor* builder = m_page.builder;
  if (builder && builder->GetSystemCount() > 0 && m_page.staveTable) {
    systems = SystemsOfBuilder(*builder, *m_page.staveTable);
  }
  BarlineHandOver handOver;
  if (m_page.locPage) {
    CLocMgrBarline* manager = &m_page.locPage->GetBarlineManager();
    // The callback holds a bare pointer to the manager, so it may run only while the localiser
    // page lives.
    handOver = [manager](int stave, const RECT& rect, int32_t style) { manager->AddBarline(stave, rect, 0, style); };
  }
  return CSystemBarlines(m_page, std::move(systems), std::move(handOver));
}

void CPageBarlineSteps::HandOverBarlines(const TStaveTable& staves, const TBarlineTable& staveBarlines,
                                         const TBarlineTable& gapBarlines) {
  CLocMgrBarline& manager = m_page.locPage->GetBarlineManager();
  const int reach = 2 * m_page.unit;
  // The three tables are paired by stave index, so the shortest sets the limit.
  const int count = std::min<int>({staves.count, static_cast<int>(staveBarlines.size()),
                                   static_cast<int>(gapBarlines.size())});
  for (int j = 0; j < count; ++j) {
    const TBarlineRow& row = staveBarlines[static_cast<size_t>(j)];
    const TBarlineRow& gaps = gapBarlines[static_cast<size_t>(j)];
    for (int a = 1; a <= row.Last(); ++a) {
      const TBarlineEntry& barline = row.entries[a];
      manager.AddBarline(j, RECT{barline.x0, barline.y0, barline.x1, barline.y1}, 1, 1);
      // A gap piece may join each stave barline near it.
      for (int b = 1; b <= gaps.Last(); ++b) {
        const TBarlineEntry& piece = gaps.entries[b];
        // Stopping here relies on the gap pieces being in ascending x0. With a unit of 10 the
        // reach is 20: a barline at 500 takes pieces from 480 to 520, and one at 521 ends the
        // search.
        if (piece.x0 > barline.x0 + reach) break;
        if (std::abs(piece.x0 - barline.x0) <= reach) manager.AddBarline(j, RECT{piece.x0, piece.y0, piece.x1, piece.y1}, 1, 1);
      }
    }
  }
}
