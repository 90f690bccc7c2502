/*
 * Checks how a chosen bank entry is applied to a port's list: bank -1 overwrites the entries
 * already there, any other bank sets one entry and grows the list if needed.
 */
#include "playback/devices/BankNameEntries.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The tests write == inside EXPECT_TRUE because gtest's own templates would not find an operator
// declared in this unnamed namespace.
bool operator==(const TBankNameEntry& a, const TBankNameEntry& b) {
  return a.instrumentBank == b.instrumentBank && a.drumBank == b.drumBank && a.percussionMask == b.percussionMask;
}

const TBankNameEntry kChosen{3, 8, 0x0201};
// This must equal the entry that growth fills in, as the gap test compares against it.
const TBankNameEntry kFresh{0, 6, 0x0200};

}  // namespace

TEST(BankNameEntries, AllBanksChangeOnlyTheEntriesAPortHas) {
  std::vector<TBankNameEntry> entries{kFresh, {1, 7, 0x0001}, kFresh};
  ApplyBankNameEntry(entries, -1, kChosen);
  ASSERT_EQ(entries.size(), 3u);
  for (const TBankNameEntry& entry : entries) EXPECT_TRUE(entry == kChosen);

  std::vector<TBankNameEntry> none;
  ApplyBankNameEntry(none, -1, kChosen);
  EXPECT_TRUE(none.empty());
}

TEST(BankNameEntries, ABankBeyondTheListGrowsItWithFreshEntries) {
  std::vector<TBankNameEntry> entries{{1, 7, 0x0001}, {2, 8, 0x0003}};
  ApplyBankNameEntry(entries, 5, kChosen);
  // Bank 5 needs indexes 0 to 5: the two old entries stay, 2 to 4 are filled in and 5 takes the
  // choice.
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_TRUE(entries[1] == (TBankNameEntry{2, 8, 0x0003}));
  for (size_t i = 2; i < 5; ++i) EXPECT_TRUE(entries[i] == kFresh) << i;
  EXPECT_TRUE(entries[5] == kChosen);

  // An existing entry changes alone.
  ApplyBankNameEntry(entries, 0, kFresh);
  EXPECT_EQ(entries.size(), 6u);
  EXPECT_TRUE(entries[0] == kFresh);
}

// A bank number out of the MIDI range never makes the list longer than the
// range.
TEST(BankNameEntries, BanksAreHeldToTheMidiRange) {
  // The last case has too many digits for a 32-bit int, so the limit has to hold during parsing
  // too.
  const struct {
    const char* digits;
    int bank;
  } cases[] = {{"", 0}, {"0", 0}, {"127", 127}, {"16383", 16383}, {"16384", 16383}, {"99999999999999", 16383}};
  for (const auto& c : cases) EXPECT_EQ(ParseMidiBank(c.digits), c.bank) << c.digits;

  std::vector<TBankNameEntry> entries;
  ApplyBankNameEntry(entries, 1 << 30, kChosen);
  ASSERT_EQ(entries.size(), static_cast<size_t>(kMaxMidiBank) + 1);
  EXPECT_TRUE(entries.back() == kChosen);
}
