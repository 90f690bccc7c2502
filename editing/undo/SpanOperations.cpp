/*
 * Changes spans through steps that hold ids instead of pointers, because undoing a deletion makes
 * a new object with the old id. Apply finds the staff by its path and then the span within it, and
 * the inverse is built from the same ids with old and new values exchanged. Value steps hand both
 * values to their shared template base and supply a Store that writes one of them. The ApplyDirect
 * forms work on the caller's pointers and keep nothing for undo.
 */
#include "editing/undo/SpanOperations.h"

#include <string>
#include <utility>

#include "editing/undo/ChunkOperations.h"
#include "editing/undo/MergeKinds.h"
#include "editing/undo/MultiOperation.h"
#include "notation/DurationChunk.h"
#include "notation/ArcPoints.h"
#include "notation/DynamicsChunkData.h"
#include "notation/TempoChunkData.h"
#include "notation/TrillChunkData.h"
#include "notation/LongChunkData.h"
#include "notation/LongChunkEnd.h"
#include "notation/LongTremoloChunkData.h"
#include "notation/SlurChunkData.h"
#include "notation/NoteChunk.h"
#include "notation/NotePairSpan.h"
#include "notation/StemChunk.h"
#include "score/file/ZidLoadContext.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"

namespace {

// Fills only the part and staff places of the path and leaves the rest zero. A null staff gives an
// all-zero path, and a staff without a part gets part id 0.
TScorePathIds StaffIds(CStaff* staff) {
  TScorePathIds ids{};
  if (!staff) return ids;
  CPart* part = staff->GetPart();
  ids[kPathPart] = part ? part->GetId() : 0;
  ids[kPathStaff] = staff->GetId();
  return ids;
}

// Links or unlinks the chunk by the span's kind; false for a pair that
// cannot be linked.
bool Link(CLongChunkData* span, CChunk* chunk, bool associate) {
  if (!span || !chunk) return false;
  // The span's own linking comes first. Only when it declines is the chunk tried as a note of a
  // note pair, so a kind that handles its chunks itself never reaches the code below.
  if (span->LinkChunk(chunk, associate)) return true;
  auto* note = dynamic_cast<CNoteChunk*>(chunk);
  if (!note) return false;
  if (auto* pair = dynamic_cast<CNotePairSpan*>(span)) {
    if (associate) {
      pair->AddNote(note);
    } else {
      pair->RemoveNote(note);
    }
    // A note pair reports success whatever AddNote or RemoveNote did, as their outcome is not
    // looked at here.
    return true;
  }
  return false;
}

std::vector<uint8_t> PayloadOf(const CLongChunkData& span) {
  // An empty payload means that the span is rebuilt from tag, id and kind alone;
  // COpLongChunkCreate::Apply then skips the reading.
  if (!span.ComesBackFromPayload()) return {};
  CZidWriter writer;
  span.WritePayload(writer);
  return writer.GetBytes();
}

}  // namespace

// ---- base ----

CSpanAtomOperation::CSpanAtomOperation(CStaff* staff, uint32_t spanId, CChunk* chunk)
    : CHeadAtomOperation(chunk), m_staffIds(StaffIds(staff)), m_spanId(spanId) {}

// Without the chunk the new step gets an empty chunk path of depth 0 and is tied to the staff and
// span only. The inverses of link steps pass true, because they must find the same note or chord
// again.
CSpanAtomOperation::CSpanAtomOperation(const CSpanAtomOperation& model, bool withChunk)
    : CHeadAtomOperation(withChunk ? model.m_ids : TScorePathIds{}, withChunk ? model.GetDepth() : 0,
                         model.GetScore()),
      m_staffIds(model.m_staffIds),
      m_spanId(model.m_spanId) {}

CStaff* CSpanAtomOperation::FindStaff() const {
  // The staff is looked up anew on each call, so a staff that was deleted and brought back under
  // the same id is found again.
  TScorePathObjects objects{};
  if (!ResolvePath(GetScore(), m_staffIds, objects)) return nullptr;
  return static_cast<CStaff*>(objects[kPathStaff]);
}

CLongChunkData* CSpanAtomOperation::FindSpan() const {
  CStaff* staff = FindStaff();
  return staff ? staff->FindSpanById(m_spanId) : nullptr;
}

