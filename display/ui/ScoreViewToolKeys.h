#pragma once
// The score view's key commands that change the palette's tool mode: X
// (32878) deletes by group type, D (32848) and V (32849) choose the Dot and
// Multiple Tie tools and then switch them between inserting and deleting, A
// (32850) takes the next beam, Z (32879) switches between the Cluster tool
// and the last note value, Esc (2) chooses the properties tool with no
// palette tool. The tool state is the program's one palette.

class CPaletteBar;
class CVarentolio4View;

inline constexpr int kCommandProperties = 2;

// Binds the commands above on the view; each refreshes the palette and the
// document's views after it.
void BindScoreViewToolKeys(CVarentolio4View& view);

// The tool-mode changes on the palette.
void ToggleDeleteByGroup(CPaletteBar& palette);
// Dot (16432) or Multiple Tie (16415): chosen alone in insert mode, then
// inserting and deleting alternate.
void ChooseToggledTool(CPaletteBar& palette, int tool);
// Right, middle, left beam in turn, only while a note of 1/8 or shorter is
// the tool; false when it is not.
bool CycleBeamTool(CPaletteBar& palette);
void ToggleClusterTool(CPaletteBar& palette);
void ChoosePropertiesTool(CPaletteBar& palette);
