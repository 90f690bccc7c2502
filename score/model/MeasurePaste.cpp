// Pasting the content of a copied measure into a measure of the score.

#include <cstdint>

#include "editing/undo/EditLevel.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "notation/ClefChunk.h"
#include "notation/KeySignatureChunk.h"
#include "score/chunks/MeasureChunk.h"
#include "score/model/Measure.h"
#include "score/model/PasteOptions.h"
#include "score/model/Staff.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

// The destination takes the key signature: as a change of the one it
// starts, or as a new one.
void PasteKey(CEditTransaction& transaction, const CKeySignatureChunk& key, CMeasure& destination) {
  // A measure that does not own a key signature gets a new one, so the key it may share with other
  // measures is not altered.
  CKeySignatureChunk* target = destination.OwnsKeySignature()
                                   ? destination.GetKeySignature()
                                   : InsertKeySignature(transaction, transaction.NewObjectId(), &destination);
  if (target) target->ChangeKey(transaction, key.GetCount(), key.GetKind(), key.GetCourtesy());
}

// The search starts with the given measure itself and yields null when no measure from there to
// the end of the staff owns a key.
const CKeySignatureChunk* FirstKeyFrom(const CMeasure& measure) {
  for (const CMeasure* m = &measure; m; m = m->GetNextMeasureInStaff()) {
    if (m->OwnsKeySignature()) return m->GetKeySignature();
  }
  return nullptr;
}

// Unlike FirstKeyFrom, this skips the given measure, which the caller has already found to be
// without a clef.
CClefChunk* FirstClefAfter(const CMeasure& measure) {
  for (const CMeasure* m = measure.GetNextMeasureInStaff(); m; m = m->GetNextMeasureInStaff()) {
    if (auto* clef = DynCast<CClefChunk>(m->FindFirstChunk(tags::kClef))) return clef;
  }
  return nullptr;
}

}  // namespace

// Settles the real destination from the offset, copies the chunks, and then, for whole content
// only, carries over key, clef, layout parameters and page image place. The map is filled along
// the way: the staff before the chunks are copied, because CopyTo receives the map, and the
// measure's positions at the end.
void CMeasure::PasteInto(CMeasure* destination, CEditTransaction& transaction, CPasteAssociationsMap& map,
                         const TPasteOptions* options, int32_t offset) const {
  // An offset of exactly kMaxPosition means the start of the next measure; 2 * kMaxPosition + 5
  // walks two measures on and leaves 5.
  while (destination && offset >= CMeasureChunk::kMaxPosition) {
    destination = destination->GetNextMeasureInStaff();
    offset -= CMeasureChunk::kMaxPosition;
  }
  // When the staff ends before the offset is used up, nothing is pasted.
  if (!destination || offset < 0) return;
  CEditLevel level(transaction, 0);
  // An association already in the map wins, so the first measure pasted from a staff decides where
  // that staff leads.
  if (m_staff && destination->GetStaff() && !map.Find(m_staff->GetId())) {
    map.Associate(m_staff->GetId(), destination->GetStaff());
  }
  if (destination->IsVisible() != m_visible) destination->SetVisible(transaction, m_visible);
  // A shifted paste covers only part of the destination, so the sign, which concerns the whole
  // measure, stays as it was.
  if (offset == 0 && destination->IsRepeatLast() != m_repeatLast) destination->MakeRepeatLast(transaction, m_repeatLast);
  for (const CMeasureChunk* chunk : m_chunks) chunk->CopyTo(destination, transaction, map, options, offset);
  if ((!options || options->WantsWholeContent()) && ResolvesIdPaths(transaction)) {
    if (OwnsKeySignature()) {
      PasteKey(transaction, *m_keySignature, *destination);
    } else if (!destination->GetKeySignature()) {
      // Without a key of its own to give, the source leaves an existing key alone; only a
      // destination with no key at all borrows the next one in its staff.
      if (const CKeySignatureChunk* key = FirstKeyFrom(*destination)) PasteKey(transaction, *key, *destination);
    }
    const bool firstOfStaff = !destination->GetPrevMeasureInStaff();
    if (firstOfStaff && !destination->FindFirstChunk(tags::kClef)) {
      if (CClefChunk* later = FirstClefAfter(*destination)) {
        // The later clef is deleted only once its replacement exists, so a failed insertion leaves
        // the staff with the clef it had.
        const int32_t kind = later->GetKind();
        if (CClefChunk* clef = InsertClef(transaction, destination, 0, transaction.NewObjectId())) {
          clef->SetClefType(transaction, kind);
          // The later clef is in the destination, so it goes.
          (void)later->Delete(transaction, 0);
        }
      }
    }
    for (int index : {kParamTopDistance, kParamBottomDistance, kParamLineDistance, kParamLineCount, kParamPositionCode}) {
      if (destination->GetParam(index) != GetParam(index)) destination->ChangeParam(transaction, index, GetParam(index));
    }
    // The place the bar was read from on its page image goes with it.
    if (!(destination->GetPageImageRect() == m_pageImageRect)) destination->SetPageImageRect(transaction, m_pageImageRect);
  }
  // A whole copy keeps the source's voice slots as they stand.
  if (!options || !options->wholeCopy) destination->ReorderVoices(transaction, false, false);
  map.AssociatePosition(GetId(), 0, destination);
  CMeasure* after = destination->GetNextMeasureInStaff();
  // With offset 100, the source position kMaxPosition - 100 falls exactly on the start of the
  // following measure, which is what this entry records.
  if (offset >= 1 && after) map.AssociatePosition(GetId(), CMeasureChunk::kMaxPosition - offset, after);
}
