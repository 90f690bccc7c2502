/*
 * Ties a chunk to its measure and turns edits of its place into steps of a transaction. Attach and
 * Detach change the link, the measure's list and the MIDI twin together, in an order that lets
 * chunk and measure call each other without looping. Move and ChangeMeasure go through Change,
 * while ApplyMove sets the position directly and has the measure re-sort. On load the owner is
 * first held as an id and becomes a pointer in ResolveReference. Time, x and neighbouring columns
 * are worked out from the measure on request, so a chunk without one answers 0 or null.
 */
#include "score/chunks/MeasureChunk.h"

#include <algorithm>
#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/ChunkOperations.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "midi/MidiBuilder.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiTrackEvent.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

// Handle kinds this base interprets.
constexpr int32_t kHandleHorizontal = 1;
constexpr int32_t kHandleLyricLine = 8;

}  // namespace

bool CMeasureChunk::IsSpanSegment() const {
  static const char kSegments[][5] = {"slu~", "tri~", "tre~", "ped~", "oss~", "gli~", "dyn~", "acc~", "cre~"};
  return std::any_of(std::begin(kSegments), std::end(kSegments), [&](const char(&t)[5]) { return MakeTag(t) == GetTag(); });
}

bool CMeasureChunk::IsSpanEnd() const {
  // The low byte of a tag is its last character, so a start and an end marker pass whatever their
  // first three characters are. The pedal step has neither bracket and is compared whole.
  const char last = static_cast<char>(GetTag() & 0xFF);
  return last == '[' || last == ']' || GetTag() == MakeTag("ped^");
}

bool CMeasureChunk::Attach(CMeasure* measure) {
  if (!measure || m_measure == measure) return false;
  // Never in two lists: the former owner lets the chunk go first.
  if (m_measure) m_measure->RemoveChunk(this, false, nullptr);
  m_measure = measure;
  // The measure finds the link set, so its Attach call answers false and it
  // only does the list's share.
  measure->AddChunk(this);
  // The built event lives in the twin measure; no pointer to it is kept here.
  if (CMidiMeasure* twin = measure->GetMidiMeasure()) (void)BuildChunk(this, twin, nullptr);
  return true;
}

bool CMeasureChunk::Detach(CMeasure* measure, bool deleteIt, CRemovedList* removed) {
  if (!measure || m_measure != measure) return false;
  // The chunk's events leave with it; attached again, it makes them anew.
  if (auto* event = dynamic_cast<CMidiTrackEvent*>(GetMidiObject()); event && event->GetMeasure()) {
    // The event is in that measure, so it leaves it and is deleted.
    (void)event->DetachFromMeasure(event->GetMeasure(), true);
  }
  RemoveControlChunkMidiEvents(this, true);
  // The link is cleared before RemoveChunk, so that a call from there back into Detach fails the
  // owner test and ends at once. The MIDI events had to go earlier, while the chunk still had its
  // measure.
  m_measure = nullptr;
  // The measure may delete this chunk: nothing of it is touched afterwards.
  measure->RemoveChunk(this, deleteIt, removed);
  return true;
}

void CMeasureChunk::ChangeMeasureAndMove(CEditTransaction& transaction, CMeasure* measure, int32_t position) {
  // The measure changes first, so that the position is set among the chunks of the target. With a
  // null or unchanged measure this step does nothing and the move alone remains.
  ChangeMeasure(transaction, measure);
  Move(transaction, position);
}

void CMeasureChunk::ChangeMeasure(CEditTransaction& transaction, CMeasure* measure) {
  if (!measure || measure == m_measure) return;
  // The step names this chunk and a measure of the score, so it applies.
  Change<COpMeasureChunkChangeMeasure>(transaction, this, measure);
}

void CMeasureChunk::Move(CEditTransaction& transaction, int32_t position) {
  // The step names this chunk in its measure, so it applies.
  Change<COpMeasureChunkMove>(transaction, this, position);
}

void CMeasureChunk::ApplyMove(int32_t position) {
  SetPosition(position);
  // The neighbour searches behind GetTime and the column functions go by the list, so a new
  // position needs a re-sort. A chunk without a measure just stores the position.
  if (m_measure) m_measure->ReorderAfterMove();
}

