#pragma once
// The tool and palette state a score document carries in its file: which
// tools are checked, the palettes' custom values, which palettes and flyouts
// are shown and where, and the edit-mode flags. The score view's editing
// reads the chosen tool, the mode word and the custom values from it.

#include <array>
#include <cstdint>

class CZidReader;
class CZidWriter;

struct TPaletteWindowState {
  uint8_t shown = 0;
  int32_t left = 0;
  int32_t top = 0;

  bool operator==(const TPaletteWindowState&) const = default;
};

class CPaletteState {
 public:
  static constexpr uint32_t kToolCount = 174;
  static constexpr uint32_t kCustomValueCount = 5;
  static constexpr uint32_t kPaletteCount = 7;
  static constexpr uint32_t kFlyoutCount = 18;
  // Tool ids run from kFirstTool for kToolCount tools.
  static constexpr int kFirstTool = 16400;
  static constexpr int kLastTool = kFirstTool + static_cast<int>(kToolCount) - 1;
  static constexpr uint32_t kInitialModeFlags = 0x10;
  // The custom values: the measure count of a multi-measure rest, the custom
  // time signature and the custom rhythmic group's two numbers.
  enum ECustomValue : uint32_t { kMultiRestCount, kTimeNumerator, kTimeDenominator, kGroupDivisions, kGroupValue };

  CPaletteState();

  bool IsValid() const { return m_valid; }
  void SetValid(bool valid) { m_valid = valid; }

  // A list whose count differs from the expected one is stepped over and
  // makes the state not valid.
  void Read(CZidReader& reader);
  // A state that is not valid is written as its absence.
  void Write(CZidWriter& writer) const;

  bool operator==(const CPaletteState&) const = default;

  // A tool counts as chosen when it is checked and enabled; ids outside the
  // tools are never chosen.
  bool IsToolCheckedAndEnabled(int toolId) const;
  // The first chosen tool from first to last, 0 for none.
  int FindCheckedTool(int first, int last) const;
  int GetCheckedTool() const { return FindCheckedTool(kFirstTool, kLastTool); }
  // Checks the tool alone; false for an id that is no tool.
  [[nodiscard]] bool SelectTool(int toolId);
  void UncheckTools() { checked.fill(0); }
  void ModifyFlags(uint32_t clear, uint32_t set) { modeFlags = (modeFlags & ~clear) | set; }
  int32_t GetCustomValue(ECustomValue which) const { return static_cast<int16_t>(customValues[which]); }

  uint32_t modeFlags = kInitialModeFlags;
  std::array<uint8_t, kToolCount> checked{};
  std::array<uint16_t, kCustomValueCount> customValues{2, 4, 4, 3, 1};
  std::array<TPaletteWindowState, kPaletteCount> palettes{};
  std::array<TPaletteWindowState, kFlyoutCount> flyouts{};

 private:
  // The program's own table, not part of the document's record.
  std::array<uint8_t, kToolCount> m_enabled{};
  bool m_valid = false;
};