bool CSpanAtomOperation::IsSameSpan(const CSpanAtomOperation& other) const {
  // Both ids are compared because a span is looked up by its id within one staff.
  return other.m_staffIds == m_staffIds && other.m_spanId == m_spanId;
}

CChunk* CSpanAtomOperation::FindLinkedChunk() {
  // The depth of the stored path tells what was linked: 1 is a chunk directly in the measure, 3 or
  // more a note head, and anything else is looked up as a chord.
  if (GetDepth() == 1) return FindMeasureChunk();
  if (GetDepth() >= 3) return FindHead();
  return FindChord();
}

// ---- creating and deleting ----

COpLongChunkCreate::COpLongChunkCreate(CStaff* staff, uint32_t tag, uint32_t id, int32_t kind)
    : CSpanAtomOperation(staff, id, nullptr), m_tag(tag), m_kind(kind) {}

COpLongChunkCreate::COpLongChunkCreate(const CSpanAtomOperation& model, uint32_t tag, int32_t kind,
                                       std::vector<uint8_t> payload, size_t index)
    : CSpanAtomOperation(model, false), m_tag(tag), m_kind(kind), m_payload(std::move(payload)), m_index(index) {}

bool COpLongChunkCreate::Apply() {
  CStaff* staff = FindStaff();
  // A second span with the same id would make later lookups ambiguous, so the step fails and
  // leaves the staff as it was.
  if (!staff || staff->FindSpanById(m_spanId)) return false;
  std::unique_ptr<CLongChunkData> span = CreateSpanForTag(m_tag, m_spanId, m_kind);
  if (!span) return false;
  // The payload is read before the span joins the staff, so the staff receives it with its
  // contents already restored.
  if (!m_payload.empty()) {
    CZidReader reader;
    reader.InitFromBytes(m_payload);
    // The payload was written by this program, in its own version.
    reader.SetVersion(kZidCurrentVersion);
    TZidLoadContext context;
    span->ReadPayload(reader, context);
  }
  // For a span that comes back, the index is the place it had in the list: one deleted from place
  // 2 is offered place 2 again. A newly made span passes SIZE_MAX, as it had no place before.
  return staff->AddSpan(std::move(span), m_index) != nullptr;
}

bool COpLongChunkCreate::ApplyDirect(CStaff* staff, uint32_t tag, uint32_t id, int32_t kind) {
  if (!staff || staff->FindSpanById(id)) return false;
  std::unique_ptr<CLongChunkData> span = CreateSpanForTag(tag, id, kind);
  return span && staff->AddSpan(std::move(span)) != nullptr;
}

std::unique_ptr<COperation> COpLongChunkCreate::CreateInverse() const {
  // The constructor is private and open to this class as a friend. std::make_unique could not call
  // it, hence the plain new here and in the other inverses.
  return std::unique_ptr<COperation>(new COpLongChunkDel(*this, m_tag, m_kind, m_payload, m_index));
}

// The pointer is dead after this call, so whatever is still needed from the span must be read
// before.
void DeleteLongChunkDirect(CLongChunkData* span) { delete span; }

// The payload and index are taken here already, and Apply takes them again. A span without a staff
// gets the index SIZE_MAX.
COpLongChunkDel::COpLongChunkDel(CLongChunkData* span)
    : CSpanAtomOperation(span->GetStaff(), span->GetId(), nullptr),
      m_tag(span->GetTag()),
      m_kind(span->GetKind()),
      m_payload(PayloadOf(*span)),
      m_index(span->GetStaff() ? span->GetStaff()->IndexOfSpan(span) : SIZE_MAX) {}

COpLongChunkDel::COpLongChunkDel(const CSpanAtomOperation& model, uint32_t tag, int32_t kind,
                                 std::vector<uint8_t> payload, size_t index)
    : CSpanAtomOperation(model, false), m_tag(tag), m_kind(kind), m_payload(std::move(payload)), m_index(index) {}

