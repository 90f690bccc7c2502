// Copying rests, chords and their heads into a column of another measure,
// for pasting and for copying whole staves.

#include "editing/undo/OperationSupport.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "notation/NoteChunk.h"
#include "notation/RestChunk.h"
#include "notation/StemChunk.h"
#include "notation/TabNoteChunk.h"
#include "notation/TabulatureStemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"

namespace {

// A tablature plays two voices at most.
constexpr int32_t kTablatureVoices = 2;

// Fermata, its length and the dots, as the source has them.
void CopyValueMarks(const CDurationChunk& source, CDurationChunk& copy, CEditTransaction& transaction) {
  // The order comes from the source, so the column can sort the copy among its voices as it sorted
  // the original.
  copy.ChangeVoiceOrder(transaction, source.GetDisplayByte());
  copy.ChangeFermata(transaction, source.GetFermata());
  // The step names the copy in its column, so it applies.
  (void)copy.ChangeParam(transaction, kDurationParamFermataLength, source.GetFermataLength());
  // Not relative, so the count replaces what the copy has: a source with 2 dots gives 2 even if
  // the copy already had 1, where a relative change would give 3.
  copy.ChangeDots(transaction, source.GetDots(), false);
}

}  // namespace

// Inserts a new rest of the same duration code and then brings it to the source's state through
// steps of the transaction. The checks come first, so a null column or a transaction that does not
// resolve id paths changes nothing.
CDurationChunk* CRestChunk::CopyToColumn(CVerticalEventChunk* column, int32_t voice, CEditTransaction& transaction,
                                         CPasteAssociationsMap& map) const {
  if (!column || !ResolvesIdPaths(transaction)) return nullptr;
  CDurationChunk* copy = InsertRestInColumn(transaction, column, voice, GetDurationCode());
  auto* rest = DynCast<CRestChunk>(copy);
  if (!rest) return nullptr;
  // Keyed by the source's id; recorded only once the insertion is known to have given a rest.
  map.Associate(GetId(), rest);
  CopyValueMarks(*this, *rest, transaction);
  rest->ChangeRestPosition(transaction, m_position);
  if (IsHidden()) rest->ChangeVisibility(transaction, true);
  return rest;
}

// The target staff decides the kind of the copy. On a tablature staff the chord becomes a
// tablature chord with only voice order, dots and converted heads; elsewhere stem length, fermata,
// articulations and hidden state go over too.
CDurationChunk* CStemChunk::CopyToColumn(CVerticalEventChunk* column, int32_t voice, CEditTransaction& transaction,
                                         CPasteAssociationsMap& map) const {
  const CMeasure* measure = column ? column->GetMeasure() : nullptr;
  if (!measure || !ResolvesIdPaths(transaction)) return nullptr;
  if (measure->IsTablatureStaff()) {
    // Tests the source's own voice before anything is inserted: voices 0 and 1 pass, voice 2 gives
    // null and leaves the map untouched.
    if (GetVoice() >= kTablatureVoices) return nullptr;
    auto* tab = DynCast<CTabulatureStemChunk>(CTabulatureStemChunk::InsertTabChordInColumn(transaction, column, voice, GetDurationCode()));
    if (!tab) return nullptr;
    map.Associate(GetId(), tab);
    tab->ChangeVoiceOrder(transaction, GetDisplayByte());
    tab->ChangeDots(transaction, GetDots(), false);
    // A head that cannot be inserted is left out and the chord is still returned. These heads get
    // no entry in the map.
    for (const CNoteChunk* head : m_heads) head->CopyOtherKind(transaction, tab);
    return tab;
  }
  auto* chord = DynCast<CStemChunk>(InsertChordInColumn(transaction, column, voice, GetDurationCode()));
  if (!chord) return nullptr;
  map.Associate(GetId(), chord);
  chord->ChangeStemLength(transaction, m_stemLength);
  CopyValueMarks(*this, *chord, transaction);
  chord->ChangeArticulations(transaction, m_articulations);
  if (IsHidden()) chord->ChangeVisibility(transaction, true);
  // The chord must already be in its column here, because each head finds the target measure
  // through it.
  for (const CNoteChunk* head : m_heads) head->CopySameKind(transaction, chord, map);
  return chord;
}

CNoteChunk* CNoteChunk::CopySameKind(CEditTransaction& transaction, CStemChunk* chord,
                                     CPasteAssociationsMap& map) const {
  const CVerticalEventChunk* column = chord ? chord->GetColumn() : nullptr;
  const CMeasure* measure = column ? column->GetMeasure() : nullptr;
  if (!measure) return nullptr;
  int32_t position = m_position;
  // A head on the staff above or below stays on the chord's own staff when
  // the target has no measure there.
  const CMeasure* other = (position & kStaffAbove)   ? measure->GetMeasureAbove(false)
                          : (position & kStaffBelow) ? measure->GetMeasureBelow(false)
                                                     : measure;
  // The staff bits are cleared before the own-staff value goes in, so the old staff does not
  // linger and the rest of the position is kept.
  if (!other) position = (position & ~kStaffBits) | kOwnStaff;
  CNoteChunk* copy = InsertNote(transaction, chord, position);
  if (!copy) return nullptr;
  map.Associate(GetId(), copy);
  copy->ChangeVelocityRelative(transaction, GetStoredVelocity());
  // No step is made when the inserted head already has the shape.
  if (m_headShape != copy->GetHeadShape()) copy->ChangeParam4(transaction, m_headShape);
  if (m_accidental != 0) copy->ChangeAccidental(transaction, m_accidental);
  return copy;
}

CTabulatureNoteChunk* CNoteChunk::CopyOtherKind(CEditTransaction& transaction, CTabulatureStemChunk* chord) const {
  CTabulatureNoteChunk* copy = CTabulatureNoteChunk::InsertTabNote(transaction, chord, 0);
  if (!copy) return nullptr;
  copy->ChangeVelocity(transaction, GetVelocity());
  // The sounding pitch is what carries over; the 0 given at insertion is only a starting value.
  copy->SetMidiPitch(GetMidiPitch(false), transaction);
  return copy;
}
