// Copying a clef into another measure, for pasting and for copying whole
// staves.

#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "notation/ClefChunk.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"

namespace {

// The match is on the exact position, and the first clef found there wins; null tells CopyTo to
// insert one.
CClefChunk* ClefAt(const CMeasure& measure, int32_t position) {
  for (CMeasureChunk* chunk = measure.FindFirstChunk(tags::kClef); chunk;
       chunk = measure.FindNextChunk(chunk, tags::kClef)) {
    if (chunk->GetPosition() == position) return DynCast<CClefChunk>(chunk);
  }
  return nullptr;
}

}  // namespace

void CClefChunk::CopyTo(CMeasure* target, CEditTransaction& transaction, CPasteAssociationsMap& map,
                        const TPasteOptions* options, int32_t offset) const {
  (void)options;
  int32_t position = GetPosition() + offset;
  // The copy goes to the measure CarryPastePosition answers, which need not be the one passed in.
  // Without one, or with a transaction that resolves no id paths, no clef is made.
  target = target && ResolvesIdPaths(transaction) ? target->CarryPastePosition(position) : nullptr;
  if (!target) return;
  CClefChunk* copy = ClefAt(*target, position);
  if (!copy) copy = InsertClef(transaction, target, position, transaction.NewObjectId());
  if (!copy) return;
  // The source's id leads to the copy whether it was found or newly inserted.
  map.Associate(GetId(), copy);
  // From here on only differences are changed, so a copy that already matches adds no steps.
  if (copy->GetKind() != m_kind) copy->SetClefType(transaction, m_kind);
  for (int32_t index = 0; index < static_cast<int32_t>(m_stringPitches.size()); ++index) {
    const auto& held = copy->GetStringPitches();
    // An index the copy has not stored counts as different, even if its default pitch is the same.
    // With 4 pitches here and 6 in the copy, the copy's last two stay.
    if (index >= static_cast<int32_t>(held.size()) || held[index] != m_stringPitches[index]) {
      copy->SetTabStringPitch(transaction, index, m_stringPitches[index]);
    }
  }
  if (copy->IsHidden() != IsHidden()) copy->SetVisibility(transaction, IsHidden());
}