// Tries up to three places and moves nothing until one suits both chunks. With the other at 1000,
// this chunk is asked for 1000; if it proposes 1200 instead, the other is asked for 1200; if that
// one proposes 1400, this chunk is asked for 1400, and a refusal there ends the search with false.
bool CMeasureChunk::AlignTo(CEditTransaction& transaction, CMeasureChunk* other) {
  if (!other) return false;
  const int32_t p = other->GetPosition();
  int32_t q = p;
  if (CanMoveTo(p, &q)) {
    Move(transaction, p);
    return true;
  }
  if (other->CanMoveTo(q, nullptr)) {
    other->Move(transaction, q);
    Move(transaction, q);
    return true;
  }
  int32_t r = q;
  // The refusal is already known from the test above; this second call is made for the proposal.
  // If none is written, r stays at q.
  other->CanMoveTo(q, &r);
  if (!CanMoveTo(r, nullptr)) return false;
  other->Move(transaction, r);
  Move(transaction, r);
  return true;
}

IPropertiesOwner* CMeasureChunk::GetDocumentProperties() const {
  return m_measure ? m_measure->GetDocumentProperties() : nullptr;
}

// Interpolates linearly between the nearest time columns, with the start and end of the bar
// standing in for a missing one. Between a column at position 8000, time 240, and one at 16000,
// time 480, a chunk at 12000 gets 240 + 4000 * 240 / 8000 = 360.
int32_t CMeasureChunk::GetTime() const {
  if (!m_measure) return 0;
  int32_t a = 0;
  int32_t ta = 0;
  int32_t b = kMaxPosition;
  int32_t tb = m_measure->GetBarLength();
  if (auto* before = Cast<CVerticalEventChunk>(m_measure->FindPrevChunk(this, tags::kVertical))) {
    a = before->GetPosition();
    ta = before->GetTime();
  }
  if (auto* after = Cast<CVerticalEventChunk>(m_measure->FindNextChunk(this, tags::kVertical))) {
    b = after->GetPosition();
    tb = after->GetTime();
  }
  if (b - a <= 0) return 0;
  // The product needs 64 bits: a distance of 0x8000 times a time span of 65536 already reaches
  // 2^31.
  const int64_t offset = static_cast<int64_t>(std::max(m_position, 0) - a) * (tb - ta);
  return ta + static_cast<int32_t>(offset / (b - a));
}

void CMeasureChunk::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  CChunk::ReadPayload(reader, context);
  // Only the id is kept here, since the measure may not be resolvable yet; ResolveReference
  // compares it later. WritePayload stores owner and position in this same order.
  SetStoredOwnerId(reader.ReadU32());
  m_position = reader.ReadI32();
}

void CMeasureChunk::ResolveReference(CScoreObject* object) {
  // The measure registers its own chunks; this only takes the link, and only
  // from a measure that holds the chunk, so that a chunk no measure took
  // stays unowned.
  if (object->GetTag() != tags::kMeasure || object->GetId() != StoredId(0)) return;
  auto* measure = dynamic_cast<CMeasure*>(object);
  if (measure && measure->FindChunkById(GetId()) == this) m_measure = measure;
}

// The caller must have made sure that there is a measure. With an inset of 20 and a content width
// of 400, x 120 gives 100 * 0x8000 / 400 = 8192; an x outside the content is held to its nearer
// edge. GetX is the reverse and turns 8192 back into 120.
int32_t CMeasureChunk::XToPosition(int32_t x) const {
  const int32_t width = m_measure->GetColumnContentWidth();
  if (width <= 0) return 0;
  const int64_t position = static_cast<int64_t>(x - m_measure->GetColumnInset()) * kMaxPosition / width;
  return static_cast<int32_t>(std::clamp<int64_t>(position, 0, kMaxPosition));
}

void CMeasureChunk::Drag(TNudgeHandle& handle, int32_t x, int32_t value, CEditTransaction& transaction) {
  if (handle.key == kHandleHorizontal) {
    if (!m_measure) return;
    int32_t position = XToPosition(x);
    int32_t adjusted = position;
    // A refused position is replaced by the one CanMoveTo proposes, so the drag still ends in a
    // move.
    if (!CanMoveTo(position, &adjusted)) position = adjusted;
    Move(transaction, position);
  } else if (handle.key == kHandleLyricLine) {
    // This handle leaves the chunk alone: the value goes to the first measure of the row. Without
    // a row or a first measure nothing happens.
    CMeasure* first = handle.row ? handle.row->GetFirstMeasure() : nullptr;
    if (first) first->ChangeParam(transaction, CMeasure::kParamPositionCode, value);
  }
}

bool CMeasureChunk::Delete(CEditTransaction& transaction, int32_t flag) {
  (void)flag;
  PrepareUndo(transaction, [&] { SetVisibility(transaction, false); });
  return TryChange<COpMeasureChunkDel>(transaction, this);
}

