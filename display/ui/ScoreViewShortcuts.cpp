#include "display/ui/ScoreViewShortcuts.h"

#include <array>
#include <string_view>

namespace {

constexpr std::string_view kShortcutKeys = "123456789ABCDFGHILOPRSTUVXYZ";

// The command of each key of kShortcutKeys, in its order.
constexpr std::array<int, kShortcutKeys.size()> kPlainCommands = {
    16401, 16402, 16403, 16404, 16405, 16406, 16407, 16408, 16400,  // notes 1/1 to 1/128, 2/1
    32850,                                                          // A: the next beam tool
    32776,                                                          // B: beam selected notes
    32845,                                                          // C: insert mode
    32848,                                                          // D: the dot tool
    63547,                                                          // F
    32900,                                                          // G: delete selected articulations
    32936,                                                          // H: split selected stems
    16456,                                                          // I: barline
    63502,                                                          // L
    32855,                                                          // O: select symbols or area
    16510,                                                          // P: piano
    16425,                                                          // R: rest 1/4
    32837,                                                          // S: natural stem direction
    16499,                                                          // T: triplet
    32853,                                                          // U: unify key and time signatures
    32849,                                                          // V: the multiple tie tool
    32878,                                                          // X: delete mode
    32901,                                                          // Y: join selected stems
    32879,                                                          // Z: the cluster tool
};
// Rests 1/1 to 1/32 with Shift and the first six digits.
constexpr std::array<int, 6> kShiftCommands = {16423, 16424, 16425, 16426, 16427, 16428};
// Natural, flat and sharp with Ctrl and the first three digits.
constexpr std::array<int, 3> kCtrlCommands = {16420, 16418, 16416};

constexpr int kNumpad1 = 0x61;
constexpr int kNumpad9 = 0x69;
constexpr int kF2 = 0x71;
constexpr int kF9 = 0x78;
// The palettes of F2 to F9.
constexpr std::array<int, 8> kFunctionKeyPalettes = {16384, 16387, 16386, 16385, 16389, 16390, 16388, 16389};

}  // namespace

std::optional<TScoreShortcut> FindScoreShortcut(int virtualKey, bool shift, bool ctrl) {
  if (virtualKey >= kNumpad1 && virtualKey <= kNumpad9) virtualKey = virtualKey - kNumpad1 + '1';
  if (virtualKey <= 0 || virtualKey > 0x7F) return std::nullopt;
  const size_t position = kShortcutKeys.find(static_cast<char>(virtualKey));
  if (position == std::string_view::npos) return std::nullopt;
  if (shift) {
    if (position < kShiftCommands.size()) return TScoreShortcut{kShiftCommands[position], true};
    return TScoreShortcut{};
  }
  // Other keys with Ctrl are the main window's accelerators (Ctrl+Z, Ctrl+G).
  if (ctrl) {
    if (position < kCtrlCommands.size()) return TScoreShortcut{kCtrlCommands[position], false};
    return std::nullopt;
  }
  return TScoreShortcut{kPlainCommands[position], false};
}

int PaletteOfFunctionKey(int virtualKey) {
  if (virtualKey < kF2 || virtualKey > kF9) return 0;
  return kFunctionKeyPalettes[static_cast<size_t>(virtualKey - kF2)];
}
