#include "app/ui/PaletteBar.h"

#include <wx/toplevel.h>
#include <wx/window.h>

#include <algorithm>
#include <cstring>

#include "platform/registry/ProfileValues.h"

namespace {

constexpr uint32_t kShownBit = 0x80000000u;
constexpr uint32_t kCoordinateMask = 0xfff;

struct TDefaultPalettePlace {
  int left, top;
  bool shown;
};

// Relative to the work area's top-left corner.
constexpr std::array<TDefaultPalettePlace, CPaletteBar::kPaletteCount> kDefaultPalettePlaces = {{
    {0, 0, true},
    {0, 224, true},
    {0, 140, true},
    {0, 430, true},
    {101, 136, false},
    {156, 136, false},
    {233, 136, false},
}};

int PaletteLeft(uint32_t packed) { return static_cast<int>(packed & kCoordinateMask); }
int PaletteTop(uint32_t packed) { return static_cast<int>((packed >> 12) & kCoordinateMask); }

bool IsMainWindowMinimised(const wxWindow* mainWindow) {
  const auto* top = dynamic_cast<const wxTopLevelWindow*>(mainWindow);
  return top && top->IsIconized();
}

}  // namespace

uint32_t CPaletteBar::PackPosition(int left, int top, bool shown) {
  const auto coordinate = [](int value) { return static_cast<uint32_t>(std::max(value, 0)) & kCoordinateMask; };
  return coordinate(left) | (coordinate(top) << 12) | (shown ? kShownBit : 0u);
}

void CPaletteBar::CreatePalettes(wxWindow* mainWindow) { m_mainWindow = mainWindow; }

void CPaletteBar::SetPaletteWindow(int index, wxWindow* window) {
  if (index >= 0 && index < kPaletteCount) m_windows[static_cast<size_t>(index)] = window;
}

wxWindow* CPaletteBar::GetPaletteWindow(int index) const {
  return index >= 0 && index < kPaletteCount ? m_windows[static_cast<size_t>(index)] : nullptr;
}

void CPaletteBar::ResetPositions(const TGfxRect& workArea) {
  for (size_t i = 0; i < m_positions.size(); ++i) {
    const TDefaultPalettePlace& place = kDefaultPalettePlaces[i];
    // Kept to 12 bits as the packed word holds them.
    m_positions[i] = ((static_cast<uint32_t>(place.left + workArea.left) & kCoordinateMask) |
                      ((static_cast<uint32_t>(place.top + workArea.top) & kCoordinateMask) << 12) |
                      (place.shown ? kShownBit : 0u));
  }
}

void CPaletteBar::UpdatePositions(bool capture, const TGfxRect& workArea) {
  if (IsMainWindowMinimised(m_mainWindow)) return;
  if (capture && !m_shown) return;
  for (size_t i = 0; i < m_windows.size(); ++i) {
    wxWindow* window = m_windows[i];
    if (!window) continue;
    if (capture) {
      const wxPoint at = window->GetPosition();
      m_positions[i] = PackPosition(at.x, at.y, window->IsShown());
      continue;
    }
    const wxSize size = window->GetSize();
    const int x = std::min(std::max(PaletteLeft(m_positions[i]), workArea.left), workArea.right - size.x);
    const int y = std::min(std::max(PaletteTop(m_positions[i]), workArea.top), workArea.bottom - size.y / 2);
    window->Move(x, y);
    window->Show((m_positions[i] & kShownBit) != 0);
  }
}

void CPaletteBar::LoadPositions(const CRegistryFile* registry, const TGfxRect& workArea) {
  ResetPositions(workArea);
  if (!registry) return;
  uint8_t stored[sizeof m_positions]{};
  size_t copied = 0;
  if (!GetProfileBinaryByResource(*registry, kProfilePalettes, stored, sizeof stored, &copied)) return;
  // A shorter value replaces only the palettes it holds whole.
  for (size_t i = 0; i < m_positions.size() && (i + 1) * 4 <= copied; ++i) {
    m_positions[i] = static_cast<uint32_t>(stored[i * 4]) | (static_cast<uint32_t>(stored[i * 4 + 1]) << 8) |
                     (static_cast<uint32_t>(stored[i * 4 + 2]) << 16) | (static_cast<uint32_t>(stored[i * 4 + 3]) << 24);
  }
}

bool CPaletteBar::SavePositions(CRegistryFile* registry) const {
  if (!registry) return false;
  uint8_t bytes[sizeof m_positions];
  for (size_t i = 0; i < m_positions.size(); ++i) {
    for (size_t b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<uint8_t>(m_positions[i] >> (8 * b));
  }
  return WriteProfileBinaryByResource(*registry, kProfilePalettes, bytes, sizeof bytes);
}

void CPaletteBar::TogglePalette(int paletteId, int toolId) {
  (void)toolId;  // the tool a palette opens on is the palette's own business
  wxWindow* window = GetPaletteWindow(paletteId - kFirstPaletteId);
  if (!window) return;
  window->Show(!window->IsShown());
  if (window->IsShown()) m_shown = true;
}

void CPaletteBar::ShowAll(bool show) {
  if (!show && m_shown) UpdatePositions(true, {});
  m_shown = show;
  for (wxWindow* window : m_windows) {
    if (window) window->Show(show);
  }
}

bool CPaletteBar::IsPaletteVisible(int paletteId) const {
  const wxWindow* window = GetPaletteWindow(paletteId - kFirstPaletteId);
  return window && window->IsShown();
}

void CPaletteBar::CloseFlyouts() {
  // Flyouts belong to the palette windows' buttons; palettes without a
  // window have none open.
}

void CPaletteBar::AttachDocumentState(CPaletteState* state) {
  m_state = state;
  if (!state) {
    ShowAll(false);
  } else if (!m_shown) {
    m_shown = true;
  }
}
