#pragma once
// The note-ons of a Standard MIDI File as it plays by itself: each at its
// time from the start in milliseconds by the file's tempo map (120 quarters
// a minute until the first tempo event), read straight from the file's
// bytes. What a conversion of the file plays is held against them.

#include <cstdint>
#include <string>
#include <vector>

struct TTimedNoteOn {
  double ms = 0;
  int key = 0;
  int velocity = 0;
  // 10 ms for a note that starts on a sixteenth, which the quantisation
  // leaves where it is; else half a sixteenth at the tempo in force, as
  // the quantisation moves the note by up to that much.
  double toleranceMs = 0;
};

// False, with "byte N: ..." in error, for bytes that are no Standard MIDI
// File; a track cut short ends where its bytes end.
[[nodiscard]] bool ReadMidiFileNoteTimes(const std::vector<uint8_t>& bytes, std::vector<TTimedNoteOn>& notes,
                                         std::string& error);

// How many of the file's note-ons sound in the played list at the same key
// and velocity within their tolerance; each played note-on answers one.
int32_t CountNotesPlayedAsFiled(const std::vector<TTimedNoteOn>& file, const std::vector<TTimedNoteOn>& played);
