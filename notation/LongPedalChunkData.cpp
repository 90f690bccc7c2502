/*
 * Keeps the ordered step list of a pedal line and derives the rest from it: the line's ends, its
 * segments and the steps each segment holds. The inherited span code builds and lays out segments
 * through GetEndMeasures, GetStartX and GetEndX, which here read the front and back of the list
 * instead of start and end markers. AddStep and RemoveStep therefore renew events and segments
 * after a change. Creation makes an object under a new id, finds it again by that id and then
 * joins it; loading keeps step ids until ResolveReference is given the steps.
 */
#include "notation/LongPedalChunkData.h"

#include <algorithm>
#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/ChunkOperations.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "editing/undo/SpanOperations.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/model/Measure.h"
#include "score/model/ObjectIds.h"
#include "score/model/Staff.h"
#include "score/model/TagCast.h"

namespace {

// Callers take an id of 0 as failure and create nothing.
uint32_t NewId(CEditTransaction& transaction, CStaff* staff) {
  return NewObjectId(transaction, staff ? staff->GetIdCounter() : nullptr);
}

}  // namespace

CLongPedalChunkData::~CLongPedalChunkData() {
  // The plain link is cleared, not SetLine, so no events or segments are renewed for a line that
  // is going away.
  for (CLongPedalStepChunk* step : m_steps) step->SetSpanLink(nullptr);
  m_steps.clear();
}

void CLongPedalChunkData::SortSteps() {
  // Stable, so steps with equal keys keep their order and a step just appended lands behind its
  // equals.
  std::stable_sort(m_steps.begin(), m_steps.end(), [](const CLongPedalStepChunk* a, const CLongPedalStepChunk* b) {
    return a->GetColumnOrderKey() < b->GetColumnOrderKey();
  });
}

void CLongPedalChunkData::AddStep(CLongPedalStepChunk* step) {
  if (!step || std::find(m_steps.begin(), m_steps.end(), step) != m_steps.end()) return;
  m_steps.push_back(step);
  // The step must have its final place before SetLine, which makes its events for its role. A step
  // added behind the last one turns that one from last (4 events) to inner (12), hence the refresh
  // of the whole list afterwards.
  SortSteps();
  step->SetLine(this);
  RefreshStepEvents();
  // New segments take their ids from the staff's counter, so a line outside a staff waits.
  if (GetStaff()) RebuildSegments();
}

void CLongPedalChunkData::RemoveStep(CLongPedalStepChunk* step) {
  if (!step || std::find(m_steps.begin(), m_steps.end(), step) == m_steps.end()) return;
  // Unlinked while still listed; the refresh below then sees only the remaining steps in their new
  // roles.
  step->SetLine(nullptr);
  std::erase(m_steps, step);
  RefreshStepEvents();
  if (GetStaff()) RebuildSegments();
}

void CLongPedalChunkData::RefreshStepEvents() {
  // The step set last already plays its role; a first or last step may have
  // become an inner one, or the other way round.
  for (CLongPedalStepChunk* step : m_steps) step->RefreshEvents();
}

// True means the chunk is a pedal step, even when it was already in the wanted state and nothing
// changed.
bool CLongPedalChunkData::LinkChunk(CChunk* chunk, bool associate) {
  auto* step = DynCast<CLongPedalStepChunk>(chunk);
  if (!step) return false;
  if (associate) {
    AddStep(step);
  } else {
    RemoveStep(step);
  }
  return true;
}

// Only pointers are dropped here: unlike RemoveStep, this neither renews events nor rebuilds
// segments.
void CLongPedalChunkData::DetachEnd(CLongChunkEnd* marker) {
  auto* step = DynCast<CLongPedalStepChunk>(marker);
  if (!step || std::find(m_steps.begin(), m_steps.end(), step) == m_steps.end()) return;
  std::erase(m_steps, step);
  // A step already linked to another span keeps that link.
  if (step->GetSpan() == this) step->SetSpanLink(nullptr);
  for (CLongChunk* segment : GetSegments()) std::erase(static_cast<CLongPedalChunk*>(segment)->Steps(), step);
}

