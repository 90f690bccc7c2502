#pragma once
// The menu bars of the score and image windows. While such a window is
// active its document kind's menus stand in the main window's place, with
// their accelerator keys; their commands go the way of the main window's
// (the active window's view first, then the window, then the main window).
// A command whose work the program does not do yet stays in its menu,
// disabled.

#include <set>
#include <string>

class wxDocMDIChildFrame;

// The menu file, under the program's folder, of the documents of a
// template's bit (1 score, 2 MIDI, 4 image); empty for a kind whose windows
// keep the main window's menus.
std::string TemplateMenuFile(int templateMask);
// Sets the menus of the frame's document kind on the frame; false, the
// frame keeping the main window's menus, when its kind has none or the
// file cannot be read.
bool SetTemplateMenuBar(wxDocMDIChildFrame& frame);
// The commands of the menus of a template's bit whose work is not built
// yet: shown disabled.
const std::set<int>& UnbuiltTemplateMenuCommands(int templateMask);
