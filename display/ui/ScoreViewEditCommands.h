#pragma once
// The score view's commands of the palette's tools and tool modes, of the
// clipboard, undo and the selection, of the pages and their display, and of
// the structure of the score, each bound on the view with the update of its
// menu item and button. Commands of the score that arrive at the image pane
// of a split window act on the score pane beside it.

class CPaletteBar;
class CVarentolio4View;

// Binds all of the families below.
void BindScoreViewEditCommands(CVarentolio4View& view);

void BindScoreViewToolCommands(CVarentolio4View& view);
void BindScoreViewClipboardCommands(CVarentolio4View& view);
void BindScoreViewPageCommands(CVarentolio4View& view);
void BindScoreViewStructureCommands(CVarentolio4View& view);

// The main window's palettes; null without a main window.
CPaletteBar* GetScorePalette();
