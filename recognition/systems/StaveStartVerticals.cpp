/*
 * Gathers the stretches of vertical ink from startX on, in two calls that share the caller's
 * buffers and the zones kept in m_zones. PrepareStaveStart has to run first for the same stave: it
 * clears the buffers, sets the zones and looks for the tall strokes. TraceStaveStartVerticals then
 * measures these and copies results to out.
 */
#include "recognition/systems/StaveStartVerticals.h"

#include <algorithm>

#include "recognition/page/PageState.h"

void CStaveStartVerticals::PrepareStaveStart(const TStaveRefs& staves, int startX) {
  m_buffers->runs = TRunList();
  m_buffers->above = TRunList();
  m_buffers->below = TRunList();
  m_zones = TStaveZones();
  if (!staves.current) return;
  TStaffLines left;
  TStaffLines right;
  (void)CStaveZoneFinder(*m_page).ComputeStaveZones(staves, left, right, &m_zones);  // always 1
  // The zones begin where the system's music may begin.
  for (TRleRect* zone : {&m_zones.above, &m_zones.inside, &m_zones.below}) {
    // The clamp keeps left inside its zone; a startX past the right edge leaves a zone of no
    // width.
    zone->left = static_cast<int16_t>(std::clamp<int>(startX, zone->left, zone->right));
  }
  (void)CStaveRunLists(*m_page).FindTallStrokesAbove(staves, *m_buffers, &m_zones);  // always 1
}

void CStaveStartVerticals::TraceStaveStartVerticals(const TStaveRefs& staves, int startX, TRunList& out) {
  if (!staves.current) return;
  TRunList& runs = m_buffers->runs;
  const int measured = runs.End();
  (void)CStaveRunLists(*m_page).MeasureStrokeRuns(staves, *m_buffers, &m_zones);  // always 1
  // The copies the measurement appended are the stretches of ink found.
  for (int at = measured; at + 4 <= runs.End(); at += 4) {
    const int16_t* e = runs.Entry(at);
    if (e[0] < startX || out.End() + 4 > TRunList::kShortCapacity) continue;
    std::copy(e, e + 4, out.Entry(out.End()));
    out.values[0] = static_cast<int16_t>(out.End() + 4);
  }
}
