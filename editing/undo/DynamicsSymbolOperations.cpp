#include "editing/undo/DynamicsSymbolOperations.h"

#include "notation/DynaSymbolChunk.h"
#include "score/model/TagCast.h"

COpDynamicsSymbolVolume::COpDynamicsSymbolVolume(CDynaSymbolChunk* mark, int32_t volume)
    : TValueChangeOperation(volume, mark->GetVolume(), mark) {}

CDynaSymbolChunk* COpDynamicsSymbolVolume::FindTarget() { return DynCast<CDynaSymbolChunk>(FindChunk()); }

void COpDynamicsSymbolVolume::Store(CDynaSymbolChunk& mark, int32_t volume) { mark.SetVolume(volume); }

void COpDynamicsSymbolVolume::ApplyDirect(CDynaSymbolChunk* mark, int32_t volume) { mark->SetVolume(volume); }
