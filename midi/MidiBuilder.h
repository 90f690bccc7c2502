#pragma once
// Building MIDI twins from score objects.

#include <cstdint>

class CMidi;
class CMidiMeasure;
class CMidiNote;
class CMidiPart;
class CMidiSystem;
class CPart;
class CSystem;

// Made from a score, MIDI objects get score twins only while the switch is
// on; building a score from a MIDI document turns it off meanwhile.
void EnableMidiSync();
void DisableMidiSync();
bool IsMidiSyncEnabled();

// Makes the part's twin in the model at the part's index and links the two.
CMidiPart* CreatePartMidiTwin(CPart* part, CMidi* midi);

// The bar takes the column's metre (4/4 without a time signature; the
// symbol forms as 4/4 and 2/2), its multi-bar rest count and metre flag.
void SetSystemMetre(CSystem* column, CMidiSystem* bar);

// A note's start and length in ticks from its column's time and notated
// length in score units, clipped to the measure's bar: a note that would
// run past the bar's end ends there, and one with no room left starts at
// the end with length 0.
int32_t GetNoteTimes(const CMidiMeasure* measure, int32_t startUnits, int32_t lengthUnits, int32_t& start);
// The performed start and length: the column's offset moves the start
// earlier and, with the chord's own offset, lengthens the note; both stay
// within the bar.
void AdjustPlayTimes(const CMidiMeasure* measure, int32_t columnOffsetUnits, int32_t chordOffsetUnits,
                     int32_t& playStart, int32_t& playLength);

// Whether a note ending at endTick in measure a goes on at startTick in
// measure b: at once in one measure, or from a's bar end into the start of
// the next measure of the track.
bool IsTieContinuation(int32_t endTick, const CMidiMeasure* a, int32_t startTick, const CMidiMeasure* b);
bool AreNotesTied(const CMidiNote* a, const CMidiNote* b);
