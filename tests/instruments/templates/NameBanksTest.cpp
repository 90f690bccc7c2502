/*
 * Checks the lookup of names by entry and bank, and the caption of a bank. Banks 5 and 11 can be
 * changed while the program runs and keep their names between tests, so the test that edits them
 * resets them first and last.
 */
#include "instruments/templates/NameBanks.h"

#include <gtest/gtest.h>

TEST(NameBanks, NamesByBankAndEntry) {
  // An entry or bank without a name gives the entry plus one between dashes: 10 in bank 7 gives "
  // - 11 - ", and -1 gives " - 0 - ".
  const struct {
    int entry;
    int bank;
    const char* name;
  } cases[] = {
      {1, 0, "Bright Piano"},       {0, 0, "Grand Piano"},      {127, 0, "Gun Shot"},
      {24, 2, "Nylon Guitar"},      {33, 3, "Fingered Bass"},   {40, 7, "Electric Snare"},
      {35, 8, "Acou Bass Drum"},    {81, 9, "Open Triangle"},   {10, 7, " - 11 - "},
      {82, 7, " - 83 - "},          {0, 4, " - 1 - "},          {9, 4, " - 10 - "},
      {0, 1, " - 1 - "},            {127, 1, " - 128 - "},      {5, 6, " - 6 - "},
      {128, 0, " - 129 - "},        {-1, 0, " - 0 - "},         {3, -1, " - 4 - "},
      {3, 12, " - 4 - "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LoadInstrumentName(c.entry, c.bank), c.name) << c.entry << " in bank " << c.bank;
  }
  EXPECT_EQ(LoadBankEntryName(40, 7), "Electric Snare");
}

TEST(NameBanks, Captions) {
  EXPECT_EQ(LoadNameBankCaption(0), "General Midi");
  EXPECT_EQ(LoadNameBankCaption(1), "MT32");
  EXPECT_EQ(LoadNameBankCaption(7), "General Midi Drums");
  EXPECT_EQ(LoadNameBankCaption(11), "Custom");
  EXPECT_EQ(LoadNameBankCaption(12), "");
}

TEST(NameBanks, CustomBanksGiveTheUsersNamesAsTheyAre) {
  ResetCustomNames();
  EXPECT_EQ(LoadInstrumentName(0, 5), "Grand Piano");
  EXPECT_EQ(LoadBankEntryName(40, 11), "Electric Snare");
  EXPECT_EQ(LoadBankEntryName(10, 11), " - 11 - ");

  SetCustomInstrumentName(3, "My Piano");
  // An empty custom name counts as a name: it comes back empty, not as the numbered " - 5 - ".
  SetCustomInstrumentName(4, "");
  SetCustomDrumName(36, "Kick");
  SetCustomDrumName(128, "ignored");
  EXPECT_EQ(LoadInstrumentName(3, 5), "My Piano");
  EXPECT_EQ(LoadInstrumentName(4, 5), "");
  EXPECT_EQ(LoadInstrumentName(36, 11), "Kick");
  EXPECT_EQ(LoadBankEntryName(36, 11), "Kick");
  EXPECT_EQ(LoadInstrumentName(128, 5), " - 129 - ");
  ResetCustomNames();
}
