#pragma once
// The values of metronome marks and tempo words as undoable values.

#include <cstdint>

#include "editing/undo/ChunkOperations.h"
#include "editing/undo/ValueChangeOperation.h"

class CTempoMarkChunk;
class CTempoSymbolChunk;

struct TTempoMarkData {
  int32_t unit = 4;
  int32_t dots = 0;
  int32_t beatsPerMinute = 120;
  bool metronome = true;
  // The exact tempo the mark plays when it keeps one (a MIDI file's), else 0.
  int32_t microsecondsPerQuarter = 0;
  bool operator==(const TTempoMarkData&) const = default;
};

// CTempoMarkChunk::SetTempo; the inverse gives back the four values read
// when made.
class COpTempoMarkData
    : public TValueChangeOperation<COpTempoMarkData, CChunkAtomOperation, CTempoMarkChunk, TTempoMarkData> {
 public:
  COpTempoMarkData(CTempoMarkChunk* mark, const TTempoMarkData& data);
  static void ApplyDirect(CTempoMarkChunk* mark, const TTempoMarkData& data);
  // Null when the path no longer leads to a metronome mark.
  CTempoMarkChunk* FindTarget();
  static void Store(CTempoMarkChunk& mark, const TTempoMarkData& data);
};

// CTempoSymbolChunk::SetTempoValue; the inverse gives back the tempo read
// when made.
class COpChangeTempo : public TValueChangeOperation<COpChangeTempo, CChunkAtomOperation, CTempoSymbolChunk, int32_t> {
 public:
  COpChangeTempo(CTempoSymbolChunk* word, int32_t tempo);
  // Null when the path no longer leads to a tempo word.
  CTempoSymbolChunk* FindTarget();
  static void Store(CTempoSymbolChunk& word, int32_t tempo);
};