void CMeasureChunk::WritePayload(CZidWriter& writer, bool copyMarkedOnly) const {
  (void)copyMarkedOnly;
  // An unowned chunk stores owner 0.
  writer.WriteU32(m_measure ? m_measure->GetId() : 0);
  writer.WriteI32(m_position);
}

void CMeasureChunk::PrepareReferences() {
  CChunk::PrepareReferences();
  StoredList(0).assign(1, 0);
}

void CMeasureChunk::SetStoredOwnerId(uint32_t id) { StoredList(0).assign(1, id); }

CStaff* CMeasureChunk::GetStaff() const { return m_measure ? m_measure->GetStaff() : nullptr; }

int32_t CMeasureChunk::GetX() const {
  if (!m_measure) return 0;
  const int64_t offset = static_cast<int64_t>(m_measure->GetColumnContentWidth()) * m_position / kMaxPosition;
  return m_measure->GetColumnInset() + static_cast<int32_t>(offset);
}

int64_t CMeasureChunk::GetColumnOrderKey() const {
  const int64_t column = m_measure ? m_measure->GetColumnIndex() : 0;
  // The column outweighs the position in a comparison: column 2 at 0x4000 gives 0x200004000, which
  // sorts after column 1 even at 0x8000.
  return static_cast<int64_t>(static_cast<uint64_t>(column) << 32 | static_cast<uint64_t>(int64_t{m_position}));
}

bool CMeasureChunk::IsOnTablatureStaff() const { return m_measure && m_measure->IsTablatureStaff(); }

namespace {

CVerticalEventChunk* ColumnAfter(const CMeasure* measure, const CMeasureChunk* from, bool skipGrace) {
  for (CMeasureChunk* chunk = measure->FindNextChunk(from, tags::kVertical); chunk;
       chunk = measure->FindNextChunk(chunk, tags::kVertical)) {
    // The search is limited to the vertical tag, so the result of the cast is used without a null
    // test.
    auto* column = Cast<CVerticalEventChunk>(chunk);
    if (!skipGrace || !column->IsGrace()) return column;
  }
  return nullptr;
}

CVerticalEventChunk* ColumnBefore(const CMeasure* measure, const CMeasureChunk* from, bool skipGrace) {
  for (CMeasureChunk* chunk = measure->FindPrevChunk(from, tags::kVertical); chunk;
       chunk = measure->FindPrevChunk(chunk, tags::kVertical)) {
    auto* column = Cast<CVerticalEventChunk>(chunk);
    if (!skipGrace || !column->IsGrace()) return column;
  }
  return nullptr;
}

}  // namespace

CVerticalEventChunk* CMeasureChunk::GetNextColumn(bool withinMeasure, bool skipGrace) const {
  if (!m_measure) return nullptr;
  if (CVerticalEventChunk* column = ColumnAfter(m_measure, this, skipGrace)) return column;
  if (withinMeasure) return nullptr;
  // Measures without a suitable column are passed over until one is found or the staff ends. The
  // null start makes the search enter each measure at its beginning; GetPrevColumn enters at the
  // end in the same way.
  for (CMeasure* m = m_measure->GetNextMeasureInStaff(); m; m = m->GetNextMeasureInStaff()) {
    if (CVerticalEventChunk* column = ColumnAfter(m, nullptr, skipGrace)) return column;
  }
  return nullptr;
}

CVerticalEventChunk* CMeasureChunk::GetPrevColumn(bool withinMeasure, bool skipGrace) const {
  if (!m_measure) return nullptr;
  if (CVerticalEventChunk* column = ColumnBefore(m_measure, this, skipGrace)) return column;
  if (withinMeasure) return nullptr;
  for (CMeasure* m = m_measure->GetPrevMeasureInStaff(); m; m = m->GetPrevMeasureInStaff()) {
    if (CVerticalEventChunk* column = ColumnBefore(m, nullptr, skipGrace)) return column;
  }
  return nullptr;
}

void CMeasureChunk::SetVisibility(CEditTransaction& transaction, bool hidden) {
  CEditLevel level(transaction, cmd::kStepChangeChunkVisibility);
  // The step names this chunk in its measure, so it applies.
  Change<COpHideChunk>(transaction, this, hidden);
}

void CMeasureChunk::SetUncommonName(CEditTransaction& transaction, const std::string& name) {
  // The step names this chunk in its measure, so it applies.
  Change<COpMeasureChunkSetUncommonName>(transaction, this, name);
}
