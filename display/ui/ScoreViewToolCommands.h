#pragma once
// The score view's commands of the palette's tools and tool modes, of the
// clipboard, undo and the selection, of the pages and their display, and of
// the structure of the score, each bound on the view with the update of its
// menu item and button. Commands of the score that arrive at the image pane
// of a split window act on the score pane beside it.

class CPaletteBar;
class CVarentolio4View;

// Binds all of the families below.
void BindScoreViewToolCommands(CVarentolio4View& view);

void BindToolModeCommands(CVarentolio4View& view);
void BindClipboardCommands(CVarentolio4View& view);
void BindPageCommands(CVarentolio4View& view);
void BindStructureCommands(CVarentolio4View& view);
void BindPageSetupCommand(CVarentolio4View& view);
void BindPrintCommand(CVarentolio4View& view);

// The main window's palettes; null without a main window.
CPaletteBar* GetScorePalette();
