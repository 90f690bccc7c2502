#pragma once
// The hints that playback hands to the views of a document: where each part
// stands (the play cursor) and which note just began or stopped sounding.

#include <cstdint>
#include <vector>

#include "midi/MidiEventPos.h"
#include "midi/MidiHints.h"

class CMidi;
class CMidiPart;
class CMidiTrackEvent;
class CNoteBaseChunk;

// The update codes that go with the hints and notices of playback.
enum EPlayUpdateCode : int {
  kPlayUpdateStarting = 0,
  kPlayUpdateHighlight = 1,
  kPlayUpdateTime = 2,
  kPlayUpdateState = 13,
  kPlayUpdateTempo = 14,
};

// A MIDI update hint, so that the MIDI views read what playback tells them.
class CHint : public CMidiUpdateHint {
 public:
  CHint() = default;
  CHint(const CHint&) = default;
  CHint& operator=(const CHint&) = default;
  virtual ~CHint() = default;
};

class CPlayTimeHint : public CHint {
 public:
  CPlayTimeHint(CMidi* model, std::vector<int32_t> partTimes, int32_t playTime, bool playing, bool followMode,
                bool forward)
      : model(model),
        partTimes(std::move(partTimes)),
        playTime(playTime),
        playing(playing ? 1 : 0),
        followMode(followMode ? 1 : 0),
        direction(forward ? 1 : 0) {}

  // The copied model tick of the part (-2 once it played to its end); -1
  // for no part or a part the copy does not know.
  int32_t GetPartTime(const CMidiPart* part) const;

  CMidi* model;
  std::vector<int32_t> partTimes;
  int32_t playTime;
  uint8_t playing;
  uint8_t followMode;
  uint8_t direction;
  // Set while the position comes from scrubbing, not from playing.
  uint8_t shuttle = 0;
};

class CPlayHighlight : public CHint {
 public:
  CPlayHighlight(const TMidiEventPos& position, CMidiTrackEvent* noteEvent, bool on);

  TMidiEventPos position;
  // The note-on; for a note-off the note-on it ends.
  CMidiTrackEvent* noteEvent;
  // The score note of the root of the note's chain, or null.
  CNoteBaseChunk* scoreNote = nullptr;
  uint8_t on;
};