bool COpLongChunkDel::Apply() {
  CLongChunkData* span = FindSpan();
  // CreateInverse relies on this flag, so the inverse has to be made after Apply to know whether
  // anything was deleted.
  m_found = span != nullptr;
  if (!span) return true;
  // The span may have changed since this step was made.
  m_payload = PayloadOf(*span);
  // The index, like the payload, has to be read while the span still stands in the list, before
  // the deletion below.
  m_index = span->GetStaff()->IndexOfSpan(span);
  DeleteLongChunkDirect(span);
  return true;
}

std::unique_ptr<COperation> COpLongChunkDel::CreateInverse() const {
  // A multi-operation with no steps in it stands in as the inverse. Creating a span here would
  // bring back one that an earlier step of the command removed, and that step's own inverse does
  // that already.
  if (!m_found) return std::make_unique<CMultiOperation>(GetCommandId());
  return std::unique_ptr<COperation>(new COpLongChunkCreate(*this, m_tag, m_kind, m_payload, m_index));
}

// ---- links ----

COpLongChunkAssociate::COpLongChunkAssociate(CLongChunkData* span, CChunk* chunk)
    : CSpanAtomOperation(span->GetStaff(), span->GetId(), chunk) {}

// Fails when the span or the chunk can no longer be found, or when the span's kind does not take
// such a chunk.
bool COpLongChunkAssociate::Apply() { return Link(FindSpan(), FindLinkedChunk(), true); }

std::unique_ptr<COperation> COpLongChunkAssociate::CreateInverse() const {
  // True keeps the path to the chunk, without which the inverse would have nothing to unlink.
  return std::unique_ptr<COperation>(new COpLongChunkDeassociate(*this, true));
}

COpLongChunkDeassociate::COpLongChunkDeassociate(CLongChunkData* span, CChunk* chunk)
    : CSpanAtomOperation(span->GetStaff(), span->GetId(), chunk) {}

bool COpLongChunkDeassociate::Apply() { return Link(FindSpan(), FindLinkedChunk(), false); }

std::unique_ptr<COperation> COpLongChunkDeassociate::CreateInverse() const {
  return std::unique_ptr<COperation>(new COpLongChunkAssociate(*this, true));
}

// ---- visibility and properties ----

COpHideLongChunk::COpHideLongChunk(CLongChunkData* span, bool hidden)
    : CSpanAtomOperation(span->GetStaff(), span->GetId(), nullptr), m_hidden(hidden), m_wasHidden(span->IsHidden()) {}

COpHideLongChunk::COpHideLongChunk(const CSpanAtomOperation& model, bool hidden, bool wasHidden)
    : CSpanAtomOperation(model, false), m_hidden(hidden), m_wasHidden(wasHidden) {}

bool COpHideLongChunk::Apply() {
  CLongChunkData* span = FindSpan();
  // Unlike a deletion, a change to a span that is gone counts as a failure.
  if (!span) return false;
  span->SetHidden(m_hidden);
  return true;
}

std::unique_ptr<COperation> COpHideLongChunk::CreateInverse() const {
  // The two states change places. Hiding a visible span holds (true, false), so its inverse holds
  // (false, true) and shows the span again.
  return std::unique_ptr<COperation>(new COpHideLongChunk(*this, m_wasHidden, m_hidden));
}

// The old value is read here and not in Apply, so the step should be made just before it is
// applied, with no other change of this property in between.
COpLongChunkProperty::COpLongChunkProperty(CLongChunkData* span, int32_t index, int32_t value)
    : CSpanAtomOperation(span->GetStaff(), span->GetId(), nullptr),
      m_index(index),
      m_new(value),
      m_old(span->GetProperty(index)) {
  SetMergeKind(kMergeSpanProperty);
}

COpLongChunkProperty::COpLongChunkProperty(const CSpanAtomOperation& model, int32_t index, int32_t value,
                                           int32_t old)
    : CSpanAtomOperation(model, false), m_index(index), m_new(value), m_old(old) {
  // The merge kind is not taken over from the model, so the inverse has to set it as well.
  SetMergeKind(kMergeSpanProperty);
}

bool COpLongChunkProperty::Apply() {
  CLongChunkData* span = FindSpan();
  if (!span) return false;
  span->SetProperty(m_index, m_new);
  return true;
}

