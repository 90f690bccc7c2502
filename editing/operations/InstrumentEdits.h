#pragma once
// The edits of a score's instruments and of its MIDI tracks that the windows
// make (the score's voices, the playback console's strips, the MIDI views'
// track and event dialogs), each one undo step under its command id. Their
// inputs are the model objects the window points at and the values it
// gathered; the windows gather the values and call these, and the tests
// call them alike.

#include <string>

class CEditTransaction;
class CInstrumentTemplates;
class CMidiInstrument;
class CMidiTrack;
class CMidiTrackEvent;
class CScore;
class CStaff;

// "Change score voices": the instrument table into the score. False when
// the table does not apply (the score is left as it was).
bool ChangeScoreVoices(CEditTransaction& transaction, CScore& score, const CInstrumentTemplates& table);

// "Change staff name": the track's name; nothing when it has the name
// already. True when the name changed.
bool RenameTrack(CEditTransaction& transaction, CMidiTrack& track, const std::string& name);

// "Change staff name", as a typed part name of the playback console gives
// it: with templateIndex (the score's instrument template of that name, or
// -1) the staff takes the template, its four voices its program and their
// transposition and program from the template; without one, another staff
// of the name (in any letter case) lends its voices' programs and
// transpositions. The track takes the name.
void ApplyPartName(CEditTransaction& transaction, CScore& score, CStaff& staff, CMidiTrack& track,
                   const std::string& name, int templateIndex);

// "Change instrument": the instrument's program; nothing when it plays the
// program already. True when the program changed.
bool ChangeTrackProgram(CEditTransaction& transaction, CMidiInstrument& instrument, int program);

// "Delete midi event": the event taken out of its track.
void DeleteMidiEvent(CEditTransaction& transaction, CMidiTrackEvent& event);
