#pragma once
// The program's own General MIDI instrument: a SoundFont synthesizer that
// answers the plug-in interface's operations, so that the render engine plays
// it like any other plug-in. It has no inputs, two outputs and no editor, and
// applies each MIDI event at its frame offset in the block.

#include <string>

#include "playback/vst/VstInterface.h"

// Null when the SoundFont does not load. The record frees itself when the
// plug-in is closed (operation 1).
TVstEffectRecord* CreateGeneralMidiInstrument(TVstHostCallback host, const std::string& soundFontPath);
