#pragma once
// Draws the percussion map control's 460 × 400 picture: the staff with its
// ledger lines and grey bars, the drum names, the link lines and, while a
// drag has a target, the highlighted pair and the line between them.

#include <string>
#include <vector>

class CDeviceContext;
class CDrumMapEditor;

// names: the 47 names of keys 35 to 81.
void DrawDrumMapPicture(CDeviceContext& dc, const CDrumMapEditor& editor, const std::vector<std::string>& names);
// The names the control shows: the General MIDI drum names of keys 35 to 81.
std::vector<std::string> LoadDrumMapNames();
