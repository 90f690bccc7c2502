#pragma once
// The user's custom instrument and drum names as a names file (sections
// "InstrumentNames" and "DrumNames", keys 0 to 127). The path of the file last
// read or written is setting 147 of the application's store (GetAppSettings),
// and that file is read again at the next start. Without a store the path is
// not remembered.

#include <string>

constexpr int kCustomNamesPathOption = 147;

// Fills both custom banks from the file (a missing key gives an empty name)
// and records the path in setting 147. False, with nothing changed, when the
// file does not exist or cannot be opened for writing.
[[nodiscard]] bool ReadNamesIni(const std::string& path);
// Writes the names of the two banks to the file, replacing it whole, and
// records the path in setting 147. False when the file could not be written;
// an existing file then keeps its content.
[[nodiscard]] bool WriteNamesIni(int instrumentBank, int drumBank, const std::string& path);
// At start-up: the file of setting 147, else the General MIDI names.
void LoadCustomNames();
