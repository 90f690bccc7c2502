#pragma once
// The program's options command (35023) and the score view's document
// options command (35024), both on the property-grid dialog.

class CMainFrame;

// The two commands reach the main window; the settings stores open their
// dialogs through the property-grid dialog, and the documents reach the
// palette bar. Installed once the main window exists; each looks the main
// window up when it runs, so nothing is left pointing at it.
void InstallPreferences(CMainFrame& frame);
