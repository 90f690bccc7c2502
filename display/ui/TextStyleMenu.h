#pragma once
// The pop-up menu of the score's text styles that a right click on an open
// text editor shows: one item for each style, by its name, the editor's own
// style checked. It answers the index of the style chosen, or -1 when the
// menu was closed without a choice.

#include <cstdint>

class CETextStyleMgr;
class wxMenu;
class wxWindow;

class CTextStyleMenu {
 public:
  // Menu ids of the items: the first style's, then one up for each.
  static constexpr int kFirstItemId = 0x7A00;

  CTextStyleMenu(const CETextStyleMgr& styles, int32_t current) : m_styles(styles), m_current(current) {}

  // The menu's items, each style's id as above.
  void Fill(wxMenu& menu) const;
  // Shows the menu at the pointer over the window until the user chooses or
  // closes it.
  int32_t Track(wxWindow& window) const;

 private:
  const CETextStyleMgr& m_styles;
  int32_t m_current;
};
