#pragma once
// The score view's context menu "Score Properties": spacing, staff
// properties, bracketing, the system manager, part linking, empty pages,
// inserting and removing systems, staves and ossias, and Go To, under the
// program's title line. Its items are kept in resources/menus.

#include <memory>

#include "platform/ui/MenuResource.h"

class CTitleMenu;

// The menu; commands receives the items whose id is not their command.
// Null when the menu's file cannot be read.
std::unique_ptr<CTitleMenu> MakeScoreContextMenu(TMenuCommandMap& commands);
// The ids those items took go back to the toolkit once the menu is gone.
void ReleaseScoreContextMenuIds(const TMenuCommandMap& commands);
