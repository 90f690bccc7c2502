#pragma once
// The score view's commands that move between the split window and the
// Scan View window: the Scan View's zoom presets (285 to 287) and "Return
// to Main View" (33199).

class CVarentolio4View;

void BindPaneCommands(CVarentolio4View& view);