std::unique_ptr<CLongChunk> CLongPedalChunkData::NewSegment(uint32_t id) {
  return std::make_unique<CLongPedalChunk>(id, this);
}

// With a single step both ends are the same measure. On false, BuildSegments discards the old
// segments and makes none.
bool CLongPedalChunkData::GetEndMeasures(CMeasure*& first, CMeasure*& last) const {
  first = m_steps.empty() ? nullptr : m_steps.front()->GetMeasure();
  last = m_steps.empty() ? nullptr : m_steps.back()->GetMeasure();
  return first && last;
}

int32_t CLongPedalChunkData::GetStartX() const { return m_steps.empty() ? 0 : m_steps.front()->GetX(); }

int32_t CLongPedalChunkData::GetEndX() const { return m_steps.empty() ? 0 : m_steps.back()->GetX(); }

void CLongPedalChunkData::LayoutSegments() {
  CLongChunkData::LayoutSegments();
  SortSteps();
  // The segments' lists are refilled from nothing, in the order of the line's list. A step whose
  // measure has no segment is in none of them.
  for (CLongChunk* segment : GetSegments()) static_cast<CLongPedalChunk*>(segment)->Steps().clear();
  for (CLongPedalStepChunk* step : m_steps) {
    for (CLongChunk* segment : GetSegments()) {
      if (segment->GetMeasure() == step->GetMeasure()) {
        static_cast<CLongPedalChunk*>(segment)->Steps().push_back(step);
        break;
      }
    }
  }
}

bool CLongPedalChunkData::DeleteUndoable(CEditTransaction& transaction, int32_t flag) {
  (void)flag;
  CEditLevel level(transaction, cmd::kStepDeletePedal);
  // Writing the current values alters nothing in the line; it records them in the transaction
  // before the deletions.
  PrepareUndo(transaction, [&] {
    ChangeBasePitch(transaction, m_code);
    ChangeProperty0(transaction, m_height);
  });
  while (!m_steps.empty()) {
    // Comparing sizes shows whether the step left without touching a pointer that Delete may have
    // made invalid. Each round shortens the list, so the loop ends.
    const size_t before = m_steps.size();
    CLongPedalStepChunk* step = m_steps.front();
    // Whether the step went is checked just below.
    (void)step->Delete(transaction, 0);
    // A step that would not go leaves the line all the same.
    if (m_steps.size() == before) DetachEnd(step);
  }
  DeleteFromStaff(transaction);
  return true;
}

CLongPedalChunkData* CLongPedalChunkData::CopyIntoStaff(CStaff* staff, CEditTransaction& transaction,
                                                        const CPasteAssociationsMap& map, int32_t offset) const {
  if (!staff) return nullptr;
  const uint32_t id = NewObjectId(transaction);
  if (id == 0 || !transaction.Execute(std::make_unique<COpLongChunkCreate>(staff, kTag, id, m_kind))) return nullptr;
  auto* copy = DynCast<CLongPedalChunkData>(staff->FindSpanById(id));
  if (!copy) return nullptr;
  copy->CopyFrom(transaction, *this);
  for (const CLongPedalStepChunk* step : m_steps) {
    const CMeasure* source = step->GetMeasure();
    if (!source) continue;
    int32_t position = step->GetPosition() + offset;
    // The map is asked with the step's original position; the offset counts only afterwards, in
    // the walk below.
    CMeasure* target = map.FindAtPosition(source->GetId(), step->GetPosition());
    if (!target) continue;
    // With a measure 0x8000 (32768) wide, position 30000 and offset 10000 give 40000, which
    // becomes 7232 in the next measure. Exactly 32768 stays where it is.
    while (position > CMeasureChunk::kMaxPosition) {
      CMeasure* next = target->GetNextMeasureInStaff();
      if (!next) break;
      target = next;
      position -= CMeasureChunk::kMaxPosition;
    }
    // A step that cannot be placed is left out of the copy.
    (void)InsertPedalStep(transaction, target, position, copy);
  }
  return copy;
}

