#pragma once
// One play of a MIDI model through the program's whole playback path (the
// timer library with the player engine, its feeder and the playback window)
// into a device that only logs the note-ons it gets, on a clock the run
// steps itself from one record due to the next: as fast as the machine can,
// with each note-on stamped with the millisecond it was due.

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

// The model's document must be set. False, with the reason, when the play
// did not start or did not end.
[[nodiscard]] bool PlayIntoNoteLog(CMidi& model, std::vector<TPlayedNoteOn>& played, std::string& error);
