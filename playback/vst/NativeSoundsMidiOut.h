#pragma once
// The built-in player as one more MIDI output device, "VST plugins": the
// eight software MIDI-out routines that the timer library drives, the
// outputs the player plays to, and the search for a default instrument.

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
// The chain the player loads: the output's, else setting 1824.
std::string GetPluginChain();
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
