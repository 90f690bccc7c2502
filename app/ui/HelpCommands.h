#pragma once
// The Help menu's commands: the user manual and the quick reference guide
// kept in the program folder, the dialog that offers to download the manual,
// and the program's pages on the web. Files and addresses go to the
// desktop's opener as they are, never through a shell.

class wxWindow;

// Opens the web address that the string holds; false, doing nothing, when
// the string table has no such string or the opener cannot be started.
bool OpenLinkString(long id);
// Opens the file that the string names in the program folder; false, doing
// nothing, when there is no such file.
bool OpenProgramFile(long id);
// The manual from the program folder; without it, the message that says
// where it belongs.
void OpenUserManual(wxWindow* parent);
// The guide from the program folder; without it nothing happens.
void OpenQuickReferenceGuide();
// Tells that the manual is not in the program folder.
void ShowManualNotFound(wxWindow* parent);

// Binds the help commands, the guide's command (396) among them, on the
// main window.
void InstallHelpCommands(wxWindow& mainWindow);
