/*
 * Places, shows and hides the floating palettes. Each one's corner and shown flag are packed into
 * a 32-bit word; UpdatePositions either captures the windows into these words or applies the words
 * to the windows, and the registry keeps them between runs. When a floating area is available,
 * palettes still on their defaults are stacked in it and follow the main window until the user
 * moves them. An attached document state can carry its own layout and tools: it is captured when
 * another state replaces it or on request, and applied on attaching if the option is on.
 */
#include "app/ui/PaletteBar.h"

#include <wx/minifram.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/document/PaletteState.h"
#include "app/document/ToolTable.h"
#include "app/ui/FloatingOrder.h"
#include "app/ui/bars/ToolBox.h"
#include "editing/undo/CommandIds.h"
#include "platform/registry/ProfileValues.h"
#include "platform/ui/DesktopServices.h"
#include "score/file/ZidReader.h"

namespace {

// A packed word holds the left edge in bits 0 to 11, the top in bits 12 to 23 and the shown flag
// in bit 31, so a coordinate ranges from 0 to 4095.
constexpr uint32_t kShownBit = 0x80000000u;
constexpr uint32_t kCoordinateMask = 0xfff;
// A palette shown where another stands moves on by this much.
constexpr int kPaletteCascade = 16;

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

// The palettes down the stack in the order of their old fixed places, top
// to bottom, the ones hidden at first after them.
constexpr std::array<int, CPaletteBar::kPaletteCount> kPaletteStackOrder = {0, 2, 1, 3, 4, 5, 6};

TGfxRect PaletteScreenRect(const wxWindow& window) {
  const wxPoint at = window.GetPosition();
  const wxSize size = window.GetSize();
  return {at.x, at.y, at.x + size.x, at.y + size.y};
}

// A window placed by the program may stand a pixel or two off where it was
// put once the window manager has framed it.
bool StandsAt(const wxWindow& window, TGfxPoint at) {
  const wxPoint now = window.GetPosition();
  return std::abs(now.x - at.x) <= 2 && std::abs(now.y - at.y) <= 2;
}

}  // namespace

CPaletteBar::CPaletteBar(CToolTable* tools)
    : m_tools(tools ? *tools : TheToolTable()), m_cursor(wxCURSOR_ARROW), m_beep([] { wxBell(); }) {}

CPaletteBar::~CPaletteBar() = default;  // the windows are the main window's children

// A negative coordinate is stored as 0. For left 0, top 224 and shown, 224 is 0xE0, which shifted
// by 12 bits gives 0xE0000, and with the flag the word is 0x800E0000.
uint32_t CPaletteBar::PackPosition(int left, int top, bool shown) {
  const auto coordinate = [](int value) { return static_cast<uint32_t>(std::max(value, 0)) & kCoordinateMask; };
  return coordinate(left) | (coordinate(top) << 12) | (shown ? kShownBit : 0u);
}

void CPaletteBar::SetPaletteWindow(int index, wxWindow* window) {
  if (index < 0 || index >= kPaletteCount) return;
  m_windows[static_cast<size_t>(index)] = window;
  // The tool box kept for the index goes with the old window; without one, FloatPalette only moves
  // the window and leaves its size alone.
  m_boxes[static_cast<size_t>(index)] = nullptr;
}

wxWindow* CPaletteBar::GetPaletteWindow(int index) const {
  return index >= 0 && index < kPaletteCount ? m_windows[static_cast<size_t>(index)] : nullptr;
}

CRVToolBox* CPaletteBar::GetPaletteBox(int index) const {
  return index >= 0 && index < kPaletteCount ? m_boxes[static_cast<size_t>(index)] : nullptr;
}

CRVToolBox* CPaletteBar::GetFlyout(int index) const {
  return index >= 0 && index < kFlyoutCount ? m_flyouts[static_cast<size_t>(index)] : nullptr;
}

bool CPaletteBar::IsPaletteWindow(const wxWindow* window) {
  if (!window) return false;
  const auto isPaletteId = [](int id) { return id >= kFirstPaletteId && id < kFirstPaletteId + kPaletteCount; };
  if (isPaletteId(window->GetId())) return true;
  const wxWindowList& children = window->GetChildren();
  // A frame counts as a palette window when its first child has a palette id; later children are
  // not looked at.
  return !children.empty() && isPaletteId(children.front()->GetId());
}

