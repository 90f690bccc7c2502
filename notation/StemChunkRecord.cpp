// Chords: the record, accidentals and pitches of the heads, parameters,
// insertion, splitting and deletion.

#include <algorithm>
#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/DurationChunkOperations.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "notation/BeamChunkData.h"
#include "notation/DurationCodes.h"
#include "notation/LongTremoloChunkData.h"
#include "notation/NoteAccidentals.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/model/TagCast.h"

namespace {

// Stored references: list 0 the column, list 1 the beam and tremolo, list 2
// the heads.
constexpr size_t kSpanList = 1;
constexpr size_t kHeadList = 2;

// The bit for the staff above is tested first, and a position with neither bit belongs to the own
// staff.
int32_t StaffBitsOf(int32_t position) {
  if (position & CNoteChunk::kStaffAbove) return CNoteChunk::kStaffAbove;
  if (position & CNoteChunk::kStaffBelow) return CNoteChunk::kStaffBelow;
  return CNoteChunk::kOwnStaff;
}

}  // namespace

// ---- the record ----

void CStemChunk::PrepareReferences() {
  CDurationChunk::PrepareReferences();
  StoredList(kSpanList).clear();
  StoredList(kHeadList).clear();
}

// The order of the fields is the file format, and ReadPayload must take them in the same order:
// duration part, articulations, stem length, beam direction, heads, spans.
void CStemChunk::WritePayload(CZidWriter& writer, bool copyMarkedOnly) const {
  WriteDurationPayload(writer);
  m_articulations.Write(writer);
  writer.WriteI32(m_stemLength);
  writer.WriteU8(static_cast<uint8_t>(GetHalfBeamDirection()));
  std::vector<uint32_t> heads;
  for (const CNoteChunk* head : m_heads) {
    // When only marked objects are copied, unmarked heads are left out, so the record names no
    // head that the copy lacks.
    if (!copyMarkedOnly || head->IsCopyMarked()) heads.push_back(head->GetId());
  }
  writer.WriteIdVector(heads);
  // The beam, then the ids of spans not linked here (a tremolo) as they were
  // read, so that a chord passing through a load and a save keeps them.
  std::vector<uint32_t> links;
  const CBeamChunkData* beam = GetBeam();
  if (beam) links.push_back(beam->GetId());
  const auto& lists = StoredReferences();
  if (lists.size() > kSpanList) {
    for (uint32_t id : lists[kSpanList]) {
      // The beam's id was written above, so it is skipped here and does not stand in the list
      // twice.
      if (!beam || id != beam->GetId()) links.push_back(id);
    }
  }
  writer.WriteIdVector(links);
}

void CStemChunk::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  ReadDurationPayload(reader, context);
  m_articulations.Read(reader);
  // A stem length outside the limits is brought back to the nearest one on reading.
  m_stemLength = std::clamp(reader.ReadI32(), -kMaxStemLength, kMaxStemLength);
  // Records up to version 518 have no direction byte. Reading one there would shift every field
  // after it, so the value 1 is used instead.
  SetHalfBeamDirection(reader.GetVersion() > 518 ? reader.ReadU8() : 1);
  reader.ReadIdVector(StoredList(kHeadList));
  reader.ReadIdVector(StoredList(kSpanList));
}

// Links one loaded object to the chord. Beams go to ResolveBeam, and a note is taken only if the
// stored head list names its id. Other kinds are ignored, and a note already among the heads is
// not added again.
void CStemChunk::ResolveReference(CScoreObject* object) {
  if (auto* beam = dynamic_cast<CBeamChunkData*>(object)) {
    ResolveBeam(beam);
    return;
  }
  if (!IsA<CNoteChunk>(object)) return;
  const auto& ids = StoredList(kHeadList);
  if (std::find(ids.begin(), ids.end(), object->GetId()) == ids.end()) return;
  auto* head = Cast<CNoteChunk>(object);
  if (IndexOfHead(head) >= 0) return;
  // A head that another chord took already stays there.
  if (head->GetStem() && head->GetStem() != this) return;
  // The note's link and the chord's list are set together, and the list is sorted after each head,
  // so its order does not depend on the order in which objects are resolved.
  head->SetStem(this);
  m_heads.push_back(head);
  SortHeads();
}

