#pragma once
// What the MIDI device set-up dialog is given and gives back. The set-up fills
// it and hands it to the window that shows it; that window lets the user
// choose, may list the devices anew, stores the chosen names under
// "Midi Devs" and, on OK, leaves the new masks and the check box here.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "playback/devices/MidiDevices.h"

struct CMidiDeviceDialog {
  std::vector<TMidiInDevice> inputs;
  std::vector<TMidiOutDevice> outputs;
  uint32_t inputMask = 0;
  uint32_t outputMask = 1;
  // "Use Mod Wheel Controller for Velocity"
  bool useModWheelForVelocity = false;
  // The sound outputs the built-in synthesiser can play through, by name,
  // and the one chosen (empty: the default).
  std::vector<std::string> soundOutputs;
  std::string soundOutput;
};

// Runs the dialog modally; true for OK.
using TMidiDeviceDialogRunner = std::function<bool(CMidiDeviceDialog& dialog)>;

// Runs the instrument settings dialog on a copy of the output devices; true
// for OK, with the copy's channel groups as the user left them.
using TInstrumentSettingsRunner = std::function<bool(std::vector<TMidiOutDevice>& devices)>;
