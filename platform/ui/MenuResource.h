#pragma once
// Menus kept as data under resources/menus: one file a menu bar, read when a
// window is made. A line is one of
//   menu TEXT          a drop-down menu of the bar (a second "menu" inside
//                      one opens a submenu), closed by "end"
//   item ID TEXT       a command; a tab in TEXT ("\t") leads the accelerator
//                      key, as "&Open...\tCtrl+O"
//   check ID TEXT      a command whose item shows a check mark
//   separator
//   end
// Blank lines and lines starting with '#' are skipped.

#include <map>
#include <string>

class wxFrame;
class wxMenuBar;

// The toolkit's menu items take ids below 32767, while the program's command
// ids reach 65535: an item of a higher command gets an id of the toolkit's
// own, mapped back to its command when chosen.
using TMenuCommandMap = std::map<int, int>;  // item id -> command id

// The bar of the file; null, with the reason in error ("FILE:LINE: what"),
// when the file cannot be read or a line is not understood. commands
// receives the items whose id is not their command.
wxMenuBar* LoadMenuBar(const std::string& path, std::string& error, TMenuCommandMap& commands);
// Makes the frame handle each mapped item as its command: the menu event and
// the update of the item's state go to the frame with the command id.
void RouteMenuCommands(wxFrame& frame, const TMenuCommandMap& commands);
