#pragma once
// The MIDI volume of a dynamic mark as one undoable value.

#include <cstdint>

#include "editing/undo/ChunkOperations.h"
#include "editing/undo/ValueChangeOperation.h"

class CDynaSymbolChunk;

class COpDynamicsSymbolVolume
    : public TValueChangeOperation<COpDynamicsSymbolVolume, CChunkAtomOperation, CDynaSymbolChunk, int32_t> {
 public:
  COpDynamicsSymbolVolume(CDynaSymbolChunk* mark, int32_t volume);
  static void ApplyDirect(CDynaSymbolChunk* mark, int32_t volume);
  // Null when the path no longer leads to a dynamic mark.
  CDynaSymbolChunk* FindTarget();
  static void Store(CDynaSymbolChunk& mark, int32_t volume);
};
