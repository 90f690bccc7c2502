#pragma once
// The windows of the application reach the MIDI view mix-in from here.

#include "midiui/MidiView.h"
