#pragma once
// The built-in player as one more MIDI output device, "VST plugins": the
// eight software MIDI-out routines that the timer library drives, the
// outputs the player plays to, and the search for a default instrument.
//
// The same player is the "MIDI Mapper": the role of the system's own General
// MIDI synthesiser falls to it. The library opens it as the Mapper with the
// device id kMidiMapperDevice, which plays the chain in use: setting 1824's,
// or the built-in instrument alone when the setting names none. Only one
// player runs at a time, so the Mapper and "VST plugins" share it.

#include <functional>
#include <memory>
#include <string>

#include "playback/timer/SoftwareMidiOut.h"
#include "playback/vst/PlayerEngineClock.h"
#include "playback/vst/WaveOutput.h"

// What an opened player plays to and times itself by. Unset parts mean the
// sound card and the system clock.
struct TNativeSoundsOutput {
  std::function<std::unique_ptr<IWaveOutput>()> makeOutput;
  std::shared_ptr<IPlayerEngineClock> clock;
  // A plug-in chain in the form of setting 1824 to play in its place; empty
  // for the setting's.
  std::string chain;
};
void SetNativeSoundsOutput(TNativeSoundsOutput output);
// The device id the library opens the Mapper with.
constexpr uint32_t kMidiMapperDevice = 0xFFFFFFFFu;

// The chain of the output, else setting 1824.
std::string GetPluginChain();
// The chain the player loads: GetPluginChain's, or, when that names no
// plug-in, the built-in instrument on the default SoundFont ("" when the
// distribution has none).
std::string GetChainInUse();
// Why the running player's sound output stopped playing; empty while it
// plays or when no player runs.
std::string GetNativeSoundsStreamError();
// Why the player's last open failed (the sound system's words, or that no
// instrument loaded); empty when the last open succeeded or none was tried.
std::string GetNativeSoundsOpenFailure();

// The routines, for the timer library binding to register.
TSoftwareMidiOutProcs NativeSoundsMidiOutProcs();
// Makes the routines the ones the binding registers.
void InstallNativeSoundsMidiOut();

// The SoundFont of the distribution's General MIDI set, or "" when none is
// installed. The caller adds the chain's final newline.
std::string FindDefaultPluginPath();
