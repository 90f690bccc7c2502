#pragma once
// The working state of the custom instrument names editor: copies of the
// user's two name lists (the 128 instrument names of bank 5 and the 128
// drum-key names of bank 11), of which one tab shows at a time as numbered
// rows. The window that shows and edits them builds on this; only Apply
// touches the program's lists.

#include <array>
#include <string>
#include <vector>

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

  // Entry i of the tab shown; empty outside 0 to 127.
  std::string GetName(int i) const;
  // Entries outside 0 to 127 are ignored.
  void SetName(int i, const std::string& text);
  void ClearAll();
  // The tab's names from the bank at that position of the tab's own banks
  // (0 to 5: instrument banks 0 to 5, or drum banks 6 to 11); other
  // positions change nothing.
  void TakeNamesFrom(int position);
  // The captions of the six banks the tab takes names from.
  std::vector<std::string> GetSourceCaptions() const;
  // Both copies into the program's lists.
  void Apply() const;

 private:
  std::array<std::array<std::string, kNamesPerBank>, 2> m_names;
  int m_nCurrentTab = kInstrumentsTab;
};
