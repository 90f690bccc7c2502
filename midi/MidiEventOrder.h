#pragma once
// The goes-before rules by which MIDI events and measures are kept sorted.
// Each is a strict weak order, so that sorting with it is well defined and
// events that it does not separate keep their order under a stable sort.

class CMidiInstrument;
class CMidiMeasure;
class CMidiNote;
class CMidiNoteGroup;
class CMidiTrackEvent;
class IMidiIterator;

// By tick; at one tick note-offs first, then program changes, then sustain
// pedal changes by ascending value, then every other event, and the end of
// the track last.
bool MidiEventGoesBefore(const CMidiTrackEvent* a, const CMidiTrackEvent* b);
// The same by play tick, without the sustain rule.
bool MidiEventGoesBeforeBySecondTime(const CMidiTrackEvent* a, const CMidiTrackEvent* b);
// Events of several bars: by the index of their bar, then as above; null
// entries last.
bool MidiEventGoesBeforeAcrossBars(const CMidiTrackEvent* a, const CMidiTrackEvent* b);
// Lowest key first; notes of one key across bars.
bool MidiNoteGoesBeforeByKey(const CMidiNote* a, const CMidiNote* b);
// By bar index, then by the track's number among all tracks, higher first.
bool MidiMeasureGoesBefore(const CMidiMeasure* a, const CMidiMeasure* b);
// By kind, then by start tick.
bool MidiNoteGroupGoesBefore(const CMidiNoteGroup* a, const CMidiNoteGroup* b);
// The walker standing on the earlier time first.
bool MidiIteratorGoesBefore(const IMidiIterator* a, const IMidiIterator* b);
// Instruments linked to a staff first, by part, staff and voice slot; the
// others by port, then channel.
bool MidiInstrumentGoesBefore(const CMidiInstrument* a, const CMidiInstrument* b);
