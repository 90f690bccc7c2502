// Staff note heads: parameters, position and accidental changes, deletion,
// layout queries, palette feedback and the record.

#include "notation/NoteChunk.h"

#include <algorithm>

#include <memory>

#include "app/settings/PropertiesOwner.h"
#include "editing/undo/Change.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/NoteOperations.h"
#include "editing/undo/OperationSupport.h"
#include "midi/MidiBuilder.h"
#include "notation/ChordLayoutQueue.h"
#include "notation/GlissChunkData.h"
#include "notation/NoteAccidentals.h"
#include "notation/StemChunk.h"
#include "notation/TieChunkData.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"

namespace {

// Stored references: list 0 the chord, list 1 tie in, tie out, glissando
// in, glissando out.
constexpr size_t kChordList = 0;
constexpr size_t kLinkList = 1;
constexpr size_t kLinkCount = 4;
// The document option that lets two voices share a head.
constexpr int32_t kOptionShareHeads = 8225;
constexpr int32_t kHeadHalfNote = 3;

}  // namespace

CNoteChunk::~CNoteChunk() {
  ForgetHeadTwin(this);
  if (m_tieIn) m_tieIn->RemoveNote(this);
  if (m_tieOut) m_tieOut->RemoveNote(this);
  if (m_glissandoIn) m_glissandoIn->RemoveNote(this);
  if (m_glissandoOut) m_glissandoOut->RemoveNote(this);
}

CNoteChunk* CNoteChunk::InsertNote(CEditTransaction& transaction, CStemChunk* chord, int32_t position) {
  if (!chord) return nullptr;
  const uint32_t id = NewObjectId(transaction);
  if (id == 0) return nullptr;
  // The head and its place are one step, whether or not the caller opened a
  // level: undone, no head is left at the bottom of the chord.
  CEditLevel level(transaction, 0);
  CNoteChunk* head = nullptr;
  if (TryChange<COpNoteIns>(transaction, chord, id)) head = DynCast<CNoteChunk>(chord->FindChildById(id));
  if (head) head->ChangePosition(transaction, position, false);
  return head;
}

int32_t CNoteChunk::GetStaffBits() const {
  if (m_position & kStaffAbove) return kStaffAbove;
  if (m_position & kStaffBelow) return kStaffBelow;
  return kOwnStaff;
}

CStaff* CNoteChunk::GetChordStaff() const {
  CMeasure* measure = GetChordMeasure();
  return measure ? measure->GetStaff() : nullptr;
}

CMeasure* CNoteChunk::GetChordMeasure() const {
  const CVerticalEventChunk* column = m_chord ? m_chord->GetColumn() : nullptr;
  return column ? column->GetMeasure() : nullptr;
}

// ---- parameters ----

int32_t CNoteChunk::GetParam(int32_t index) const {
  switch (index) {
    case kParamAccidental: return m_accidental;
    case kParamPosition:
    case kParamPositionOnly: return m_position;
    case kParamHeadShape: return m_headShape;
    default: return CNoteBaseChunk::GetParam(index);
  }
}

void CNoteChunk::SetParam(int32_t index, int32_t value) {
  switch (index) {
    case kParamAccidental: SetAccidental(value); break;
    case kParamPosition: SetPosition(value, false); break;
    case kParamPositionOnly: SetPosition(value, true); break;
    case kParamHeadShape: m_headShape = value; break;
    default: CNoteBaseChunk::SetParam(index, value); break;
  }
}

bool CNoteChunk::IsLeftColumn() const {
  LayOutMarkedChords();
  return m_leftColumn != 0;
}

void CNoteChunk::RelayoutChord() {
  if (m_chord) m_chord->HeadsChanged();
}

void CNoteChunk::SetPosition(int32_t position, bool noPropagate) {
  m_position = position;
  // A head on another staff shows there through a visiting column.
  CVerticalEventChunk* column = m_chord ? m_chord->GetColumn() : nullptr;
  for (int32_t side : {kStaffAbove, kStaffBelow}) {
    if (column && (position & side)) column->GetVisitingCopy(side, true);
  }
  RelayoutChord();
  RefreshHeadTwin(this);
  if (noPropagate) return;
  // Each tied note passes the position on; one that has it already stops.
  for (CTieChunkData* tie : {m_tieIn, m_tieOut}) {
    if (!tie) continue;
    CNoteChunk* other = tie == m_tieIn ? tie->GetFirstNote() : tie->GetSecondNote();
    if (other && other != this && other->m_position != position) other->SetPosition(position, false);
  }
}

void CNoteChunk::SetAccidental(int32_t code) {
  m_accidental = code;
  RelayoutChord();
  RefreshHeadTwin(this);
}

// ---- undoable changes ----

