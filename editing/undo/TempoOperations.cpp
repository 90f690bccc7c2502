/*
 * Changes the values of metronome marks and tempo words as undoable steps. Each constructor reads
 * the old value from the live chunk, and FindTarget later finds the chunk again and casts it to
 * the expected type before Store writes to it.
 */
#include "editing/undo/TempoOperations.h"

#include "notation/TempoMarkChunk.h"
#include "notation/TempoSymbolChunk.h"
#include "score/model/TagCast.h"

namespace {

// Takes a full snapshot, exact tempo included, because the whole beats per minute cannot express
// every tempo: 510000 microseconds per quarter is about 117.65 beats per minute.
TTempoMarkData DataOf(const CTempoMarkChunk& mark) {
  TTempoMarkData data;
  mark.GetTempoValues(data.unit, data.dots, data.beatsPerMinute);
  data.metronome = mark.IsMetronome();
  data.microsecondsPerQuarter = mark.GetExactMicroseconds();
  return data;
}

}  // namespace

COpTempoMarkData::COpTempoMarkData(CTempoMarkChunk* mark, const TTempoMarkData& data)
    : TValueChangeOperation(data, DataOf(*mark), mark) {}

CTempoMarkChunk* COpTempoMarkData::FindTarget() { return DynCast<CTempoMarkChunk>(FindChunk()); }

void COpTempoMarkData::Store(CTempoMarkChunk& mark, const TTempoMarkData& data) {
  mark.SetTempo(data.unit, data.dots, data.beatsPerMinute, data.metronome, data.microsecondsPerQuarter);
}

COpChangeTempo::COpChangeTempo(CTempoSymbolChunk* word, int32_t tempo)
    : TValueChangeOperation(tempo, word->GetTempoValue(), word) {}

CTempoSymbolChunk* COpChangeTempo::FindTarget() { return DynCast<CTempoSymbolChunk>(FindChunk()); }

void COpChangeTempo::Store(CTempoSymbolChunk& word, int32_t tempo) { word.SetTempoValue(tempo); }

void COpTempoMarkData::ApplyDirect(CTempoMarkChunk* mark, const TTempoMarkData& data) {
  mark->SetTempo(data.unit, data.dots, data.beatsPerMinute, data.metronome, data.microsecondsPerQuarter);
}
