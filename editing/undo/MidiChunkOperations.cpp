/*
 * Replaces a MIDI chunk's whole data record; the constructor reads the old record from the chunk,
 * which must not be null.
 */
#include "editing/undo/MidiChunkOperations.h"

COpMidiChunkChg::COpMidiChunkChg(CMidiChunk* chunk, const TMidiChunkData& data)
    : TValueChangeOperation(data, chunk->GetData(), chunk) {}

CMidiChunk* COpMidiChunkChg::FindTarget() { return dynamic_cast<CMidiChunk*>(FindChunk()); }

void COpMidiChunkChg::Store(CMidiChunk& chunk, const TMidiChunkData& data) { chunk.SetData(data); }