bool CPaletteBar::MainWindowMinimised() const {
  const auto* top = dynamic_cast<const wxTopLevelWindow*>(m_mainWindow);
  return top && top->IsIconized();
}

bool CPaletteBar::KeyDown(int key) const {
  // A key function that has been set replaces the real keyboard state.
  return m_keyDown ? m_keyDown(key) : wxGetKeyState(static_cast<wxKeyCode>(key));
}

void CPaletteBar::ShowPaletteWindow(wxWindow& window, bool show) {
  window.Show(show);
  if (!show) return;
  RaiseWithoutActivating(window);
  KeepModalDialogsOnTop();
}

void CPaletteBar::FloatPalette(int index, wxPoint at) {
  wxWindow* window = GetPaletteWindow(index);
  if (!window) return;
  if (CRVToolBox* box = GetPaletteBox(index)) {
    // The floating window fits the palette's buttons.
    const wxSize size = box->LayoutRows();
    box->SetSize(size);
    // Held to the buttons' size: the window is resizable only so that the
    // toolkit takes a size other than its first.
    const wxSize client = PaletteClientSize(*window, size);
    window->SetMinClientSize(client);
    window->SetMaxClientSize(client);
    window->SetClientSize(client);
  }
  window->Move(at);
}

std::optional<TFloatingArea> CPaletteBar::FloatingArea() const {
  if (!m_floatingArea) return std::nullopt;
  int widest = 0;
  for (const wxWindow* window : m_windows) {
    // Hidden palettes count as well, so the width asked for does not change as palettes are shown
    // and hidden.
    if (window) widest = std::max(widest, window->GetSize().x);
  }
  return m_floatingArea(widest);
}

std::vector<TGfxPoint> CPaletteBar::StackedPlaces(const TFloatingArea& area) const {
  std::vector<int> stacked;
  std::vector<TGfxSize> sizes;
  for (const int index : kPaletteStackOrder) {
    const wxWindow* window = m_windows[static_cast<size_t>(index)];
    if (!window) continue;
    stacked.push_back(index);
    sizes.push_back({window->GetSize().x, window->GetSize().y});
  }
  const std::vector<TGfxPoint> corners = StackDownColumns(area, sizes);
  std::vector<TGfxPoint> places(kPaletteCount);
  // Corners come in stacking order and are filed under the palette's index: with every window
  // present, the second corner goes to palette 2, not 1. An index without a window gets no corner,
  // and the callers skip it.
  for (size_t i = 0; i < stacked.size(); ++i) places[static_cast<size_t>(stacked[i])] = corners[i];
  return places;
}

void CPaletteBar::ArrangeDefaultPlaces(const TFloatingArea& area) {
  if (std::none_of(m_defaultPlace.begin(), m_defaultPlace.end(), [](bool pending) { return pending; })) return;
  const std::vector<TGfxPoint> places = StackedPlaces(area);
  for (size_t i = 0; i < m_positions.size(); ++i) {
    if (!m_defaultPlace[i] || !m_windows[i]) continue;
    m_positions[i] = PackPosition(places[i].x, places[i].y, (m_positions[i] & kShownBit) != 0);
    m_defaultPlace[i] = false;
    // FollowMainWindow compares the window with this corner to tell whether the user has moved it.
    m_stackedAt[i] = places[i];
  }
}

void CPaletteBar::FollowMainWindow() {
  if (!m_shown || MainWindowMinimised()) return;
  const std::optional<TFloatingArea> area = FloatingArea();
  if (!area) return;
  const std::vector<TGfxPoint> places = StackedPlaces(*area);
  for (size_t i = 0; i < m_windows.size(); ++i) {
    wxWindow* window = m_windows[i];
    if (!window || !m_stackedAt[i]) continue;
    // A palette the user has moved stays where it was put.
    if (!StandsAt(*window, *m_stackedAt[i])) {
      // Once forgotten, the corner is set again only after ResetPositions marks the palette as
      // default, so a palette moved by hand is not pulled back into the stack.
      m_stackedAt[i].reset();
      continue;
    }
    window->Move(places[i].x, places[i].y);
    m_stackedAt[i] = places[i];
  }
  KeepPalettesClear(*area);
}

