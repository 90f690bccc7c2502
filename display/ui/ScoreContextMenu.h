#pragma once
// The score view's context menu "Score Properties": spacing, staff
// properties, bracketing, the system manager, part linking, empty pages,
// inserting and removing systems, staves and ossias, and Go To, under the
// program's title line. Its items are kept in resources/menus.

#include <memory>

#include "platform/ui/MenuResource.h"

class CTitleMenu;
class wxEvtHandler;
class wxMenu;

// The menu; commands receives the items whose id is not their command.
// Null when the menu's file cannot be read.
std::unique_ptr<CTitleMenu> MakeScoreContextMenu(TMenuCommandMap& commands);
// The ids those items took go back to the toolkit once the menu is gone.
void ReleaseScoreContextMenuIds(const TMenuCommandMap& commands);
// Each item takes the enabled and checked state of the command it stands
// for, as first (else then) answers the command's update. The toolkit's own
// update of a shown menu asks by the item's id, which for a mapped item is
// no command at all.
void ShowCommandStates(wxMenu& menu, const TMenuCommandMap& commands, wxEvtHandler& first, wxEvtHandler* then);