std::unique_ptr<COperation> COpLongChunkProperty::CreateInverse() const {
  return std::unique_ptr<COperation>(new COpLongChunkProperty(*this, m_index, m_old, m_new));
}

bool COpLongChunkProperty::CanMerge(const COperation& next) const {
  const auto* other = dynamic_cast<const COpLongChunkProperty*>(&next);
  // Another property of the same span, or the same property of another span, stays a step of its
  // own.
  return other && other->m_index == m_index && IsSameSpan(*other) && IsSameAs(next);
}

bool COpLongChunkProperty::Merge(const COperation& next) {
  if (!CanMerge(next)) return false;
  // Only the new value moves on; the old one stays that of the first step. A change from 10 to 20
  // merged with one from 20 to 35 becomes 10 to 35, and a single undo returns to 10.
  m_new = static_cast<const COpLongChunkProperty&>(next).m_new;
  return true;
}

// ---- values ----

template <typename Derived, typename Value>
CStaff* TSpanValueOperation<Derived, Value>::SpanStaff(const CLongChunkData* span) {
  // These two helpers are defined here because the header only declares CLongChunkData. The
  // constructors that need them are in this file too; a value step whose constructor is defined
  // elsewhere would not find them when linking.
  return span->GetStaff();
}

template <typename Derived, typename Value>
uint32_t TSpanValueOperation<Derived, Value>::SpanId(const CLongChunkData* span) {
  return span->GetId();
}

COpLongChunkVoice::COpLongChunkVoice(CLongChunkData* span, int32_t voice)
    : TSpanValueOperation(span, voice, span->GetVoice()) {}

void COpLongChunkVoice::Store(CLongChunkData& span, int32_t voice) {
  span.SetVoice(voice);
  // Must follow SetVoice, so that the span picks its chords by the new voice and not by the one it
  // left.
  span.RelinkAnchors();
}

COpLongChunkBasePitchEx::COpLongChunkBasePitchEx(CLongChunkData* span, int32_t value)
    : TSpanValueOperation(span, value, span->GetBasePitch()) {}

void COpLongChunkBasePitchEx::Store(CLongChunkData& span, int32_t value) { span.SetBasePitch(value); }

COpLongChunkUncommonName::COpLongChunkUncommonName(CLongChunkData* span, std::string text)
    : TSpanValueOperation(span, std::move(text), span->GetName()) {}

void COpLongChunkUncommonName::Store(CLongChunkData& span, const std::string& text) { span.SetName(text); }

namespace {

// The coordinates lie in one flat array, x before y, so point 2 is read from values 4 and 5. A
// span without arc points, or an index outside 0 to 3, gives (0, 0).
std::pair<int32_t, int32_t> PointOf(CLongChunkData* arc, int32_t index) {
  const TArcPoints* points = arc->GetArcPoints();
  if (!points || index < 0 || index > 3) return {0, 0};
  return {points->values[static_cast<size_t>(2 * index)], points->values[static_cast<size_t>(2 * index + 1)]};
}

}  // namespace

COpArcChangePoint::COpArcChangePoint(CLongChunkData* arc, int32_t index, int32_t x, int32_t y)
    : TSpanValueOperation(arc, {x, y}, PointOf(arc, index)), m_index(index) {
  SetMergeKind(kMergePoint);
}

bool COpArcChangePoint::CanMerge(const COperation& next) const {
  const auto* other = dynamic_cast<const COpArcChangePoint*>(&next);
  // Replaces the template's blanket refusal to merge. The next step must start exactly where this
  // one ended: a move to (12, 6) merges with one from (12, 6) to (15, 8), but not with one that
  // starts at (11, 6).
  return other && other->m_index == m_index && IsSameSpan(*other) && IsSameAs(next) &&
         other->GetOldValue() == GetNewValue();
}

void COpArcChangePoint::Store(CLongChunkData& arc, const std::pair<int32_t, int32_t>& point) const {
  TArcPoints* points = arc.GetArcPoints();
  // The same limits as in PointOf: where no old point could be read, none is written.
  if (!points || m_index < 0 || m_index > 3) return;
  points->values[static_cast<size_t>(2 * m_index)] = point.first;
  points->values[static_cast<size_t>(2 * m_index + 1)] = point.second;
}

