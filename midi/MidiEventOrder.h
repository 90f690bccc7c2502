#pragma once
// The goes-before rules by which MIDI events and measures are kept sorted.
// Each is a strict weak order, so that sorting with it is well defined and
// events that it does not separate keep their order under a stable sort.

class CMidiMeasure;
class CMidiNoteGroup;
class CMidiTrackEvent;

// By tick; at one tick note-offs first, then program changes, then sustain
// pedal changes by ascending value, then every other event, and the end of
// the track last.
bool MidiEventGoesBefore(const CMidiTrackEvent* a, const CMidiTrackEvent* b);
// The same by play tick, without the sustain rule.
bool MidiEventGoesBeforeBySecondTime(const CMidiTrackEvent* a, const CMidiTrackEvent* b);
// By bar index, then by the track's number among all tracks, higher first.
bool MidiMeasureGoesBefore(const CMidiMeasure* a, const CMidiMeasure* b);
// By kind, then by start tick.
bool MidiNoteGroupGoesBefore(const CMidiNoteGroup* a, const CMidiNoteGroup* b);
