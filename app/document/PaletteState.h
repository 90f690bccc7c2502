#pragma once
// The tool and palette state a score document carries in its file: which
// tools are checked, the palettes' custom values, which palettes and flyouts
// are shown and where, and the edit-mode flags.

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

  bool IsValid() const { return m_valid; }
  void SetValid(bool valid) { m_valid = valid; }

  // A list whose count differs from the expected one is stepped over and
  // makes the state not valid.
  void Read(CZidReader& reader);
  // A state that is not valid is written as its absence.
  void Write(CZidWriter& writer) const;

  bool operator==(const CPaletteState&) const = default;

  uint32_t modeFlags = 0;
  std::array<uint8_t, kToolCount> checked{};
  std::array<uint16_t, kCustomValueCount> customValues{};
  std::array<TPaletteWindowState, kPaletteCount> palettes{};
  std::array<TPaletteWindowState, kFlyoutCount> flyouts{};

 private:
  bool m_valid = false;
};
