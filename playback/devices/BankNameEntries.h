#pragma once
// The name banks and drum channels of a port, one entry per MIDI bank number:
// which bank names its programs, which names its drum keys and which channels
// play drums. A port's list holds the entries from bank 0 up to the highest
// bank that was ever set.

#include <string_view>
#include <vector>

#include "playback/devices/MidiDevices.h"

using TBankNameEntry = TMidiChannelGroup;

// The MIDI bank numbers: 14 bits.
constexpr int kMaxMidiBank = 16383;

// The bank number of the digits, at most kMaxMidiBank; 0 for no digits.
int ParseMidiBank(std::string_view digits);
// Bank -1: every entry the port has takes the value (a port without entries
// keeps none). Otherwise the list grows to that bank with fresh entries and
// the bank's entry takes the value; a bank above kMaxMidiBank is taken as
// kMaxMidiBank.
void ApplyBankNameEntry(std::vector<TBankNameEntry>& entries, int bank, const TBankNameEntry& value);
