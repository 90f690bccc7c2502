/*
 * Reads bank numbers from text and stores entries in a port's list, which grows on demand.
 */
#include "playback/devices/BankNameEntries.h"

#include <algorithm>

int ParseMidiBank(std::string_view digits) {
  int bank = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') break;
    // Clamping at every digit keeps long input from overflowing; "12a" gives 12.
    bank = std::min(kMaxMidiBank, bank * 10 + (c - '0'));
  }
  return bank;
}

void ApplyBankNameEntry(std::vector<TBankNameEntry>& entries, int bank, const TBankNameEntry& value) {
  if (bank < 0) {
    std::fill(entries.begin(), entries.end(), value);
    return;
  }
  const auto index = static_cast<size_t>(std::min(bank, kMaxMidiBank));
  if (entries.size() <= index) entries.resize(index + 1, TBankNameEntry{});
  entries[index] = value;
}
