#include "notation/NoteBaseChunk.h"

#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/NoteOperations.h"
#include "editing/undo/OperationSupport.h"
#include "midi/MidiNote.h"
#include "notation/DynaSymbolChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"

namespace {

// The volume of the mark that governs the chord's column; 0 without one.
int32_t GoverningVolume(const CStemChunk* chord) {
  const CVerticalEventChunk* column = chord ? chord->GetColumn() : nullptr;
  const CDynaSymbolChunk* mark = column ? column->GetDynamic() : nullptr;
  return mark ? mark->GetVolume() : 0;
}

bool HasGoverningMark(const CStemChunk* chord) {
  const CVerticalEventChunk* column = chord ? chord->GetColumn() : nullptr;
  return column && column->GetDynamic();
}

}  // namespace

bool CNoteBaseChunk::IsHidden() const {
  const CStemChunk* chord = GetStem();
  return chord ? chord->IsHidden() : CChunk::IsHidden();
}

int32_t CNoteBaseChunk::GetVoice() const {
  const CStemChunk* chord = GetStem();
  return chord ? chord->GetVoice() : -1;
}

void CNoteBaseChunk::Delete() {
  if (CStemChunk* chord = GetStem()) chord->RemoveHead(this);
  // The chord owned the head: once out of it, the head's deletion is its own.
  delete this;
}

int32_t CNoteBaseChunk::GetParam(int32_t index) const { return index == kParamVelocity ? GetVelocity() : 0; }

void CNoteBaseChunk::SetParam(int32_t index, int32_t value) {
  if (index == kParamVelocity) SetVelocity(value);
}

int32_t CNoteBaseChunk::GetVelocity() const {
  const CStemChunk* chord = GetStem();
  if (!HasGoverningMark(chord)) return m_velocity;
  return m_velocity * GoverningVolume(chord) / 100;
}

void CNoteBaseChunk::ChangeVelocity(CEditTransaction& transaction, int32_t absolute) {
  const int32_t volume = GoverningVolume(GetStem());
  ChangeVelocityRelative(transaction, volume > 0 ? absolute * 100 / volume : absolute);
}

void CNoteBaseChunk::ChangeVelocityRelative(CEditTransaction& transaction, int32_t value) {
  ChangeNoteParam(transaction, kParamVelocity, value);
}

void CNoteBaseChunk::ChangeNoteParam(CEditTransaction& transaction, int32_t index, int32_t value) {
  // The step names this note in its chord, so it applies.
  Change<COpNoteParam>(transaction, this, index, value);
}

bool CNoteBaseChunk::MoveToStem(CStemChunk* chord) {
  if (!chord || GetStem() == chord) return false;
  CStemChunk* former = GetStem();
  SetStem(chord);
  if (chord->AddHead(this)) return true;
  // A chord that holds no heads of this kind must not be named as ours.
  SetStem(former);
  return false;
}

void CNoteBaseChunk::ChangeStem(CEditTransaction& transaction, CStemChunk* chord) {
  if (!chord || chord == GetStem()) return;
  // The step names this note and a chord of the score, so it applies.
  Change<COpNoteHeadChgStem>(transaction, this, chord);
}

int32_t CNoteBaseChunk::GetChordStartTime() const {
  const CStemChunk* chord = GetStem();
  const CVerticalEventChunk* column = chord ? chord->GetColumn() : nullptr;
  return column ? column->GetTime() : 0;
}

int32_t CNoteBaseChunk::GetChordDurationCode() const {
  const CStemChunk* chord = GetStem();
  return chord ? chord->GetDurationCode() : 0;
}

int32_t CNoteBaseChunk::GetChordDots() const {
  const CStemChunk* chord = GetStem();
  return chord ? chord->GetDots() : 0;
}

CMidiNote* CNoteBaseChunk::GetMidiNote() const { return dynamic_cast<CMidiNote*>(GetMidiObject()); }
