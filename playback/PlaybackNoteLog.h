#pragma once
// One play of a MIDI model through the program's whole playback path (the
// timer library with the player engine, its feeder and the playback window)
// into a device that only logs the note-ons and program changes it gets, on
// a clock the run steps itself from one record due to the next: as fast as
// the machine can, with each message stamped with the millisecond it was due.

#include <cstdint>
#include <string>
#include <vector>

class CMidi;

struct TPlayedNoteOn {
  double ms = 0;  // from the start of play
  int channel = 0;
  int key = 0;
  int velocity = 0;
};

struct TPlayedProgramChange {
  double ms = 0;  // from the start of play
  int channel = 0;
  int program = 0;
};

struct TPlaybackLog {
  std::vector<TPlayedNoteOn> noteOns;
  // Those the play's start state sends as well as those of the events.
  std::vector<TPlayedProgramChange> programChanges;
};

// The model's document must be set. False, with the reason, when the play
// did not start or did not end.
[[nodiscard]] bool PlayIntoNoteLog(CMidi& model, std::vector<TPlayedNoteOn>& played, std::string& error);
// The play starts at the model tick, or at the start of the piece for a
// negative one.
[[nodiscard]] bool PlayIntoLog(CMidi& model, int32_t fromTick, TPlaybackLog& log, std::string& error);
