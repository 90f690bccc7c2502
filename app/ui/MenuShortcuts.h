#pragma once
// The menus' shortcut keys from a tool window of the program, such as the
// playback console: a key the tool window does not use itself runs the
// command of the menus the main window shows, as though the main window had
// had the focus. Otherwise Ctrl+S or Ctrl+Q would do nothing until the user
// clicked the main window.

class wxKeyEvent;
class wxMDIParentFrame;

// True when the key is the accelerator of an enabled item of the menus the
// main window shows (its active document window's, else its own); the
// item's command was then sent as if chosen. A key typed into a text field
// is the field's own (Ctrl+C copies its text) and runs nothing, and so is a
// key without Ctrl or Alt (Delete erases nothing behind the tool window).
bool RunMenuShortcut(wxMDIParentFrame& mainFrame, const wxKeyEvent& key);
