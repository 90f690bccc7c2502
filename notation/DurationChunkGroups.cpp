// The MIDI articulation groups a duration chunk owns.

#include <algorithm>
#include <vector>

#include "midi/MidiArticulationGroups.h"
#include "midi/MidiChordGroups.h"
#include "midi/MidiEventOrder.h"
#include "notation/DurationChunk.h"
#include "notation/StemChunk.h"
#include "score/model/TagCast.h"

// Null and already listed groups are ignored. A group listed twice would be deleted twice by
// RemoveAllArticulationGroups.
void CDurationChunk::AddArticulationGroup(CMidiArticulationGroup* group) {
  if (!group || std::find(m_articulationGroups.begin(), m_articulationGroups.end(), group) != m_articulationGroups.end()) {
    return;
  }
  m_articulationGroups.push_back(group);
  // Stable, so groups that neither go before the other stay in the order they were added.
  std::stable_sort(m_articulationGroups.begin(), m_articulationGroups.end(),
                   [](const CMidiArticulationGroup* a, const CMidiArticulationGroup* b) {
                     return MidiNoteGroupGoesBefore(a, b);
                   });
  group->SetChord(DynCast<CStemChunk>(this));
}

void CDurationChunk::RemoveArticulationGroup(CMidiArticulationGroup* group) {
  const auto found = std::find(m_articulationGroups.begin(), m_articulationGroups.end(), group);
  if (found == m_articulationGroups.end()) return;
  m_articulationGroups.erase(found);
  // A group bound to another chord meanwhile keeps that binding.
  if (group->GetChord() == this) group->SetChord(nullptr);
}

// Each group is unlisted and unbound before it is deleted, so the list does not hold a dead
// pointer.
void CDurationChunk::RemoveAllArticulationGroups() {
  while (!m_articulationGroups.empty()) {
    CMidiArticulationGroup* group = m_articulationGroups.front();
    RemoveArticulationGroup(group);
    delete group;
  }
}

void CDurationChunk::RefreshMidiTwins() {
  // Runs over a copy of the list, so a change to the list during SetChord cannot upset the loop.
  for (CMidiArticulationGroup* group : std::vector<CMidiArticulationGroup*>(m_articulationGroups)) {
    group->SetChord(DynCast<CStemChunk>(this));
  }
  if (m_fermataTwin) m_fermataTwin->UpdateMeasureLinks();
}