void CStemChunk::ResolveBeam(CBeamChunkData* beam) {
  auto& ids = StoredList(kSpanList);
  // From here on the link names the beam.
  if (std::erase(ids, beam->GetId()) == 0) return;
  if (!GetBeam()) SetBeam(beam);
}

void CStemChunk::AfterLoad() {
  SortHeads();
  LayoutNoteHeads();
}

void CStemChunk::AddStoredHeadId(uint32_t id) {
  // PrepareReferences clears the head and span lists, so it runs only while the lists are not
  // there yet. Calling it each time would lose the ids added before.
  if (StoredReferences().size() <= kHeadList) PrepareReferences();
  StoredList(kHeadList).push_back(id);
}

void CStemChunk::AddStoredSpanId(uint32_t id) {
  if (StoredReferences().size() <= kHeadList) PrepareReferences();
  StoredList(kSpanList).push_back(id);
}

// ---- accidentals and pitches ----

void CStemChunk::CollectAccidentals(TAccidentalTable& table, int32_t staffBits) const {
  for (const CNoteChunk* head : m_heads) {
    const int32_t code = head->GetAccidental();
    // Heads without an accidental, with one in parentheses, or on another staff leave the table as
    // it is.
    if (code == 0 || HasParentheses(code) || StaffBitsOf(head->GetPosition()) != staffBits) continue;
    const int32_t step = head->GetStep();
    // The table has one row for each seven steps, and steps outside its rows are skipped.
    if (step < 0 || step >= static_cast<int32_t>(table.size()) * 7) continue;
    // Step 37, for example, goes to row 5, column 2. If two heads share a step, the later one in
    // the head list overwrites the earlier.
    table[static_cast<size_t>(step / 7)][static_cast<size_t>(step % 7)] = static_cast<int8_t>(AccidentalAlteration(code));
  }
}

void CStemChunk::RecomputeHeadSteps(int32_t staffBits) {
  for (CNoteChunk* head : m_heads) {
    if (StaffBitsOf(head->GetPosition()) == staffBits) head->RecomputeStep();
  }
}

void CStemChunk::RecomputeHeadAlterations(int32_t staffBits) {
  for (CNoteChunk* head : m_heads) {
    if (StaffBitsOf(head->GetPosition()) == staffBits) head->RecomputeKeyAlteration();
  }
}

void CStemChunk::CollectPitches(TPitchList& list) { CollectHeadPitches(list); }

void CStemChunk::CollectHeadPitches(TPitchList& list) const {
  for (CNoteChunk* head : m_heads) list.emplace_back(head, head->GetMidiPitch(false));
}

void CStemChunk::RefreshHeadPitches() {
  for (CNoteChunk* head : m_heads) head->RefreshPitchCache();
}

CNoteChunk* CStemChunk::FindHeadByPitch(int32_t pitch) const {
  // The first head in list order wins when several have the same pitch.
  auto it = std::find_if(m_heads.begin(), m_heads.end(),
                         [pitch](const CNoteChunk* h) { return h->GetMidiPitch(false) == pitch; });
  return it == m_heads.end() ? nullptr : *it;
}

// ---- parameters ----

int32_t CStemChunk::GetParam(int index) const {
  switch (index) {
    case kParamHalfBeamDirection: return GetHalfBeamDirection();
    case kParamStaccatoPercent: return m_articulations.bytes[TArticulations::kStaccatoPercent];
    case kParamTenutoPercent: return m_articulations.bytes[TArticulations::kTenutoPercent];
    case kParamAccentPercent: return m_articulations.bytes[TArticulations::kAccentPercent];
    default: return CDurationChunk::GetParam(index);
  }
}

void CStemChunk::SetParam(int index, int32_t value) {
  // The percentages pass through a signed byte, and values from -128 to 127 survive the cast
  // unchanged. The beam direction and the base class's parameters get the full value.
  const auto byte = static_cast<int8_t>(value);
  switch (index) {
    case kParamHalfBeamDirection: SetHalfBeamDirection(value); break;
    case kParamStaccatoPercent: m_articulations.bytes[TArticulations::kStaccatoPercent] = byte; break;
    case kParamTenutoPercent: m_articulations.bytes[TArticulations::kTenutoPercent] = byte; break;
    case kParamAccentPercent: m_articulations.bytes[TArticulations::kAccentPercent] = byte; break;
    default: CDurationChunk::SetParam(index, value); break;
  }
}

