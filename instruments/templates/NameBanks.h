#pragma once
// The program-wide name banks: names for the 128 programs of an instrument bank
// (banks 0 to 5) or the 128 keys of a drum kit (banks 6 to 11). Banks 5 and 11
// are the user's own names; the others come from the string table or are plain
// numbers.

#include <string>

constexpr int kNameBankCount = 12;
constexpr int kFirstDrumBank = 6;
constexpr int kCustomInstrumentBank = 5;
constexpr int kCustomDrumBank = 11;
constexpr int kNamesPerBank = 128;

// One row of the bank table: entry i (first <= i < first + count) is named by
// string firstStringId + (i - first).
struct TNameBank {
  int bank;
  long captionStringId;
  long firstStringId;
  int firstIndex;
  int count;
};

// The row of a bank, or null for a number outside 0 to 11.
const TNameBank* FindNameBank(int bank);

// The caption of a bank; empty for a number outside 0 to 11.
std::string LoadNameBankCaption(int bank);
// Name of entry i of a bank. The custom banks give their entry as it is (maybe
// empty); the others give their string, and " - n - " with n = i + 1 where they
// have none.
std::string LoadInstrumentName(int i, int bank);
// As LoadInstrumentName; the name to show for an entry of a drum bank.
std::string LoadBankEntryName(int i, int bank);

// Entries outside 0 to 127 are ignored.
void SetCustomInstrumentName(int i, const std::string& text);
void SetCustomDrumName(int i, const std::string& text);
// Both custom banks take the General MIDI names.
void ResetCustomNames();
