#pragma once
// One play of a MIDI model, headless, through the whole playback path the
// program uses: the timer library with the player engine, its feeder and the
// playback window, and the "VST plugins" output device, whose render engine
// plays the chain of setting 1824 (the built-in General MIDI instrument by
// default). Into a WAV file the run steps every clock itself, straight from
// one record due or block boundary to the next, and renders as fast as the
// machine can; to the sound card it runs at the steady clock's pace.

#include <cstdint>
#include <string>

class CMidi;

struct TPlaybackRunOptions {
  // Bar indexes counted from 0; -1 plays from the start or to the end.
  int32_t fromBar = -1;
  int32_t toBar = -1;
  // How long the sound is kept going after the last note, so that notes
  // die away: the release tail.
  uint32_t tailMs = 1000;
  // The plug-in chain to play, as setting 1824 holds one; empty for the
  // setting's, and when that is empty too, the built-in instrument on the
  // distribution's General MIDI SoundFont.
  std::string chain;
};

struct TPlaybackRunResult {
  // From the start of play to the library's end of play.
  uint32_t playMs = 0;
  // Blocks of 20 ms the render engine made (WAV runs).
  uint32_t blocks = 0;
  // Why the run failed; empty when it did not.
  std::string error;
};

// The model's document must be set. The WAV file holds blocks × 882 frames
// of 16-bit stereo at 44100 Hz: the play followed by the tail.
[[nodiscard]] bool PlayToWavFile(CMidi& model, const std::string& path, const TPlaybackRunOptions& options,
                                 TPlaybackRunResult& result);
// False, with the string table's word on the missing sound card, when the
// machine has none.
[[nodiscard]] bool PlayToSoundCard(CMidi& model, const TPlaybackRunOptions& options, TPlaybackRunResult& result);
