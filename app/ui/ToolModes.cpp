/*
 * Answers which bars belong to which tool mode from constant tables and a few switches. A document
 * kind gives a mode through ToolModeForDocumentKind, and the mode picks the row of
 * kModeDefaultBars that ToolModeShowsBar reads. Nothing here keeps state, so the order of calls is
 * free.
 */
#include "app/ui/ToolModes.h"

const std::array<TControlBarSpec, 7> kControlBars = {{
    {kBarMain, 65, 40, 40},
    {kBarZid, 66, 40, 40},
    {kBarMiniConsole, 110, 0, 0},
    {kBarImage, 67, 40, 40},
    {kBarNavigator, 64, 41, 46},
    {kBarStatus, 0, 0, 0},
    {kBarPrintPreview, 367, 67, 21},
}};

namespace {

// The rows below are filled by position, so the order of these fields must match their columns.
struct TModeDefaults {
  bool navigator, main, zid, image, miniConsole, printPreview;
};

// Indexed by mode 0 to 5.
constexpr std::array<TModeDefaults, kToolModeCount> kModeDefaultBars = {{
    {true, true, true, false, false, false},
    {true, true, true, false, true, false},
    {true, true, false, false, true, false},
    {true, true, false, true, false, false},
    {false, false, false, false, false, true},
    {true, true, true, false, true, false},
}};

}  // namespace

const TControlBarSpec* FindControlBarSpec(int barId) {
  for (const TControlBarSpec& spec : kControlBars) {
    if (spec.id == barId) return &spec;
  }
  return nullptr;
}

bool ToolModeShowsBar(int mode, int barId) {
  // Tested before the cast: kToolModeUnset, -1, would turn into a huge index. Outside the modes
  // even the status bar answers false.
  if (mode < 0 || mode >= kToolModeCount) return false;
  const TModeDefaults& shown = kModeDefaultBars[static_cast<size_t>(mode)];
  switch (barId) {
    case kBarNavigator: return shown.navigator;
    case kBarMain: return shown.main;
    case kBarZid: return shown.zid;
    case kBarImage: return shown.image;
    case kBarMiniConsole: return shown.miniConsole;
    case kBarPrintPreview: return shown.printPreview;
    case kBarStatus: return true;
    default: return false;
  }
}

bool IsMiniConsoleEnabledInMode(int mode) {
  return mode == kToolModeScore || mode == kToolModeMidi || mode == kToolModeScoreFlagged;
}

std::optional<int> ToolModeForDocumentKind(int kind, bool flag) {
  switch (kind) {
    case kDocumentKindScore: return flag ? kToolModeScoreFlagged : kToolModeScore;
    case kDocumentKindMidi: return kToolModeMidi;
    case kDocumentKindImage: return kToolModeImage;
    default: return std::nullopt;
  }
}

// Seven ids, both ends included.
bool IsPaletteWindowId(int id) { return id >= 16384 && id <= 16390; }
