// Copying a staff's content into another staff, bar by bar from a start
// column of the target's part, with the staff's voice outputs, brackets,
// template and names.

#include "app/progress/JobProgress.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "midi/MidiInstrument.h"
#include "notation/BarlineChunk.h"
#include "notation/LongChunkData.h"
#include "notation/TimeSignatureChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

constexpr int kCopiedColumnParams[] = {kSystemLineSpace, kSystemLeftIndent, kSystemRightIndent, kSystemNameOffset};

void TakeColumnLayout(CSystem& target, const CSystem& source, CEditTransaction& transaction) {
  target.Resize(transaction, source.GetWidth());
  for (int index : kCopiedColumnParams) target.SetFavParam(transaction, index, source.GetParam(index));
}

// The target column at the index, made (and given the source's layout) when
// the part has none there or one without width.
CSystem* TargetColumn(CSystemManager& grid, int32_t index, const CSystem& source, CEditTransaction& transaction) {
  CSystem* column = grid.GetSystem(index);
  if (column && column->GetWidth() != 0) return column;
  column = grid.InsertSystem(transaction, index, 1);
  if (column) TakeColumnLayout(*column, source, transaction);
  return column;
}

}  // namespace

void CStaff::CopyInto(CStaff* target, CEditTransaction& transaction, CPasteAssociationsMap& map,
                      const TPasteOptions* options, CJobProgress progress, int32_t startColumn,
                      bool structureOnly) const {
  CSystemManager* grid = target ? target->GetManager() : nullptr;
  const CMeasure* first = GetFirstMeasure();
  if (!grid || !first || !first->GetSystem() || startColumn < 0) return;
  CEditLevel level(transaction, 0);
  // The copy below looks the column up by index, so the new one is not needed here.
  if (!target->GetMeasure(startColumn)) (void)TargetColumn(*grid, startColumn, *first->GetSystem(), transaction);

  if (!structureOnly) {
    const CSystem* firstSource = first->GetSystem();
    CSystem* firstTarget = grid->GetSystem(startColumn);
    if (firstTarget && firstSource->GetLeftBarline() && firstTarget->GetLeftBarline()) {
      firstSource->GetLeftBarline()->CopyTo(*firstTarget->GetLeftBarline(), transaction);
    }
    CProgressStage stage(progress, GetMeasureCount());
    int32_t index = startColumn;
    for (const CMeasure* measure = first; measure; measure = measure->GetNextMeasureInStaff(), ++index) {
      const CSystem* source = measure->GetSystem();
      CSystem* column = source ? TargetColumn(*grid, index, *source, transaction) : nullptr;
      if (!column) break;
      CMeasure* destination = target->GetMeasure(index);
      if (!destination) destination = target->CreateMeasureAt(index, transaction);
      if (destination) measure->PasteInto(destination, transaction, map, options, 0);
      const CTimeSignatureChunk* signature = source->GetTimeSignature();
      if (signature && source->OwnsTimeSignature()) {
        column->PlaceOwnSignature(transaction, signature->GetNumerator(), signature->GetStoredDenominator(),
                                  signature->GetCourtesy());
      }
      column->SetFavParam(transaction, kSystemLineSpace, source->GetParam(kSystemLineSpace));
      if (source->GetRightBarline() && column->GetRightBarline()) {
        source->GetRightBarline()->CopyTo(*column->GetRightBarline(), transaction);
      }
      stage.Step();
    }
  }

  // The spans find their copied chords and markers through the map.
  const std::vector<CLongChunkData*> spans = m_spans;
  // The map records each copy; a span that cannot be copied is left out.
  for (const CLongChunkData* span : spans) (void)span->CopyTo(target, transaction, map, 0);

  if (!structureOnly) {
    CopyVoiceOutputsTo(*target);
    CopyIdentityTo(*target, transaction);
  }
  map.Associate(GetId(), target);
}

void CStaff::CopyVoiceOutputsTo(CStaff& target) const {
  for (int voice = 0; voice < kVoices; ++voice) {
    // A fresh instrument that nothing has played holds only what the record
    // copied below holds.
    CMidiInstrument* from = GetSlotInstrument(voice);
    CMidiInstrument* to = nullptr;
    if (from && from->GetSet() && !target.IsPercussionStaff()) {
      // The target's instrument joins its document's set on first use, as a
      // new staff's do: made in the set here, it would outlive an undo.
      to = target.GetSlotInstrument(voice);
      if (!to) to = target.BindFreshVoiceInstrument(voice, new CMidiInstrument());
    }
    if (to && to != from) to->CopyOutputFrom(*from);
    TStaffVoiceRecord record = target.GetVoiceRecord(voice);
    record.soundIndex = GetVoiceRecord(voice).soundIndex;
    record.builtInPlayer = GetVoiceRecord(voice).builtInPlayer;
    target.SetVoiceRecord(voice, record);
  }
}

void CStaff::CopyIdentityTo(CStaff& target, CEditTransaction& transaction) const {
  target.SetBracketFlags(transaction, m_bracketFlags);
  target.SetStaffTemplate(transaction, m_templateIndex);
  target.SetNames(transaction, GetName(), GetShortName());
}
