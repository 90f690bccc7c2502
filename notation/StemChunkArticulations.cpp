// The articulation record of a chord: its undoable changes, the MIDI groups
// that play it and the palette's view of it.

#include <algorithm>
#include <memory>
#include <vector>

#include "editing/undo/ArticulationOperations.h"
#include "editing/undo/Change.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "midi/MidiArticulationGroups.h"
#include "midi/MidiBuilder.h"
#include "midi/MidiMeasure.h"
#include "notation/DynamicsChunkData.h"
#include "notation/LongTremoloChunkData.h"
#include "notation/NoteChunk.h"
#include "notation/TrillChunkData.h"
#include "notation/StemChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"

namespace {

}  // namespace

void CStemChunk::SetArticulations(const TArticulations& record) {
  m_articulations = record;
  // The old groups delete what they generated before the new ones apply.
  RemoveAllArticulationGroups();
  for (CMidiArticulationGroup* group : MakeArticulationGroups(record)) AddArticulationGroup(group);
  const CMeasure* measure = GetMeasure();
  CMidiMeasure* twin = measure ? measure->GetMidiMeasure() : nullptr;
  if (IsTwinSyncOn(twin)) {
    twin->SetModified(false);
    twin->FlushPendingUpdates(true);
  }
}

void CStemChunk::RefreshMidiTwins() {
  if (GetArticulationGroups().empty()) {
    for (CMidiArticulationGroup* group : MakeArticulationGroups(m_articulations)) AddArticulationGroup(group);
  }
  CDurationChunk::RefreshMidiTwins();
  // A head's note made after the chord joined its lines (a chord brought
  // back by an undo) is trilled and swelled like the others. A line takes
  // its notes again last, so the lines go in their staff's order: the
  // notes list them as a fresh build does, which decides the ornament.
  std::vector<CLongChunkData*> lines(m_trillLines.begin(), m_trillLines.end());
  lines.insert(lines.end(), m_dynamicsSpans.begin(), m_dynamicsSpans.end());
  if (m_tremolo) lines.push_back(m_tremolo);
  const CMeasure* measure = GetMeasure();
  if (const CStaff* staff = measure ? measure->GetStaff() : nullptr) {
    for (CLongChunkData* span : staff->GetSpans()) {
      const auto found = std::find(lines.begin(), lines.end(), span);
      if (found == lines.end()) continue;
      span->UpdateMidiTwin();
      lines.erase(found);
    }
  }
  for (CLongChunkData* line : lines) line->UpdateMidiTwin();
}

void CStemChunk::SilenceRemovedHead(CNoteBaseChunk* head) {
  const CMeasure* measure = GetMeasure();
  CMidiMeasure* twin = measure ? measure->GetMidiMeasure() : nullptr;
  if (!IsTwinSyncOn(twin)) {
    RemoveHeadTwin(head);
    return;
  }
  ForgetHeadTwin(head);
  RefreshMidiTwins();
  twin->SetModified(false);
  twin->FlushPendingUpdates(true);
}

CNoteChunk* CStemChunk::GetPrincipalHead() const {
  CNoteChunk* highest = nullptr;
  for (CNoteChunk* head : m_heads) {
    if (!highest || head->GetPosition() > highest->GetPosition()) highest = head;
  }
  return highest;
}

void CStemChunk::ChangeArticulations(CEditTransaction& transaction, const TArticulations& record) {
  if (record == m_articulations) return;
  if (GetColumn()) {
    // The step names this chord in its column, so it applies.
    Change<COpStemArticulationChg>(transaction, this, record);
  } else {
    SetArticulations(record);
  }
}

void CStemChunk::ChangeArticulation(CEditTransaction& transaction, int kind, bool above) {
  TArticulations record = m_articulations;
  if (!record.SetKind(kind, above ? -1 : 1)) return;
  CEditLevel level(transaction, cmd::kStepChangeArticulation);
  ChangeArticulations(transaction, record);
}

void CStemChunk::DeleteArticulations(CEditTransaction& transaction, bool above) {
  CEditLevel level(transaction, cmd::kStepDeleteArticulation);
  const int32_t fermata = GetFermata();
  if ((above && fermata < 0) || (!above && fermata > 0)) ChangeFermata(transaction, 0);
  TArticulations record = m_articulations;
  if (above) {
    record.ClearMarksAbove();
  } else {
    record.ClearMarksBelow();
  }
  ChangeArticulations(transaction, record);
}

uint32_t CStemChunk::GetArticulationTool(uint32_t flags) const {
  if (flags & kArticulationAreaAbove) return m_articulations.GetToolAbove(GetFermata());
  if (flags & kArticulationAreaBelow) return m_articulations.GetToolBelow(GetFermata());
  return 0;
}

void CStemChunk::ToggleArticulation(CEditTransaction& transaction, int kind, bool on) {
  TArticulations record = m_articulations;
  if (on && !record.HasKind(kind)) {
    // The kind comes from the palette's own list, which the record knows.
    (void)record.SetKind(kind, 1);
  } else if (!on) {
    // Clearing a kind the record does not hold changes nothing.
    (void)record.ClearKind(kind);
  }
  ChangeArticulations(transaction, record);
}
