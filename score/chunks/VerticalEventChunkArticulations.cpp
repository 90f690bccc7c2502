// The palette's articulation marks handed to a time column.

#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/TagCast.h"

void CVerticalEventChunk::ApplyArticulationToSelection(CEditTransaction& transaction, int kind, bool above) {
  for (int32_t slot = 0; slot < kVoiceCount; ++slot) {
    auto* chord = DynCast<CStemChunk>(GetVoiceChunk(slot));
    if (chord && chord->IsSelected()) chord->ChangeArticulation(transaction, kind, above);
  }
}
