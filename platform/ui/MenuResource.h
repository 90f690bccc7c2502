#pragma once
// Menus kept as data under resources/menus: one file a menu bar, read when a
// window is made. A line is one of
//   menu TEXT          a drop-down menu of the bar (a second "menu" inside
//                      one opens a submenu), closed by "end"
//   item ID TEXT       a command; a tab in TEXT ("\t") leads the accelerator
//                      key, as "&Open...\tCtrl+O"
//   separator
//   end
// Blank lines and lines starting with '#' are skipped.

#include <string>

class wxMenuBar;

// The bar of the file; null, with the reason in error ("FILE:LINE: what"),
// when the file cannot be read or a line is not understood.
wxMenuBar* LoadMenuBar(const std::string& path, std::string& error);
