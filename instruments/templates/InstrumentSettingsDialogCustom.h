#pragma once
// The working state of the custom instrument names editor: copies of the
// user's two name lists (the 128 instrument names of bank 5 and the 128
// drum-key names of bank 11), of which one tab shows at a time as numbered
// rows. The window that shows and edits them builds on this.

#include <array>
#include <string>

#include "instruments/templates/NameBanks.h"

class CInstrumentSettingsDialogCustom {
 public:
  enum : int { kInstrumentsTab = 0, kDrumsTab = 1 };

  // Copies both lists as they are now; the instruments tab shows.
  CInstrumentSettingsDialogCustom();

  // "n\tname" for row i (0 to 127) of the tab shown, n = i + 1; empty for
  // any other row.
  std::string GetRowText(int i) const;
  // Tabs other than 0 and 1 are ignored.
  void SetCurrentTab(int tab);
  int GetCurrentTab() const { return m_nCurrentTab; }

 private:
  std::array<std::array<std::string, kNamesPerBank>, 2> m_names;
  int m_nCurrentTab = kInstrumentsTab;
};
