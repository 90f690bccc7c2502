#pragma once
// The palette's tool table as the editing reads it, over a palette state:
// which tool is chosen, the mode word's changes and the custom values some
// tools carry. Which tools are offered is the program's own table, the same
// for every state.

#include <cstdint>

class CPaletteState;

struct TPaletteTools {
  static constexpr uint32_t kInitialModeFlags = 0x10;
  // The custom values: the measure count of a multi-measure rest, the custom
  // time signature and the custom rhythmic group's two numbers.
  enum ECustomValue : int { kMultiRestCount, kTimeNumerator, kTimeDenominator, kGroupDivisions, kGroupValue };
};

// The program's palette as it starts: insert mode, no tool checked, the
// custom values 2, 4, 4, 3 and 1.
void InitPaletteTools(CPaletteState& palette);
bool IsToolEnabled(int toolId);
// A tool counts as chosen when it is checked and enabled; ids outside the
// tools are never chosen.
bool IsToolCheckedAndEnabled(const CPaletteState& palette, int toolId);
// The first chosen tool from first to last, 0 for none.
int FindCheckedTool(const CPaletteState& palette, int first, int last);
int GetCheckedTool(const CPaletteState& palette);
// Checks the tool alone; false, with nothing changed, for an id that is no
// tool.
[[nodiscard]] bool SelectTool(CPaletteState& palette, int toolId);
void UncheckTools(CPaletteState& palette);
void ModifyFlags(CPaletteState& palette, uint32_t clear, uint32_t set);
int32_t GetCustomValue(const CPaletteState& palette, TPaletteTools::ECustomValue which);
