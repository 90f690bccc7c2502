#pragma once
// The symbol palettes' places as the main window keeps them: seven packed
// positions (left in bits 0 to 11, top in bits 12 to 23, shown in bit 31),
// loaded from and written to the settings file, captured from the palette
// windows and given back to them. Palettes that have no window are skipped.

#include <array>
#include <cstdint>

#include "platform/gfx/GfxTypes.h"

class CPaletteState;
class CRegistryFile;
class wxWindow;

class CPaletteBar {
 public:
  static constexpr int kPaletteCount = 7;
  // The palettes' window ids (and their commands) are kFirstPaletteId + index.
  static constexpr int kFirstPaletteId = 16384;

  static uint32_t PackPosition(int left, int top, bool shown);

  // The palettes' windows are made by the palette classes and handed here.
  void CreatePalettes(wxWindow* mainWindow);
  void SetPaletteWindow(int index, wxWindow* window);
  wxWindow* GetPaletteWindow(int index) const;

  // The defaults, each moved by the work area's top-left corner.
  void ResetPositions(const TGfxRect& workArea);
  // capture: the windows' places and shown states into the positions; else
  // the windows placed and shown from them, kept inside the work area.
  void UpdatePositions(bool capture, const TGfxRect& workArea);
  // The defaults, then as many of the settings file's 28 bytes as it has.
  void LoadPositions(const CRegistryFile* registry, const TGfxRect& workArea);
  [[nodiscard]] bool SavePositions(CRegistryFile* registry) const;

  void TogglePalette(int paletteId, int toolId);
  void ShowAll(bool show);
  bool IsPaletteVisible(int paletteId) const;
  void CloseFlyouts();

  // The document whose tools and palettes show; null hides the palettes.
  void AttachDocumentState(CPaletteState* state);
  CPaletteState* GetAttachedState() const { return m_state; }
  // Forgets which palette a chosen tool would replace.
  void ForgetPaletteToReplace() { m_paletteToReplace = -1; }

  const std::array<uint32_t, kPaletteCount>& GetPositions() const { return m_positions; }

 private:
  std::array<uint32_t, kPaletteCount> m_positions{};
  std::array<wxWindow*, kPaletteCount> m_windows{};
  CPaletteState* m_state = nullptr;
  wxWindow* m_mainWindow = nullptr;
  bool m_shown = false;
  int m_paletteToReplace = -1;
};
