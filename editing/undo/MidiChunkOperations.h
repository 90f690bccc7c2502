#pragma once
// The undoable change of a MIDI event chunk's whole record.

#include "editing/undo/ChunkOperations.h"
#include "editing/undo/ValueChangeOperation.h"
#include "notation/MidiChunk.h"

class COpMidiChunkChg : public TValueChangeOperation<COpMidiChunkChg, CChunkAtomOperation, CMidiChunk, TMidiChunkData> {
 public:
  COpMidiChunkChg(CMidiChunk* chunk, const TMidiChunkData& data);
  // Null when the path no longer leads to a MIDI event chunk.
  CMidiChunk* FindTarget();
  static void Store(CMidiChunk& chunk, const TMidiChunkData& data);
};
