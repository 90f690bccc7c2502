#pragma once
// The score view's commands that move between the split window and the
// Scan View window: the Scan View's zoom presets (285 to 287), "Show/Hide
// Scan View window" (288) and "Return to Main View" (33199).

class CVarentolio4View;

void BindPaneCommands(CVarentolio4View& view);
void BindScanViewCommands(CVarentolio4View& view);
