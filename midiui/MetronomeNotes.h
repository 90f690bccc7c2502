#pragma once
// The entries of the metronome dialog's two note lists: the 128 notes from
// 127 down to 0, named as drums where the metronome plays on a percussion
// channel of its device, else by pitch.

#include <string>
#include <vector>

#include "playback/devices/MidiDevices.h"

// Entry k names note 127 - k. A device or channel outside the list plays
// no drums.
std::vector<std::string> MetronomeNoteNames(const std::vector<TMidiOutDevice>& devices, int port, int channel);
// The entry of a note, and the note of an entry (both held to 0..127).
int MetronomeNoteEntry(int note);
int MetronomeEntryNote(int entry);
