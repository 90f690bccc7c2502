/*
 * Asks wxWidgets for the usable area of a display and for a folder picked in a modal dialog, and
 * turns the answers into the program's own rectangle and result codes.
 */
#include "platform/ui/DesktopServices.h"

#include <wx/app.h>
#include <wx/dirdlg.h>
#include <wx/display.h>

#include "platform/strings/StringTable.h"

TGfxRect GetDesktopWorkArea() {
  const wxRect area = wxDisplay(0u).GetClientArea();
  // Right and bottom lie one past the last pixel: left 0 and width 1920 give 1920, where wxRect's
  // GetRight would give 1919.
  return {area.GetLeft(), area.GetTop(), area.GetLeft() + area.GetWidth(), area.GetTop() + area.GetHeight()};
}

int BrowseForFolder(long titleId, std::string& path) {
  wxWindow* owner = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
  wxDirDialog dialog(owner, wxString::FromUTF8(LoadString(titleId)), wxEmptyString,
                     wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
  if (dialog.ShowModal() != wxID_OK) return kFolderNotChosen;
  const std::string chosen = dialog.GetPath().utf8_string();
  if (chosen.empty()) return kFolderNotChosen;
  path = chosen;
  return kFolderChosen;
}
