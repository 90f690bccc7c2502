/*
 * Turns a time from the MIDI side into a measure and then a position for a symbol that changes the
 * tempo, and refreshes that symbol's tempo event from the score. The measure is settled first,
 * because the position is worked out within it.
 */
#include "notation/TempoChangeMoves.h"

#include "midi/MidiBuilder.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTempo.h"
#include "score/chunks/MeasureChunk.h"
#include "score/model/Measure.h"
#include "score/model/Score.h"
#include "score/model/System.h"

namespace {

constexpr int32_t kTempoWithoutScore = 120;

CMeasure* MeasureOfStaff(const CSystem* column, const CStaff* staff) {
  for (int32_t i = 0; column && i < column->GetMeasureCount(); ++i) {
    CMeasure* measure = column->GetMeasure(i);
    if (measure && measure->GetStaff() == staff) return measure;
  }
  return nullptr;
}

}  // namespace

void MoveTempoChunkToTime(CMeasureChunk* chunk, CEditTransaction& transaction, CMidiSystem* bar, int32_t time) {
  CMeasure* measure = chunk ? chunk->GetMeasure() : nullptr;
  if (!measure) return;
  const CMidiMeasure* twin = measure->GetMidiMeasure();
  // Without a twin or a bar the symbol stays in its measure, and only its position follows the
  // time.
  if (twin && bar && twin->GetSystem() != bar) {
    CMeasure* target = MeasureOfStaff(bar->GetScoreSystem(), measure->GetStaff());
    if (!target) return;
    chunk->ChangeMeasure(transaction, target);
    measure = target;
  }
  int32_t position = measure->TimeToX(time);
  if (position == chunk->GetPosition()) return;
  // Starts as the wished position, so a test that refuses without setting a limit leaves the
  // target unchanged.
  int32_t limit = position;
  if (!chunk->CanMoveTo(position, &limit)) position = limit;
  chunk->Move(transaction, position);
}

void RefreshTempoTwin(CMeasureChunk* chunk) {
  if (auto* event = dynamic_cast<CMidiTempo*>(chunk ? chunk->GetMidiObject() : nullptr)) RefreshFromScore(event);
}

int32_t ScoreDefaultQuarterTempo(const CMeasureChunk* chunk) {
  const CMeasure* measure = chunk ? chunk->GetMeasure() : nullptr;
  const CScore* score = measure ? measure->GetScore() : nullptr;
  return score ? score->GetDefaultTempoRate() : kTempoWithoutScore;
}