void CStemChunk::ToggleHalfBeamDirection(CEditTransaction& transaction) {
  // Any direction other than 0 turns to 0.
  ChangeParam(transaction, kParamHalfBeamDirection, GetHalfBeamDirection() == 0 ? 1 : 0);
}

bool CStemChunk::IsGrace() const { return GetColumn() && GetColumn()->IsGrace(); }

uint32_t CStemChunk::GetPaletteTool() const {
  const int32_t code = GetDurationCode();
  // Codes 1 to 9 map onto consecutive note tools, so code 3 gives the first tool plus 2. Any other
  // code shows the quarter note.
  if (code < 1 || code > 9) return cmd::kToolNote1_4;
  return cmd::kToolNotes.first + static_cast<uint32_t>(code - 1);
}

// ---- insertion, splitting and deletion ----

CDurationChunk* CStemChunk::InsertChordInColumn(CEditTransaction& transaction, CVerticalEventChunk* column,
                                                int32_t voice, int32_t code) {
  if (!ResolvesIdPaths(transaction) || !column) return nullptr;
  // A voice that already holds something other than a rest is handed back untouched, so the result
  // is not always a new chord. A rest is deleted to make room.
  if (CDurationChunk* held = column->GetVoiceChunk(voice)) {
    if (held->GetTag() != tags::kRest) return held;
    held->Delete(transaction, 0);
  }
  // The id is chosen before the step, so that the new chord can be looked up in the column by it
  // afterwards.
  const uint32_t id = NewObjectId(transaction);
  // A step that makes no chord leaves the lookup below answering null.
  (void)TryChange<COpStemIns>(transaction, column, voice, tags::kStem, code, id);
  return DynCast<CDurationChunk>(column->FindChildById(id));
}

// Leaves this chord with its stem up and moves the front half of its heads to a second chord in
// the same column with its stem down.
void CStemChunk::SplitChord(CEditTransaction& transaction) {
  CVerticalEventChunk* column = GetColumn();
  const int32_t count = GetHeadCount();
  // The heads must divide evenly and the column must have fewer than four voices, otherwise
  // nothing is changed.
  if (!ResolvesIdPaths(transaction) || !column || count == 0 || count % 2 != 0 || column->CountVoices(false) >= 4) return;
  if (IsStemDown()) FlipStem(transaction, false);
  auto* lower = DynCast<CStemChunk>(InsertChordInColumn(transaction, column, -1, GetDurationCode()));
  if (!lower) return;
  // The insertion takes only the duration code, so the dots are carried over separately.
  if (GetDots() != 0) lower->ChangeParam(transaction, kDurationParamDots, GetDots());
  lower->FlipStem(transaction, true);
  // With four heads, those at index 0 and 1 move. They are copied out first, because moving a head
  // to another stem can change m_heads during the walk.
  const THeadList heads(m_heads.begin(), m_heads.begin() + count / 2);
  for (CNoteChunk* head : heads) head->ChangeStem(transaction, lower);
}

bool CStemChunk::Delete(CEditTransaction& transaction, int32_t flag) {
  // A click in an articulation area deletes the marks of that side only.
  if (flag & (kArticulationAreaAbove | kArticulationAreaBelow)) {
    DeleteArticulations(transaction, (flag & kArticulationAreaAbove) != 0);
    return true;
  }
  // Opened only after the articulation case has returned, so that deleting marks is not recorded
  // as deleting a note.
  CEditLevel level(transaction, cmd::kStepDeleteNote);
  // The tremolo goes by steps of its own, so that undo joins it again.
  PrepareUndo(transaction, [&] {
    if (m_tremolo) m_tremolo->DeleteUndoable(transaction, 0);
  });
  // The heads are deleted one by one from a copy of the list, before the base class deletes the
  // chord that holds them.
  for (CNoteChunk* head : THeadList(m_heads)) head->Delete(transaction, 0);
  CDurationChunk::Delete(transaction, flag);
  return true;
}