void CNoteChunk::ChangePosition(CEditTransaction& transaction, int32_t position, bool noPropagate) {
  ChangeNoteParam(transaction, noPropagate ? kParamPositionOnly : kParamPosition, position);
}

void CNoteChunk::ChangeAccidental(CEditTransaction& transaction, int32_t code) {
  CEditLevel level(transaction, cmd::kStepInsertAccidental);
  ChangeNoteParam(transaction, kParamAccidental, code);
  ReapplyAccidentalDownChain(transaction);
}

void CNoteChunk::ReapplyAccidentalDownChain(CEditTransaction& transaction) {
  // Each note re-applies its own accidental, so its chord lays out again.
  for (CNoteChunk* note = Cast<CNoteChunk>(GetTiedNext()); note && note != this;
       note = Cast<CNoteChunk>(note->GetTiedNext())) {
    note->ChangeNoteParam(transaction, kParamAccidental, note->m_accidental);
  }
}

void CNoteChunk::ChangeParam4(CEditTransaction& transaction, int32_t shape) {
  ChangeNoteParam(transaction, kParamHeadShape, shape);
}

bool CNoteChunk::Delete(CEditTransaction& transaction, int32_t flag) {
  if (static_cast<uint32_t>(flag) & kAccidentalArea) {
    ChangeAccidental(transaction, 0);
    return true;
  }
  CEditLevel level(transaction, cmd::kStepDeleteNotehead);
  PrepareUndo(transaction, [&] {
    DeleteOutgoingGlissando(transaction);
    if (m_glissandoIn) m_glissandoIn->DeleteUndoable(transaction, 0);
    ChangeNoteParam(transaction, kParamAccidental, 0);
    ChangeNoteParam(transaction, kParamVelocity, 0);
    ChangeNoteParam(transaction, kParamHeadShape, 0);
    ChangeNoteParam(transaction, kParamPositionOnly, m_position);
  });
  if (m_tieIn) m_tieIn->DeleteUndoable(transaction, 0);
  DeleteOutgoingTie(transaction);
  // The step names this note in its chord, so it applies.
  Change<COpNoteDel>(transaction, this);
  return true;
}

// ---- layout ----

int32_t CNoteChunk::GetHeadOffset() const {
  if (!m_chord) return 0;
  return m_chord->GetHorizontalShift() + (!IsLeftColumn() && m_chord->LeftColumnHasHeads() ? 4 : 0);
}

void CNoteChunk::GetAccidentalExtent(int32_t& above, int32_t& below, int32_t& width) const {
  const TAccidentalExtent extent = AccidentalExtent(m_accidental);
  above = extent.above;
  below = extent.below;
  width = extent.width;
}

bool CNoteChunk::IsSameHead(const CNoteChunk& other) const {
  CMeasure* measure = GetChordMeasure();
  const IPropertiesOwner* properties = measure ? measure->GetDocumentProperties() : nullptr;
  if (!properties || !properties->GetPropBool(kOptionShareHeads)) return false;
  const int32_t code = GetChordDurationCode();
  const int32_t otherCode = other.GetChordDurationCode();
  if (code <= CDurationChunk::kWholeNote || otherCode <= CDurationChunk::kWholeNote) return false;
  if ((code == kHeadHalfNote) != (otherCode == kHeadHalfNote)) return false;
  return m_position == other.m_position;
}

std::pair<bool, int64_t> CNoteChunk::ImageDistance(int32_t x, int32_t y, bool right, bool pointBelow) const {
  const TPageImageRect& r = GetImageRect();
  if (!r.HasRect()) return {false, 0};
  const int64_t w = r.right - r.left;
  const int64_t h = r.bottom - r.top;
  // On the given side, no further than three widths beyond the rectangle.
  if (right ? (x < r.left || x > r.right + 3 * w) : (x > r.right || x < r.left - 3 * w)) return {false, 0};
  // Vertically 1.2 heights beyond one edge, half a height beyond the other.
  const int64_t far = h * 6 / 5;
  const int64_t near = h / 2;
  const int64_t top = r.top - (pointBelow ? near : far);
  const int64_t bottom = r.bottom + (pointBelow ? far : near);
  if (y < top || y > bottom) return {false, 0};
  const int64_t dx = x - (r.left + r.right) / 2;
  int64_t dy = y - (r.top + r.bottom) / 2;
  if ((dy > 0) == pointBelow) dy *= 2;
  const int64_t distance = dx * dx + dy * dy;
  if (distance >= 25 * (w * w + h * h)) return {false, 0};
  return {true, distance};
}

void CNoteChunk::Drag(TNudgeHandle& handle, int32_t x, int32_t value, CEditTransaction& transaction) {
  (void)x;
  // A selected head moves with the whole selection, which the editor does.
  if (handle.key != kHeadHandle || IsSelected()) return;
  const int32_t target = value / CStemChunk::kStepUnits;
  if (target == m_position) return;
  ChangePosition(transaction, target, false);
}