// With onlyIndex at 0 or above, the other shown palettes are obstacles and that one alone may
// move. With a negative index each shown palette, in stacking order, gives way to those before it,
// so palette 2 yields to 0, and 1 to both.
void CPaletteBar::KeepPalettesClear(const TFloatingArea& area, int onlyIndex) {
  std::vector<TGfxRect> taken;
  for (const int index : kPaletteStackOrder) {
    const wxWindow* window = m_windows[static_cast<size_t>(index)];
    if (window && window->IsShown() && onlyIndex >= 0 && index != onlyIndex) taken.push_back(PaletteScreenRect(*window));
  }
  for (const int index : kPaletteStackOrder) {
    wxWindow* window = m_windows[static_cast<size_t>(index)];
    if (!window || !window->IsShown() || (onlyIndex >= 0 && index != onlyIndex)) continue;
    const TGfxRect rect = PaletteScreenRect(*window);
    const TGfxPoint at = FreePlaceFor(rect, taken, area);
    if (at.x != rect.left || at.y != rect.top) {
      window->Move(at.x, at.y);
      std::optional<TGfxPoint>& stacked = m_stackedAt[static_cast<size_t>(index)];
      // The remembered corner moves along, or FollowMainWindow would take this shift for a move by
      // the user.
      if (stacked) stacked = at;
    }
    taken.push_back({at.x, at.y, at.x + rect.Width(), at.y + rect.Height()});
  }
}

// Changes only the words and flags; the windows follow at the next UpdatePositions that applies
// them.
void CPaletteBar::ResetPositions(const TGfxRect& workArea) {
  for (size_t i = 0; i < m_positions.size(); ++i) {
    const TDefaultPalettePlace& place = kDefaultPalettePlaces[i];
    // Kept to 12 bits as the packed word holds them.
    m_positions[i] = ((static_cast<uint32_t>(place.left + workArea.left) & kCoordinateMask) |
                      ((static_cast<uint32_t>(place.top + workArea.top) & kCoordinateMask) << 12) |
                      (place.shown ? kShownBit : 0u));
  }
  // With a floating area the defaults become places stacked in it.
  m_defaultPlace.fill(true);
  m_stackedAt.fill(std::nullopt);
}

void CPaletteBar::UpdatePositions(bool capture, const TGfxRect& workArea) {
  // Neither direction runs while the main window is minimised, so the words keep the layout from
  // before.
  if (MainWindowMinimised()) return;
  // Once HidePalettes has run, a capture would record every palette as not shown and lose the
  // layout.
  if (capture && !m_shown) return;
  const std::optional<TFloatingArea> area = capture ? std::nullopt : FloatingArea();
  if (area) ArrangeDefaultPlaces(*area);
  for (size_t i = 0; i < m_windows.size(); ++i) {
    wxWindow* window = m_windows[i];
    if (!window) continue;
    if (capture) {
      const wxPoint at = window->GetPosition();
      m_positions[i] = PackPosition(at.x, at.y, window->IsShown());
      continue;
    }
    FloatPalette(static_cast<int>(i), wxPoint(PaletteLeft(m_positions[i]), PaletteTop(m_positions[i])));
    ShowPaletteWindow(*window, (m_positions[i] & kShownBit) != 0);
    // Wholly inside the work area across, at least half of it down.
    const wxSize size = window->GetSize();
    // In a work area 1920 wide, a palette 100 wide stored at 1900 is moved to 1820. Down a height
    // of 1080, one 200 high stored at 1050 is moved to 980, leaving its upper half visible. The
    // size is read after FloatPalette, which may have changed it.
    const int x = std::min(std::max(PaletteLeft(m_positions[i]), workArea.left), workArea.right - size.x);
    const int y = std::min(std::max(PaletteTop(m_positions[i]), workArea.top), workArea.bottom - size.y / 2);
    if (x != PaletteLeft(m_positions[i]) || y != PaletteTop(m_positions[i])) window->Move(x, y);
  }
  if (area) KeepPalettesClear(*area);
}

void CPaletteBar::LoadPositions(const CRegistryFile* registry, const TGfxRect& workArea) {
  // The defaults go in first, so a missing registry, a failed read or a short value still leaves
  // every palette a place.
  ResetPositions(workArea);
  if (!registry) return;
  uint8_t stored[sizeof m_positions]{};
  size_t copied = 0;
  if (!GetProfileBinaryByResource(*registry, kProfilePalettes, stored, sizeof stored, &copied)) return;
  // A shorter value replaces only the palettes it holds whole.
  for (size_t i = 0; i < m_positions.size() && (i + 1) * 4 <= copied; ++i) {
    // Ten copied bytes hold two whole words, so palettes 0 and 1 take stored places and the rest
    // stay on defaults. A stored place is no longer a default, which keeps it out of the stacking.
    m_defaultPlace[i] = false;
    m_positions[i] = static_cast<uint32_t>(stored[i * 4]) | (static_cast<uint32_t>(stored[i * 4 + 1]) << 8) |
                     (static_cast<uint32_t>(stored[i * 4 + 2]) << 16) | (static_cast<uint32_t>(stored[i * 4 + 3]) << 24);
  }
}

