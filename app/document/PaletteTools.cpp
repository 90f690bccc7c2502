#include "app/document/PaletteTools.h"

#include <algorithm>

#include "app/document/PaletteState.h"

namespace {

static_assert(TPaletteTools::kLastTool - TPaletteTools::kFirstTool + 1 == CPaletteState::kToolCount);

// The beam tools and the grace-note tool are not offered.
constexpr int kFirstDisabled = 16410;
constexpr int kLastDisabled = 16413;

size_t Slot(int toolId) { return static_cast<size_t>(toolId - TPaletteTools::kFirstTool); }

bool IsTool(int toolId) { return toolId >= TPaletteTools::kFirstTool && toolId <= TPaletteTools::kLastTool; }

}  // namespace

void InitPaletteTools(CPaletteState& palette) {
  palette.modeFlags = TPaletteTools::kInitialModeFlags;
  palette.checked.fill(0);
  palette.customValues = {2, 4, 4, 3, 1};
}

bool IsToolEnabled(int toolId) { return IsTool(toolId) && (toolId < kFirstDisabled || toolId > kLastDisabled); }

bool IsToolCheckedAndEnabled(const CPaletteState& palette, int toolId) {
  return IsToolEnabled(toolId) && palette.checked[Slot(toolId)] != 0;
}

int FindCheckedTool(const CPaletteState& palette, int first, int last) {
  for (int id = std::max(first, TPaletteTools::kFirstTool); id <= std::min(last, TPaletteTools::kLastTool); ++id) {
    if (IsToolCheckedAndEnabled(palette, id)) return id;
  }
  return 0;
}

int GetCheckedTool(const CPaletteState& palette) {
  return FindCheckedTool(palette, TPaletteTools::kFirstTool, TPaletteTools::kLastTool);
}

bool SelectTool(CPaletteState& palette, int toolId) {
  if (!IsTool(toolId)) return false;
  UncheckTools(palette);
  palette.checked[Slot(toolId)] = 1;
  return true;
}

void UncheckTools(CPaletteState& palette) { palette.checked.fill(0); }

void ModifyFlags(CPaletteState& palette, uint32_t clear, uint32_t set) {
  palette.modeFlags = (palette.modeFlags & ~clear) | set;
}

int32_t GetCustomValue(const CPaletteState& palette, TPaletteTools::ECustomValue which) {
  return static_cast<int16_t>(palette.customValues[static_cast<size_t>(which)]);
}
