#pragma once
// What metronome marks and tempo words share as tempo changes: moving to a
// time the MIDI side gives, and keeping their tempo event up to date.

#include <cstdint>

class CEditTransaction;
class CMeasureChunk;
class CMidiSystem;

// Moves the symbol into the measure of its staff in the bar's score column
// when its measure's twin lies in another bar (nothing when the bar has no
// such measure), then to the position of the time, or to the limit that its
// may-move test gives.
void MoveTempoChunkToTime(CMeasureChunk* chunk, CEditTransaction& transaction, CMidiSystem* bar, int32_t time);
// Re-places the symbol's tempo event and gives it the symbol's tempo.
void RefreshTempoTwin(CMeasureChunk* chunk);
// The score's default tempo in quarters per minute; 120 without a score.
int32_t ScoreDefaultQuarterTempo(const CMeasureChunk* chunk);
