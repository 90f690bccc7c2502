#include "editing/undo/DynamicsSymbolOperations.h"

#include "midi/MidiMeasure.h"
#include "notation/DynaSymbolChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"

namespace {

// The notes under the mark take their velocity from its volume: the bars of
// the columns it governs, up to the next mark, are rebuilt with the command.
void StoreVolume(CDynaSymbolChunk& mark, int32_t volume) {
  if (mark.GetVolume() == volume) return;
  mark.SetVolume(volume);
  for (const CVerticalEventChunk* column : mark.GetColumns()) {
    const CMeasure* measure = column ? column->GetMeasure() : nullptr;
    if (CMidiMeasure* twin = measure ? measure->GetMidiMeasure() : nullptr) twin->SetModified(false);
  }
}

}  // namespace

COpDynamicsSymbolVolume::COpDynamicsSymbolVolume(CDynaSymbolChunk* mark, int32_t volume)
    : TValueChangeOperation(volume, mark->GetVolume(), mark) {}

CDynaSymbolChunk* COpDynamicsSymbolVolume::FindTarget() { return DynCast<CDynaSymbolChunk>(FindChunk()); }

void COpDynamicsSymbolVolume::Store(CDynaSymbolChunk& mark, int32_t volume) { StoreVolume(mark, volume); }

void COpDynamicsSymbolVolume::ApplyDirect(CDynaSymbolChunk* mark, int32_t volume) { StoreVolume(*mark, volume); }
