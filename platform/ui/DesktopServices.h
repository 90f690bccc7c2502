#pragma once
// What the desktop gives the program's windows: the work area of the screen
// and its folder chooser.

#include <string>

#include "platform/gfx/GfxTypes.h"

// The part of the main screen that windows may use (panels left out).
TGfxRect GetDesktopWorkArea();

// Results of BrowseForFolder.
enum : int { kFolderChosen = 1, kFolderNotChosen = 2 };

// Lets the user choose a folder, titled with string titleId; kFolderChosen
// with its full path written, else kFolderNotChosen and the path unchanged.
int BrowseForFolder(long titleId, std::string& path);