namespace {

// A span that is not a slur gives 0, and Store leaves such a span alone.
uint8_t ExtensionOf(const CLongChunkData* slur) {
  const auto* data = dynamic_cast<const CSlurChunkData*>(slur);
  return data ? data->GetExtension() : 0;
}

}  // namespace

// Percentage and switch are packed into one byte, so the step has a single value to exchange and
// undo restores both together.
COpSlurExtendDurationValue::COpSlurExtendDurationValue(CLongChunkData* slur, int32_t value, bool on)
    : TSpanValueOperation(slur, CSlurChunkData::PackExtension(value, on), ExtensionOf(slur)) {}

void COpSlurExtendDurationValue::Store(CLongChunkData& slur, uint8_t extension) {
  if (auto* data = dynamic_cast<CSlurChunkData*>(&slur)) {
    // The low seven bits are the percentage, and the top bit is set when the extension is off. So
    // 0x32 stands for 50 and on, 0xB2 for 50 and off.
    data->SetExtend(extension & 0x7F, (extension & 0x80) == 0);
  }
}

// ---- markers ----

// ---- staff ----

COpLongChunkChangeStaff::COpLongChunkChangeStaff(CLongChunkData* span, CStaff* staff)
    : CSpanAtomOperation(span->GetStaff(), span->GetId(), nullptr), m_targetIds(StaffIds(staff)) {}

COpLongChunkChangeStaff::COpLongChunkChangeStaff(const CSpanAtomOperation& model, const TScorePathIds& from,
                                                 const TScorePathIds& to)
    : CSpanAtomOperation(model, false), m_targetIds(to) {
  // Overrides the staff taken from the model. The inverse must look for the span in the staff it
  // was moved to, not in the one it came from.
  m_staffIds = from;
}

bool COpLongChunkChangeStaff::Apply() {
  CLongChunkData* span = FindSpan();
  TScorePathObjects objects{};
  if (!span || !ResolvePath(GetScore(), m_targetIds, objects)) return false;
  auto* staff = static_cast<CStaff*>(objects[kPathStaff]);
  // The id must be free in the target staff, or two spans there would answer to it. This also
  // turns down a move to the staff the span is already in, since the lookup then finds the span
  // itself.
  if (!staff || staff->FindSpanById(span->GetId())) return false;
  span->SetStaff(staff);
  return true;
}

std::unique_ptr<COperation> COpLongChunkChangeStaff::CreateInverse() const {
  // Source and target change places: after a move from staff 3 to staff 5, the inverse looks for
  // the span in staff 5 and takes it to staff 3.
  return std::unique_ptr<COperation>(new COpLongChunkChangeStaff(*this, m_targetIds, m_staffIds));
}

// ---- tempo-change lines, crescendos, trills ----

namespace {

// A span of another kind gives zeros. Store makes the same cast and writes nothing to such a span,
// so these zeros never reach it.
std::pair<int32_t, int32_t> ValuesOf(const CLongChunkData* span) {
  const auto* line = dynamic_cast<const CTempoChunkData*>(span);
  return line ? std::pair{line->GetBeginValue(), line->GetEndValue()} : std::pair{0, 0};
}

int32_t TrillValueOf(const CLongChunkData* span) {
  const auto* trill = dynamic_cast<const CTrillChunkData*>(span);
  return trill ? trill->GetValue() : 0;
}

uint8_t TrillAccidentalOf(const CLongChunkData* span) {
  const auto* trill = dynamic_cast<const CTrillChunkData*>(span);
  return trill ? trill->GetAccidental() : 0;
}

std::pair<int32_t, int32_t> VelocitiesOf(const CLongChunkData* span) {
  const auto* dynamics = dynamic_cast<const CDynamicsChunkData*>(span);
  return dynamics ? std::pair{dynamics->GetBeginVelocity(), dynamics->GetEndVelocity()} : std::pair{0, 0};
}

}  // namespace

// Begin and end travel as one pair, so one step changes both and undo cannot leave one of them
// behind.
COpAccelBeginEndValues::COpAccelBeginEndValues(CLongChunkData* line, int32_t begin, int32_t end)
    : TSpanValueOperation(line, {begin, end}, ValuesOf(line)) {}