bool CPaletteBar::SavePositions(CRegistryFile* registry) const {
  if (!registry) return false;
  uint8_t bytes[sizeof m_positions];
  for (size_t i = 0; i < m_positions.size(); ++i) {
    // The lowest byte goes first, as LoadPositions expects: 0x800E0000 is written as 00 00 0E 80.
    for (size_t b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<uint8_t>(m_positions[i] >> (8 * b));
  }
  return WriteProfileBinaryByResource(*registry, kProfilePalettes, bytes, sizeof bytes);
}

void CPaletteBar::TogglePalette(int paletteId, int toolId) {
  const int index = paletteId - kFirstPaletteId;
  wxWindow* window = GetPaletteWindow(index);
  if (!window) return;
  // Done before the visibility test, so the flyout button shows the tool even when the call hides
  // the palette.
  ShowToolOnFlyoutButtons(index, toolId);
  if (window->IsShown()) {
    ShowPaletteWindow(*window, false);
    return;
  }
  if (m_paletteToReplace == 0) {
    // The search runs from the last palette down, so the shown one with the highest id is the
    // candidate for replacement.
    for (int other = kPaletteCount - 1; other >= 0; --other) {
      if (IsPaletteVisible(kFirstPaletteId + other)) {
        m_paletteToReplace = kFirstPaletteId + other;
        break;
      }
    }
  }
  // Shift and Control held together drop the candidate, so the palette opens beside the others
  // even with recycling on.
  if (KeyDown(WXK_SHIFT) && KeyDown(WXK_CONTROL)) {
    if (m_beep) m_beep();
    m_paletteToReplace = 0;
  }
  wxWindow* replaced = GetPaletteWindow(m_paletteToReplace - kFirstPaletteId);
  const std::optional<TFloatingArea> area = FloatingArea();
  if (replaced && m_paletteToReplace != paletteId && Option(kOptionRecycle)) {
    ShowPaletteWindow(*replaced, false);
    FloatPalette(index, replaced->GetPosition());
  } else if (!area) {
    // Not on top of another palette: each shown later moves on a little.
    // With a floating area it goes where it covers none, once it shows.
    wxPoint at = window->GetPosition();
    const wxPoint first = at;
    // The pass repeats until nothing moves, since a new corner may meet a window already checked.
    // With shown palettes at (100,100) and (116,116), one standing at (100,100) ends at (132,132).
    for (bool moved = true; moved;) {
      moved = false;
      for (wxWindow* other : m_windows) {
        if (other && other != window && other->IsShown() && other->GetPosition() == at) {
          at += wxPoint(kPaletteCascade, kPaletteCascade);
          moved = true;
        }
      }
    }
    if (at != first) FloatPalette(index, at);
  }
  ShowPaletteWindow(*window, true);
  // This has to follow the showing, because KeepPalettesClear skips hidden windows.
  if (area) KeepPalettesClear(*area, index);
  m_paletteToReplace = 0;
}

void CPaletteBar::ShowAll(bool show) {
  // Only showing touches m_shown; hiding through here leaves it as it was, unlike HidePalettes.
  if (show) m_shown = true;
  for (wxWindow* window : m_windows) {
    if (window) ShowPaletteWindow(*window, show);
  }
  if (!show) return;
  if (const std::optional<TFloatingArea> area = FloatingArea()) KeepPalettesClear(*area);
}

bool CPaletteBar::IsPaletteVisible(int paletteId) const {
  const wxWindow* window = GetPaletteWindow(paletteId - kFirstPaletteId);
  return window && window->IsShown();
}

void CPaletteBar::HidePalettes() {
  // The capture must come before m_shown is cleared and the windows are hidden: afterwards
  // UpdatePositions would refuse it.
  if (m_shown && !MainWindowMinimised()) UpdatePositions(true, GetDesktopWorkArea());
  m_shown = false;
  for (wxWindow* window : m_windows) {
    if (window) ShowPaletteWindow(*window, false);
  }
  CloseFlyouts();
}

void CPaletteBar::CloseFlyouts() {
  for (CRVToolBox* box : m_boxes) {
    if (box) box->CloseFlyouts();
  }
}

void CPaletteBar::AttachDocumentState(CPaletteState* state) {
  // The outgoing state is captured while the windows and tools still stand as its document left
  // them.
  if (m_state) CaptureState(*m_state);
  m_state = state;
  if (!state) {
    HidePalettes();
    return;
  }
  // Coming back from hidden, the palettes are first restored from the packed words; the document's
  // own layout goes over that only if the option is on.
  if (!m_shown) {
    m_shown = true;
    UpdatePositions(false, GetDesktopWorkArea());
  }
  if (Option(kOptionDocumentPalettes)) ApplyState(*state);
}

void CPaletteBar::DetachDocumentState(const CPaletteState* state) {
  // A state that is not the attached one is ignored, so a document closing in the background does
  // not hide the palettes. HidePalettes saves the layout in the packed words; the leaving state
  // itself is not written.
  if (!state || state != m_state) return;
  HidePalettes();
  m_state = nullptr;
}

void CPaletteBar::SaveDocumentState() {
  if (m_state) CaptureState(*m_state);
}

void CPaletteBar::CaptureState(CPaletteState& state) {
  // While the palettes are hidden as a group, the state keeps what it last held.
  if (!m_shown) return;
  m_tools.CaptureInto(state);
  const auto capture = [](const wxWindow* window) {
    TPaletteWindowState place;
    if (!window || !window->IsShown()) return place;
    const wxPoint at = window->GetPosition();
    place.shown = 1;
    place.left = at.x;
    place.top = at.y;
    return place;
  };
  for (size_t i = 0; i < m_windows.size(); ++i) state.palettes[i] = capture(m_windows[i]);
  for (size_t i = 0; i < m_flyouts.size(); ++i) {
    const CRVToolBox* flyout = m_flyouts[i];
    state.flyouts[i] = capture(flyout ? static_cast<const wxWindow*>(flyout->GetFloatingFrame()) : nullptr);
  }
}

void CPaletteBar::ApplyState(const CPaletteState& state) {
  const TGfxRect workArea = GetDesktopWorkArea();
  // An invalid state brings back the default places and leaves the tools as they are.
  if (!state.IsValid()) {
    ResetPositions(workArea);
    CloseFlyouts();
    UpdatePositions(false, workArea);
    return;
  }
  m_tools.ApplyFrom(state);
  // The tools were applied just before, so IsChecked answers for this document, and the flyout
  // buttons of palettes 0 to 4 can show its checked tools.
  for (int index = 0; index <= 4; ++index) {
    for (int id = cmd::kTools.first; id <= cmd::kTools.last; ++id) {
      if (m_tools.IsChecked(id)) ShowToolOnFlyoutButtons(index, id);
    }
  }
  RefreshToolButtons();
  for (size_t i = 0; i < m_windows.size(); ++i) {
    wxWindow* window = m_windows[i];
    if (!window) continue;
    const TPaletteWindowState& place = state.palettes[i];
    if (place.shown != 0) FloatPalette(static_cast<int>(i), wxPoint(std::max(place.left, workArea.left), place.top));
    ShowPaletteWindow(*window, place.shown != 0);
    // The document's own place: no default any more.
    m_defaultPlace[i] = false;
    // Without a stacked corner, FollowMainWindow leaves the palette where the document put it.
    m_stackedAt[i].reset();
  }
  if (const std::optional<TFloatingArea> area = FloatingArea()) KeepPalettesClear(*area);
  for (size_t i = 0; i < m_flyouts.size(); ++i) {
    CRVToolBox* flyout = m_flyouts[i];
    if (!flyout) continue;
    const TPaletteWindowState& place = state.flyouts[i];
    if (place.shown != 0) flyout->FloatAt(wxPoint(place.left, place.top));
    else if (flyout->IsFlyoutShown()) flyout->CloseFlyout();
  }
  // The words take over the result, including any shift made to keep palettes apart, so the next
  // save or showing starts from this layout.
  if (m_shown && !MainWindowMinimised()) UpdatePositions(true, workArea);
}

void CPaletteBar::ReadState(CPaletteState& state, CZidReader& reader) { state.Read(reader); }
