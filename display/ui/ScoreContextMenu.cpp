/*
 * Builds the score's context menu from a menu file and brings its items up to date.
 * MakeScoreContextMenu loads the file as a menu bar, copies the first menu and leaves in the map
 * which command each item stands for. ShowCommandStates uses that map to ask the handlers for each
 * command's state, and ReleaseScoreContextMenuIds gives the item ids back for reuse, so it belongs
 * after the menu's last use.
 */
#include "display/ui/ScoreContextMenu.h"

#include <wx/event.h>
#include <wx/menu.h>
#include <wx/window.h>

#include <string>

#include "app/ui/TitleMenu.h"
#include "platform/paths/Paths.h"
#include "platform/strings/StringTable.h"

namespace {

constexpr long kStringScoreProperties = 24764;

// The items of source, submenus with them, appended to menu.
void CopyContextItems(const wxMenu& source, wxMenu& menu) {
  for (const wxMenuItem* item : source.GetMenuItems()) {
    if (item->IsSeparator()) {
      menu.AppendSeparator();
    } else if (const wxMenu* sub = item->GetSubMenu()) {
      auto copy = std::make_unique<wxMenu>();
      CopyContextItems(*sub, *copy);
      menu.AppendSubMenu(copy.release(), item->GetItemLabel());
    } else {
      menu.Append(item->GetId(), item->GetItemLabel(), wxString(), item->GetKind());
    }
  }
}

}  // namespace

std::unique_ptr<CTitleMenu> MakeScoreContextMenu(TMenuCommandMap& commands) {
  std::string error;
  std::unique_ptr<wxMenuBar> bar(
      LoadMenuBar(GetProgramFilePath("resources/menus/score-context.menu"), error, commands));
  if (!bar || bar->GetMenuCount() == 0) return nullptr;
  auto menu = std::make_unique<CTitleMenu>();
  // The bar owns its menus and is destroyed on return, so the items are copied out of it, ids
  // included.
  CopyContextItems(*bar->GetMenu(0), *menu);
  menu->AddTitle(LoadString(kStringScoreProperties));
  return menu;
}

void ShowCommandStates(wxMenu& menu, const TMenuCommandMap& commands, wxEvtHandler& first, wxEvtHandler* then) {
  for (wxMenuItem* item : menu.GetMenuItems()) {
    if (item->IsSeparator()) continue;
    if (wxMenu* sub = item->GetSubMenu()) {
      ShowCommandStates(*sub, commands, first, then);
      continue;
    }
    const auto mapped = commands.find(item->GetId());
    // The handlers are asked about the command, not the item: item 5 mapped to 900 asks about 900,
    // an unmapped item about its own id.
    wxUpdateUIEvent state(mapped != commands.end() ? mapped->second : item->GetId());
    if (!first.ProcessEvent(state) && then) (void)then->ProcessEvent(state);  // an unanswered item stays as it is
    if (state.GetSetEnabled()) item->Enable(state.GetEnabled());
    if (state.GetSetChecked() && item->IsCheckable()) item->Check(state.GetChecked());
  }
}

void ReleaseScoreContextMenuIds(const TMenuCommandMap& commands) {
  for (const auto& [item, command] : commands) wxWindow::UnreserveControlId(item);
}