void COpAccelBeginEndValues::Store(CLongChunkData& line, const std::pair<int32_t, int32_t>& values) {
  if (auto* data = dynamic_cast<CTempoChunkData*>(&line)) {
    data->SetBeginValue(values.first);
    data->SetEndValue(values.second);
  }
}

COpDynamicsBeginEndVelocity::COpDynamicsBeginEndVelocity(CLongChunkData* span, int32_t begin, int32_t end)
    : TSpanValueOperation(span, {begin, end}, VelocitiesOf(span)) {}

void COpDynamicsBeginEndVelocity::Store(CLongChunkData& span, const std::pair<int32_t, int32_t>& velocities) {
  // The cast is repeated at each store because the span is found anew by its id and arrives as the
  // general type.
  if (auto* data = dynamic_cast<CDynamicsChunkData*>(&span)) {
    data->SetBeginVelocity(velocities.first);
    data->SetEndVelocity(velocities.second);
  }
}

COpTrillChangeValue::COpTrillChangeValue(CLongChunkData* trill, int32_t value)
    : TSpanValueOperation(trill, value, TrillValueOf(trill)) {}

void COpTrillChangeValue::Store(CLongChunkData& trill, int32_t value) {
  if (auto* data = dynamic_cast<CTrillChunkData*>(&trill)) data->SetValue(value);
}

COpTrillChangeAccdt::COpTrillChangeAccdt(CLongChunkData* trill, uint8_t accidental)
    : TSpanValueOperation(trill, accidental, TrillAccidentalOf(trill)) {}

void COpTrillChangeAccdt::Store(CLongChunkData& trill, uint8_t accidental) {
  if (auto* data = dynamic_cast<CTrillChunkData*>(&trill)) data->SetAccidental(accidental);
}

void COpLongChunkAssociate::ApplyDirect(CLongChunkData* span, CChunk* chunk) {
  // False only for a kind that links no such chunk: then there is nothing to link.
  (void)Link(span, chunk, true);
}

// The caller already holds the exact type, so no cast is needed, and the pointer must not be null.
void COpTrillChangeValue::ApplyDirect(CTrillChunkData* trill, int32_t value) { trill->SetValue(value); }

void COpTrillChangeAccdt::ApplyDirect(CTrillChunkData* trill, uint8_t accidental) { trill->SetAccidental(accidental); }

void COpLongChunkDeassociate::ApplyDirect(CLongChunkData* span, CChunk* chunk) {
  // False only for a kind that links no such chunk: then there is nothing to unlink.
  (void)Link(span, chunk, false);
}

// Has none of the checks in Store: the index must be 0 to 3 and the slur must have its arc points.
void COpArcChangePoint::ApplyDirect(CSlurChunkData* slur, int32_t index, int32_t x, int32_t y) {
  TArcPoints* points = slur->GetArcPoints();
  points->values[static_cast<size_t>(2 * index)] = x;
  points->values[static_cast<size_t>(2 * index + 1)] = y;
}

void COpSlurExtendDurationValue::ApplyDirect(CSlurChunkData* slur, int32_t value, bool on) {
  // The percentage and the switch go straight to the slur, without the packed byte that the
  // undoable step keeps.
  slur->SetExtend(value, on);
}

void COpAccelBeginEndValues::ApplyDirect(CTempoChunkData* line, int32_t begin, int32_t end) {
  line->SetBeginValue(begin);
  line->SetEndValue(end);
}

void COpDynamicsBeginEndVelocity::ApplyDirect(CDynamicsChunkData* span, int32_t begin, int32_t end) {
  span->SetBeginVelocity(begin);
  span->SetEndVelocity(end);
}

void COpHideLongChunk::ApplyDirect(CLongChunkData* span, bool hidden) { span->SetHidden(hidden); }

// The former value is not read, so a caller that may need it again has to fetch it first.
void COpLongChunkProperty::ApplyDirect(CLongChunkData* span, int32_t index, int32_t value) {
  span->SetProperty(index, value);
}

// Skips the test for a taken id that Apply makes; the caller must know that the target staff has
// no span with this id.
void COpLongChunkChangeStaff::ApplyDirect(CLongChunkData* span, CStaff* staff) { span->SetStaff(staff); }
