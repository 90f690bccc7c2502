// What a staff holds as a whole: its measure slots repaired and created, its
// content moved, cleared or taken out of the score, its ossia measures kept
// in step with the ossia ranges, and the instrument-name event of its first
// measure.

#include <vector>

#include "editing/undo/EditLevel.h"
#include "editing/undo/OperationSupport.h"
#include "notation/LongChunkData.h"
#include "notation/MetaEvChunk.h"
#include "score/chunks/MeasureChunk.h"
#include "editing/undo/EditTransaction.h"
#include "score/model/Measure.h"
#include "score/model/ObjectIds.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/Tags.h"

namespace {

constexpr uint32_t kOssiaSegmentTag = MakeTag("oss~");

}  // namespace

void CStaff::AfterLoad() {
  m_unlistedSpansDue = 0;
  RepairMeasures();
  FixSpanLinks();
  LayoutSpans();
  RegisterVoiceInstruments();
  ApplyVoiceRecords();
  ReevaluatePedals();
  RelinkKeySignatures();
  if (IsClefChainOn()) {
    ClearClefChain();
    BuildClefChain();
  }
  RebuildDynamicsChain();
}

void CStaff::RepairMeasures() {
  if (!m_manager) return;
  const int32_t staffNumber = m_staffNumber;
  for (size_t i = 0; i < m_measures.size(); ++i) {
    if (m_measures[i]) continue;
    const auto column = static_cast<int32_t>(i);
    if (CSystem* system = m_manager->GetSystem(column)) {
      if (CMeasure* held = system->GetMeasure(staffNumber)) {
        SetMeasureAt(column, held);
      } else {
        // The staff is in the grid, so its cell takes the measure.
        (void)system->AttachMeasure(std::make_unique<CMeasure>(m_manager->NewId()), this);
      }
    } else {
      // The slot held nothing: only the empty slot goes.
      (void)RemoveMeasureAt(column, false);
    }
    // A slot that stays empty cannot be filled: the repair stops there.
    if (i < m_measures.size() && !m_measures[i]) return;
    i = static_cast<size_t>(-1);  // every change may have moved the slots: scan again from the first
  }
}

void CStaff::CreateMeasures(CEditTransaction& transaction) {
  if (m_manager) m_manager->CreateMeasuresForStaff(GetIndex(), transaction);
}

CMeasure* CStaff::CreateMeasureAt(int32_t column, CEditTransaction& transaction) {
  return m_manager ? m_manager->CreateMeasure(column, GetIndex(), transaction) : nullptr;
}

bool CStaff::IsEmpty() const {
  for (const CMeasure* measure : m_measures) {
    if (measure && !measure->HasNoContent()) return false;
  }
  return true;
}

void CStaff::MoveContentsTo(CStaff& other) {
  if (&other == this) return;
  const std::vector<CLongChunkData*> spans = m_spans;
  for (CLongChunkData* span : spans) span->SetStaff(&other);
  m_spans.clear();
  m_spanReach.TouchAll();
  other.m_spanReach.TouchAll();
  for (size_t i = 0; i < m_measures.size(); ++i) {
    CMeasure* source = m_measures[i];
    CMeasure* target = i < other.m_measures.size() ? other.m_measures[i] : nullptr;
    if (!source || !target) continue;
    const std::vector<CMeasureChunk*> chunks = source->GetChunks();
    for (CMeasureChunk* chunk : chunks) {
      // The chunk has just left the source, so the target takes it.
      if (chunk->Detach(source, false, nullptr)) (void)chunk->Attach(target);
    }
  }
}

void CStaff::ClearContents(CEditTransaction& transaction) {
  CEditLevel level(transaction, 0);
  if (!IsOssia() && m_manager) {
    for (CStaff* above = GetPrevStaff(); above && above->GetOssiaKind() == kOssiaAbove; above = above->GetPrevStaff()) {
      above->ClearContents(transaction);
    }
    for (CStaff* below = GetNextStaff(); below && below->GetOssiaKind() == kOssiaBelow; below = below->GetNextStaff()) {
      below->ClearContents(transaction);
    }
  }
  DeleteAllSpans(transaction);
  const std::vector<CMeasure*> measures = m_measures;
  for (CMeasure* measure : measures) {
    if (measure) measure->Clear(transaction, true);
  }
}

void CStaff::Dismantle(CRemovedList& removed) {
  const std::vector<CMeasure*> measures = m_measures;
  for (CMeasure* measure : measures) {
    if (!measure) continue;
    measure->SetMidiFlag(false);
    measure->DetachAndDelete(&removed);
  }
  while (!m_spans.empty()) {
    CLongChunkData* span = m_spans.front();
    NoteRemoved(&removed, span);
    // The span takes itself off the list as it goes.
    delete span;
    if (!m_spans.empty() && m_spans.front() == span) m_spans.erase(m_spans.begin());
  }
  m_spanReach.TouchAll();
  NoteRemoved(&removed, this);
  if (m_manager) {
    m_manager->RemoveStaff(this);  // deletes the staff
  } else {
    // A staff outside a manager has no owner to hand it to: it ends itself.
    delete this;
  }
}

bool CStaff::DismantleIfEmpty(CRemovedList& removed) {
  if (!IsEmpty()) return false;
  Dismantle(removed);
  return true;
}

bool CStaff::UpdateOssiaMeasures(CEditTransaction& transaction) {
  if (!IsOssia()) return true;
  CEditLevel level(transaction, 0);
  bool anyRange = false;
  for (CMeasure* measure : m_measures) {
    if (!measure) continue;
    if (measure->HasChunkWithTag(kOssiaSegmentTag)) {
      anyRange = true;
      if (!measure->IsVisible()) measure->SetVisible(transaction, true);
      continue;
    }
    if (!measure->IsVisible()) continue;
    const std::vector<CMeasureChunk*> chunks = measure->GetChunks();
    for (auto it = chunks.rbegin(); it != chunks.rend(); ++it) {
      // The chunk is in the measure, so it goes.
      if ((*it)->GetTag() != tags::kClef) (void)(*it)->Delete(transaction, 0);
    }
    measure->SetVisible(transaction, false);
  }
  return anyRange;
}

CMetaEvChunk* CStaff::FindInstrumentNameEvent() const {
  for (const CMeasure* measure : m_measures) {
    if (!measure) continue;
    for (CMeasureChunk* chunk : measure->GetChunks()) {
      if (chunk->GetTag() != tags::kMeta) continue;
      auto* event = static_cast<CMetaEvChunk*>(chunk);
      if (event->GetMetaKind() == CMetaEvChunk::kInstrumentName) return event;
    }
  }
  return nullptr;
}

void CStaff::UpdateInstrumentNameEvent(CEditTransaction& transaction) {
  CMetaEvChunk* event = FindInstrumentNameEvent();
  if (IsOssia()) {
    if (!event) return;
    // The event is in its measure, so it goes.
    (void)event->Delete(transaction, 0);
    return;
  }
  const std::string name = GetName();
  if (event) {
    if (event->GetText() != name) event->ChangeText(transaction, name);
    return;
  }
  CMeasure* first = GetFirstMeasure();
  if (!first) return;
  const uint32_t id = NewObjectId(transaction, GetIdCounter());
  if (id == 0) return;
  // A name that cannot be placed leaves the staff without one, as before.
  (void)InsertMetaTextChunk(transaction, first, id, CMetaEvChunk::kInstrumentName, 0, name);
}
