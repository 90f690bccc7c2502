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