CLongChunkData* CLongPedalChunkData::CopyTo(CStaff* staff, CEditTransaction& transaction, CPasteAssociationsMap& map,
                                            int32_t shift) const {
  CLongPedalChunkData* copy = CopyIntoStaff(staff, transaction, map, shift);
  if (copy) map.Associate(GetId(), copy);
  return copy;
}

void CLongPedalChunkData::ResolveReference(CScoreObject* object) {
  auto* step = DynCast<CLongPedalStepChunk>(object);
  const auto& refs = StoredReferences();
  // The table may be absent, so its size is checked first. Objects not listed there go to the
  // span's own rule, and AddStep ignores a step resolved twice.
  if (step && refs.size() > kLinkList &&
      std::find(refs[kLinkList].begin(), refs[kLinkList].end(), object->GetId()) != refs[kLinkList].end()) {
    AddStep(step);
    return;
  }
  CLongChunkData::ResolveReference(object);
}

// The fields must be read in the order WritePayload writes them. Steps are not linked yet, only
// their ids are kept.
void CLongPedalChunkData::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  CLongChunkData::ReadPayload(reader, context);
  m_kind = reader.ReadU16();
  m_code = static_cast<int32_t>(reader.ReadU32());
  m_height = static_cast<int32_t>(reader.ReadU32());
  const uint16_t count = reader.ReadU16();
  std::vector<uint32_t>& ids = StoredList(kLinkList);
  ids.clear();
  // A damaged count stops at the record's end.
  for (uint16_t i = 0; i < count && reader.Remaining() >= 4; ++i) ids.push_back(reader.ReadU32());
}

void CLongPedalChunkData::WritePayload(CZidWriter& writer) const {
  CLongChunkData::WritePayload(writer);
  writer.WriteU16(m_kind);
  // The casts keep the bits, so a negative value survives the round trip: -1 is written as
  // 0xFFFFFFFF and read back as -1.
  writer.WriteU32(static_cast<uint32_t>(m_code));
  writer.WriteU32(static_cast<uint32_t>(m_height));
  writer.WriteU16(static_cast<uint16_t>(m_steps.size()));
  for (const CLongPedalStepChunk* step : m_steps) writer.WriteU32(step->GetId());
}

// ---- creating ----

CLongPedalChunkData* CreatePedalLine(CEditTransaction& transaction, int32_t kind, CMeasure* firstMeasure,
                                     int32_t firstPosition, CMeasure* lastMeasure, int32_t lastPosition) {
  // The first measure's staff owns the line and supplies its id.
  CStaff* staff = firstMeasure ? firstMeasure->GetStaff() : nullptr;
  if (!staff || !lastMeasure) return nullptr;
  const uint32_t id = NewId(transaction, staff);
  if (id == 0) return nullptr;
  if (!TryChange<COpLongChunkCreate>(transaction, staff, CLongPedalChunkData::kTag, id, kind)) return nullptr;
  auto* line = DynCast<CLongPedalChunkData>(staff->FindSpanById(id));
  if (!line) return nullptr;
  // Fresh ids in measures of the score: both steps are made.
  (void)InsertPedalStep(transaction, firstMeasure, firstPosition, line);
  (void)InsertPedalStep(transaction, lastMeasure, lastPosition, line);
  return line;
}

// The step is first made in the measure without a line, and so without events, then joined to the
// line. A null result means the joining was not reached.
CLongPedalStepChunk* InsertPedalStep(CEditTransaction& transaction, CMeasure* measure, int32_t position,
                                     CLongPedalChunkData* line) {
  if (!measure || !line) return nullptr;
  const uint32_t id = NewId(transaction, measure->GetStaff());
  if (id == 0) return nullptr;
  if (!TryChange<COpMeasureChunkIns>(transaction, measure, CLongPedalStepChunk::kTag, position, id)) return nullptr;
  auto* step = DynCast<CLongPedalStepChunk>(measure->FindChunkById(id));
  if (!step) return nullptr;
  // The step names the line and a step of the score, so it applies.
  Change<COpLongChunkAssociate>(transaction, line, step);
  return step;
}
