#pragma once
// The score view's notation edits, its display options of the document and
// the program, and the graphical controllers' commands: bound on the view,
// so that the window's menus, tool bars and keys reach them as the view's
// own commands.

class CVarentolio4View;

void BindScoreViewEditCommands(CVarentolio4View& view);
