// Copying a time column into another measure, for pasting and for copying
// whole staves.

#include "editing/undo/EditLevel.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "notation/ArpeggioChunk.h"
#include "notation/DurationChunk.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"

namespace {

// A chunk with a beam or a tied head keeps a column of its own: merging
// would tear the beam or the tie apart.
bool KeepsOwnColumn(const CDurationChunk& voice) {
  if (voice.GetBeam()) return true;
  const auto* chord = DynCast<CStemChunk>(&voice);
  if (!chord) return false;
  for (const CNoteChunk* head : chord->GetHeads()) {
    if (head->GetTiedNext() || head->GetTiedPrevious()) return true;
  }
  return false;
}

}  // namespace

void CVerticalEventChunk::CopyTo(CMeasure* target, CEditTransaction& transaction, CPasteAssociationsMap& map,
                                 const TPasteOptions* options, int32_t offset) const {
  (void)options;
  const CMeasure* own = GetMeasure();
  if (!target || !own || !ResolvesIdPaths(transaction) || own->IsTablatureStaff() != target->IsTablatureStaff()) return;
  int32_t position = GetPosition() + offset;
  target = target->CarryPastePosition(position);
  if (!target) return;
  CEditLevel level(transaction, 0);
  CVerticalEventChunk* nearby = target->FindNearestColumn(position, 0);
  CVerticalEventChunk* column = CreateColumn(transaction, target, position);
  if (!column) return;
  map.Associate(GetId(), column);
  if (IsGrace()) column->SetGrace(transaction, true);
  bool mergeable = true;
  for (int32_t slot = 0; slot < kVoiceCount; ++slot) {
    const CDurationChunk* voice = m_voices[slot];
    if (!voice) continue;
    if (KeepsOwnColumn(*voice)) mergeable = false;
    // The map records each copy; a voice the column cannot take is left out.
    (void)voice->CopyToColumn(column, slot, transaction, map);
  }
  if (m_arpeggio) {
    if (CArpeggioChunk* arpeggio = CArpeggioChunk::InsertArpeggio(transaction, column, m_arpeggio->GetDirection())) {
      arpeggio->ChangeRange(transaction, m_arpeggio->GetUpperLimit(), m_arpeggio->GetLowerLimit());
      arpeggio->ChangeProperty(transaction, m_arpeggio->GetSpread());
    }
  }
  for (int32_t verse = 0; verse < GetLyricCount(); ++verse) column->SetLyric(transaction, verse, GetLyric(verse));

  const int32_t distance = nearby ? nearby->GetPosition() - position : 0;
  const int32_t reach = target->GetParam(CMeasure::kParamLineDistance);
  if (nearby && mergeable && nearby->IsGrace() == IsGrace() && -reach < distance && distance < reach) {
    column->MergeInto(transaction, nearby);
  }
  if (!column->HasAnyVoice()) {
    map.Forget(GetId());
    // The empty copy is in its measure, so it goes.
    (void)column->Delete(transaction, 0);
  }
}
