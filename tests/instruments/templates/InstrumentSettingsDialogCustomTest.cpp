/*
 * Tests the dialog for custom instrument and drum names, which edits its own copies of two
 * program-wide lists of 128 names. The tab shown decides which copy is displayed, filled from a
 * bank or cleared. Nothing reaches the program's lists until Apply. Those lists outlive a test, so
 * each one begins with a reset.
 */
#include "instruments/templates/InstrumentSettingsDialogCustom.h"

#include <gtest/gtest.h>

#include "instruments/templates/NameBanks.h"

TEST(InstrumentSettingsDialogCustom, RowsNumberTheNamesOfTheTabShownFromOne) {
  ResetCustomNames();
  SetCustomInstrumentName(0, "My Piano");
  SetCustomInstrumentName(127, "");
  SetCustomDrumName(40, "Rim");
  CInstrumentSettingsDialogCustom dialog;
  // Later changes to the program's lists do not reach the open copies.
  SetCustomInstrumentName(0, "Changed");
  // By now the program's lists are back to their defaults, so "My Piano" and "Rim" below can come
  // only from the copies taken at construction.
  ResetCustomNames();

  const struct {
    int tab;
    int row;
    const char* text;
  } cases[] = {
      {0, 0, "1\tMy Piano"},  {0, 127, "128\t"},     {0, 40, "41\tViolin"}, {0, 128, ""}, {0, -1, ""},
      {1, 40, "41\tRim"},     {1, 10, "11\t - 11 - "}, {1, 35, "36\tAcou Bass Drum"}, {1, 128, ""},
  };
  for (const auto& c : cases) {
    dialog.SetCurrentTab(c.tab);
    EXPECT_EQ(dialog.GetRowText(c.row), c.text) << "tab " << c.tab << " row " << c.row;
  }
  dialog.SetCurrentTab(2);
  EXPECT_EQ(dialog.GetCurrentTab(), 1);
  EXPECT_EQ(dialog.GetRowText(40), "41\tRim");
}

TEST(InstrumentSettingsDialogCustom, TakingNamesFillsTheTabShownFromABankOfItsKind) {
  ResetCustomNames();
  SetCustomDrumName(40, "Rim");
  CInstrumentSettingsDialogCustom dialog;
  dialog.SetCurrentTab(CInstrumentSettingsDialogCustom::kDrumsTab);
  EXPECT_EQ(dialog.GetSourceCaptions().front(), "No Drums");
  EXPECT_EQ(dialog.GetSourceCaptions().back(), "Custom");
  // "No Drums" numbers every key.
  dialog.TakeNamesFrom(0);
  EXPECT_EQ(dialog.GetName(0), " - 1 - ");
  EXPECT_EQ(dialog.GetName(40), " - 41 - ");
  EXPECT_EQ(dialog.GetName(127), " - 128 - ");
  // "Custom" brings the program's own drum names.
  dialog.TakeNamesFrom(5);
  EXPECT_EQ(dialog.GetName(40), "Rim");
  // Positions beyond the six banks change nothing.
  dialog.TakeNamesFrom(6);
  EXPECT_EQ(dialog.GetName(40), "Rim");

  dialog.SetCurrentTab(CInstrumentSettingsDialogCustom::kInstrumentsTab);
  EXPECT_EQ(dialog.GetSourceCaptions().front(), "General Midi");
  dialog.TakeNamesFrom(4);
  EXPECT_EQ(dialog.GetName(9), " - 10 - ");
}

TEST(InstrumentSettingsDialogCustom, OnlyApplyReachesTheProgramsLists) {
  ResetCustomNames();
  CInstrumentSettingsDialogCustom dialog;
  // A new dialog opens on the instruments tab, so this empties the instrument names only.
  dialog.ClearAll();
  dialog.SetName(9, "Hurdy Gurdy");
  dialog.SetName(128, "ignored");
  // The program still has its first name although the copy is already empty.
  EXPECT_EQ(LoadInstrumentName(0, kCustomInstrumentBank), "Grand Piano");
  EXPECT_EQ(dialog.GetName(0), "");
  dialog.Apply();
  EXPECT_EQ(LoadInstrumentName(9, kCustomInstrumentBank), "Hurdy Gurdy");
  EXPECT_EQ(LoadInstrumentName(0, kCustomInstrumentBank), "");
  // The drums tab was not cleared.
  EXPECT_EQ(LoadBankEntryName(35, kCustomDrumBank), "Acou Bass Drum");
  ResetCustomNames();
}
