/*
 * Turns a bank number and an entry number into a display name. Fixed banks go through a constant
 * table to the string table, with a numbered placeholder where no string exists. The two custom
 * banks are program-wide arrays, empty until the setters or ResetCustomNames fill them.
 */
#include "instruments/templates/NameBanks.h"

#include <array>
#include <cstdio>

#include "platform/strings/StringTable.h"

namespace {

// The MT32 bank shows plain program numbers: its own voice names are not
// carried by the string table.
constexpr std::array<TNameBank, kNameBankCount> kNameBanks = {{
    {0, 20756, 22001, 0, 128},  // General Midi
    {1, 20757, 0, 0, 0},        // MT32
    {2, 20758, 22001, 0, 128},  // Roland GS
    {3, 20759, 22001, 0, 128},  // Yamaha XG
    {4, 20760, 0, 0, 0},        // Numeric
    {5, 20761, 0, 0, 128},      // Custom
    {6, 20762, 0, 0, 0},        // No Drums
    {7, 20763, 22301, 35, 47},  // General Midi Drums
    {8, 20764, 22301, 35, 47},  // Roland GS Drums
    {9, 20765, 22301, 35, 47},  // Yamaha XG Drums
    {10, 20766, 0, 0, 0},       // Numeric
    {11, 20767, 0, 0, 128},     // Custom
}};

std::array<std::string, kNamesPerBank>& CustomInstrumentNames() {
  static std::array<std::string, kNamesPerBank> names;
  return names;
}

std::array<std::string, kNamesPerBank>& CustomDrumNames() {
  static std::array<std::string, kNamesPerBank> names;
  return names;
}

bool IsEntry(int i) { return i >= 0 && i < kNamesPerBank; }

std::string NumberName(int i) {
  char text[32];
  std::snprintf(text, sizeof text, " - %u - ", static_cast<unsigned>(i) + 1u);
  return text;
}

// An empty result makes LoadInstrumentName fall back on a number. In bank 7 (first index 35, count
// 47) entry 35 gives string 22301 and entry 81 gives 22347, while 34 and 82 give nothing.
std::string StringOfBank(int i, int bank) {
  const TNameBank* row = FindNameBank(bank);
  if (!row || row->firstStringId == 0) return {};
  if (i < row->firstIndex || i >= row->firstIndex + row->count) return {};
  return LoadString(row->firstStringId + (i - row->firstIndex));
}

}  // namespace

const TNameBank* FindNameBank(int bank) {
  if (bank < 0 || bank >= kNameBankCount) return nullptr;
  // The row is picked by position, not by its bank field, so row n of the table must describe bank
  // n.
  return &kNameBanks[static_cast<size_t>(bank)];
}

std::string LoadNameBankCaption(int bank) {
  const TNameBank* row = FindNameBank(bank);
  return row ? LoadString(row->captionStringId) : std::string();
}

std::string LoadInstrumentName(int i, int bank) {
  // Custom entries return before the fallback, so an empty custom name stays empty; an index
  // outside 0 to 127 goes on and gets a number.
  if (bank == kCustomInstrumentBank && IsEntry(i)) return CustomInstrumentNames()[static_cast<size_t>(i)];
  if (bank == kCustomDrumBank && IsEntry(i)) return CustomDrumNames()[static_cast<size_t>(i)];
  std::string name = StringOfBank(i, bank);
  return name.empty() ? NumberName(i) : name;
}

std::string LoadBankEntryName(int i, int bank) {
  if (bank == kCustomDrumBank && IsEntry(i)) return CustomDrumNames()[static_cast<size_t>(i)];
  return LoadInstrumentName(i, bank);
}

void SetCustomInstrumentName(int i, const std::string& text) {
  if (IsEntry(i)) CustomInstrumentNames()[static_cast<size_t>(i)] = text;
}

void SetCustomDrumName(int i, const std::string& text) {
  if (IsEntry(i)) CustomDrumNames()[static_cast<size_t>(i)] = text;
}

void ResetCustomNames() {
  for (int i = 0; i < kNamesPerBank; ++i) {
    CustomInstrumentNames()[static_cast<size_t>(i)] = LoadInstrumentName(i, 0);
    // Bank 7 names only keys 35 to 81, so the other custom drum names become numbers, such as " -
    // 1 - " for key 0.
    CustomDrumNames()[static_cast<size_t>(i)] = LoadBankEntryName(i, 7);
  }
}
