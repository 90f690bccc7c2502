// Copying a tablature chord into a column: onto a tablature as fret numbers
// on the same strings, onto a staff as note heads at the notes' pitches.

#include "editing/undo/OperationSupport.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "notation/NoteChunk.h"
#include "notation/TabNoteChunk.h"
#include "notation/TabulatureStemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"

namespace {

// Where a copied head is put before it takes its pitch.
constexpr int32_t kCopiedHeadPosition = 0x88000;

}  // namespace

CDurationChunk* CTabulatureStemChunk::CopyToColumn(CVerticalEventChunk* column, int32_t voice,
                                                   CEditTransaction& transaction, CPasteAssociationsMap& map) const {
  const CMeasure* measure = column ? column->GetMeasure() : nullptr;
  if (!measure || !ResolvesIdPaths(transaction)) return nullptr;
  const bool tablature = measure->IsTablatureStaff();
  CDurationChunk* copy = tablature ? InsertTabChordInColumn(transaction, column, voice, GetDurationCode())
                                   : InsertChordInColumn(transaction, column, voice, GetDurationCode());
  if (!copy) return nullptr;
  map.Associate(GetId(), copy);
  copy->ChangeVoiceOrder(transaction, GetDisplayByte());
  copy->ChangeDots(transaction, GetDots(), false);
  if (auto* tabCopy = tablature ? DynCast<CTabulatureStemChunk>(copy) : nullptr) {
    for (const CTabulatureNoteChunk* note : m_notes) note->CopySameKind(transaction, tabCopy);
    // Strings the column's other voices hold already have it finger all its
    // notes anew.
    tabCopy->RelayoutWithTransaction(transaction);
  } else if (auto* chordCopy = tablature ? nullptr : DynCast<CStemChunk>(copy)) {
    for (const CTabulatureNoteChunk* note : m_notes) note->CopyOtherKind(transaction, chordCopy);
  }
  return copy;
}

CTabulatureNoteChunk* CTabulatureNoteChunk::CopySameKind(CEditTransaction& transaction,
                                                         CTabulatureStemChunk* chord) const {
  CTabulatureNoteChunk* copy = InsertTabNote(transaction, chord, m_string);
  if (!copy) return nullptr;
  copy->ChangeNoteParam(transaction, kParamFret, m_fret);
  copy->ChangeVelocityRelative(transaction, GetStoredVelocity());
  return copy;
}

CNoteChunk* CTabulatureNoteChunk::CopyOtherKind(CEditTransaction& transaction, CStemChunk* chord) const {
  CNoteChunk* copy = CNoteChunk::InsertNote(transaction, chord, kCopiedHeadPosition);
  if (!copy) return nullptr;
  copy->SetMidiPitch(GetMidiPitch(false), transaction);
  copy->ChangeVelocity(transaction, GetVelocity());
  return copy;
}
