/*
 * Builds the style menu and maps the chosen item back to a style. An item's id is kFirstItemId
 * plus the style's index, so Track takes that base off the user's choice again.
 */
#include "display/ui/TextStyleMenu.h"

#include <wx/menu.h>
#include <wx/window.h>

#include <string>

#include "formatting/styles/ETextStyleMgr.h"
#include "formatting/styles/TextStyle.h"
#include "platform/text/TextConvert.h"

namespace {

wxString StyleMenuLabel(const std::string& name1252) {
  std::string utf8;
  if (!ConvertCodePage(name1252, kCodePageWestern, kCodePageUtf8, utf8)) utf8 = name1252;
  // An ampersand in a style's name is no mnemonic.
  wxString label = wxString::FromUTF8(utf8);
  label.Replace("&", "&&");
  return label;
}

}  // namespace

void CTextStyleMenu::Fill(wxMenu& menu) const {
  for (int i = 0; i < m_styles.GetSize(); ++i) {
    const std::string name = m_styles.GetAt(i).GetName();
    // A style without a name shows its number counted from 1, so index 2 reads "3".
    menu.AppendCheckItem(kFirstItemId + i, name.empty() ? wxString::Format("%d", i + 1) : StyleMenuLabel(name));
    if (i == m_current) menu.Check(kFirstItemId + i, true);
  }
}

int32_t CTextStyleMenu::Track(wxWindow& window) const {
  wxMenu menu;
  Fill(menu);
  const int chosen = window.GetPopupMenuSelectionFromUser(menu);
  // Ids outside the range that Fill handed out count as no choice.
  if (chosen == wxID_NONE || chosen < kFirstItemId || chosen >= kFirstItemId + m_styles.GetSize()) return -1;
  return chosen - kFirstItemId;
}