// ---- palette feedback ----

uint32_t CNoteChunk::GetPaletteTool(uint32_t flags) const {
  if (flags & kAccidentalArea) return HasParentheses(m_accidental) ? cmd::kToolParenthesis : AccidentalTool(m_accidental);
  return 0;
}

bool CNoteChunk::HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const {
  (void)item, (void)mode;
  constexpr uint32_t kHitAdd = 0x10;
  constexpr uint32_t kHitRemove = 0x40;
  // Properties mode opens the note's dialog.
  constexpr uint32_t kHitProperties = 0x100000;
  const bool accidentalTool = toolId >= cmd::kToolSharp && toolId <= cmd::kToolNatural;
  if (hitFlags & kHitAdd) {
    if (accidentalTool) return true;
    if (toolId == cmd::kToolTie) return CanTieForward();
    if (toolId == cmd::kToolGlissando) return CanGlissando();
    if (toolId == cmd::kToolArpeggio) {
      const CVerticalEventChunk* column = m_chord ? m_chord->GetColumn() : nullptr;
      return column && !column->GetArpeggio();
    }
  }
  if (hitFlags & kHitRemove) {
    if (toolId == cmd::kToolCluster || accidentalTool) return true;
    if (toolId == cmd::kToolTie) return m_tieOut != nullptr;
    if (toolId == cmd::kToolGlissando) return m_glissandoOut != nullptr;
  }
  return (hitFlags & kHitProperties) != 0;
}

// ---- the record ----

void CNoteChunk::PrepareReferences() {
  auto& lists = StoredReferences();
  lists.assign(2, {});
  lists[kChordList].assign(1, 0);
  lists[kLinkList].assign(kLinkCount, 0);
}

void CNoteChunk::SetStoredTieId(bool incoming, uint32_t id) {
  if (StoredReferences().size() <= kLinkList || StoredReferences()[kLinkList].size() < kLinkCount) {
    PrepareReferences();
  }
  StoredList(kLinkList)[incoming ? 0 : 1] = id;
}

void CNoteChunk::WritePayload(CZidWriter& writer, bool copyMarkedOnly) const {
  (void)copyMarkedOnly;
  writer.WriteU32(m_chord ? m_chord->GetId() : 0);
  writer.WriteI32(m_position);
  writer.WriteU8(static_cast<uint8_t>(m_accidental));
  writer.WriteU8(static_cast<uint8_t>(m_step));
  writer.WriteU8(static_cast<uint8_t>(m_keyAlteration));
  // The pitch as it sounds now; a head outside a measure keeps its own.
  writer.WriteU8(static_cast<uint8_t>(GetChordMeasure() ? GetMidiPitch(false) : GetCachedMidiPitch()));
  writer.WriteU16(kLinkCount);
  const CLongChunkData* links[kLinkCount] = {m_tieIn, m_tieOut, m_glissandoIn, m_glissandoOut};
  for (const CLongChunkData* link : links) writer.WriteU32(link ? link->GetId() : 0);
  writer.WriteU8(static_cast<uint8_t>(GetStoredVelocity()));
  writer.WriteU8(static_cast<uint8_t>(m_headShape));
  GetImageRect().Write(writer);
}

// A stored position as the model keeps it: the staff bits as stored, the
// line within 16 bits, so that nothing reckoned from it overflows.
int32_t CNoteChunk::StoredPosition(int32_t stored) {
  const int32_t line = stored & ~kStaffBits;
  return (stored & kStaffBits) | std::clamp(line, 0, kMaxLine);
}

void CNoteChunk::ReadPayload(CZidReader& reader, TZidLoadContext&) {
  PrepareReferences();
  StoredList(kChordList)[0] = reader.ReadU32();
  m_position = StoredPosition(reader.ReadI32());
  m_accidental = reader.ReadU8();
  m_step = static_cast<int8_t>(reader.ReadU8());
  m_keyAlteration = static_cast<int8_t>(reader.ReadU8());
  if (reader.GetVersion() > 578) SetCachedMidiPitch(static_cast<int8_t>(reader.ReadU8()));
  reader.ReadIdVector(StoredList(kLinkList));
  SetVelocity(reader.ReadU8());
  m_headShape = reader.ReadU8();
  TPageImageRect rect;
  rect.Read(reader);
  SetImageRect(rect);
}

void CNoteChunk::ResolveReference(CScoreObject* object) {
  const uint32_t id = object->GetId();
  const uint32_t tag = object->GetTag();
  if (tag == tags::kStem && id == StoredId(kChordList)) {
    if (!m_chord) m_chord = Cast<CStemChunk>(object);
  }
  // Ties and glissandi take their notes themselves and set both sides, so
  // that a link never outlives a span that did not keep the note.
}
