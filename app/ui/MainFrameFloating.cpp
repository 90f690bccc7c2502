// The main window's floating tool windows: where they may stand, the
// console's place, and their coming to the front with the window.

#include <wx/log.h>
#include <wx/mdi.h>
#include <wx/minifram.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "app/ui/MainFrame.h"
#include "app/ui/MidiConsole.h"
#include "app/ui/FloatingOrder.h"
#include "app/ui/bars/ToolBox.h"
#include "display/ui/ScoreViewWindow.h"
#include "display/ui/Varentolio4View.h"
#include "platform/ui/DesktopServices.h"

namespace {

// What a score window keeps at its edges: the rulers at the top and the
// left, the scroll bars at the right and the bottom.
constexpr int kFloatingRulerRoom = 26;
constexpr int kFloatingScrollRoom = 20;
// The room a console takes before one has shown.
constexpr TGfxSize kConsoleRoom{160, 110};
constexpr int kAnyPaletteWidth = 60;
constexpr int kFollowTimerId = 31;
constexpr int kFollowDelayMs = 150;

bool FloatingStandsAt(const wxWindow& window, wxPoint at) {
  const wxPoint now = window.GetPosition();
  return std::abs(now.x - at.x) <= 2 && std::abs(now.y - at.y) <= 2;
}

TGfxRect FloatingGfxRect(const wxRect& rect) {
  return {rect.GetLeft(), rect.GetTop(), rect.GetLeft() + rect.GetWidth(), rect.GetTop() + rect.GetHeight()};
}

}  // namespace

TFloatingArea CMainFrame::GetFloatingArea(int paletteWidth) const {
  // Before the window shows the toolkit knows its parts' places only
  // roughly, and says so: good enough for a first arrangement, which
  // follows the window once it shows.
  std::optional<wxLogNull> quiet;
  if (!IsShown()) quiet.emplace();
  const TGfxRect frame = FloatingGfxRect(GetScreenRect());
  wxWindow* client = GetClientWindow();
  TGfxRect documents = client ? FloatingGfxRect(client->GetScreenRect()) : frame;
  // The tabs belong to the bars: the documents begin where the active
  // document's window does.
  if (wxMDIChildFrame* child = GetActiveChild(); child && !child->IsBeingDeleted()) {
    const wxRect page = child->GetScreenRect();
    if (page.GetHeight() > 0 && page.GetTop() < documents.bottom) documents.top = std::max(documents.top, page.GetTop());
  }
  const TGfxRect pages{documents.left + kFloatingRulerRoom, documents.top + kFloatingRulerRoom,
                       documents.right - kFloatingScrollRoom, documents.bottom - kFloatingScrollRoom};
  TGfxSize console = kConsoleRoom;
  if (const CMidiConsole* shown = CMidiConsole::GetInstance()) {
    const wxSize size = shown->GetSize();
    console = {std::max(size.x, 1), std::max(size.y, 1)};
  }
  return ArrangeFloatingArea(GetDesktopWorkArea(), frame, documents, pages, paletteWidth, console);
}

std::optional<TGfxRect> CMainFrame::GetShownPageRect() const {
  auto* view = m_docManager ? dynamic_cast<CVarentolio4View*>(m_docManager->GetCurrentView()) : nullptr;
  wxWindow* window = view ? view->GetWindow() : nullptr;
  if (!window || !window->IsShownOnScreen()) return std::nullopt;
  const TGfxPoint origin = view->GetPageOrigin(true);
  const TGfxSize page = view->GetPageSize();
  const TGfxPoint scroll = view->GetScrollPosition();
  const double zoom = view->GetZoom();
  const wxPoint corner = window->ClientToScreen(wxPoint(origin.x - scroll.x, origin.y - scroll.y));
  const TGfxRect shown = FloatingGfxRect(window->GetScreenRect());
  TGfxRect rect{corner.x, corner.y, corner.x + static_cast<int32_t>(page.cx * zoom / 100),
                corner.y + static_cast<int32_t>(page.cy * zoom / 100)};
  rect = {std::max(rect.left, shown.left), std::max(rect.top, shown.top), std::min(rect.right, shown.right),
          std::min(rect.bottom, shown.bottom)};
  if (rect.right <= rect.left || rect.bottom <= rect.top) return std::nullopt;
  return rect;
}

void CMainFrame::PlaceConsole(wxWindow& console) {
  const wxSize size = console.GetSize();
  const TFloatingArea area = GetFloatingArea(kAnyPaletteWidth);
  TGfxPoint at = ConsolePlace(area, {size.x, size.y});
  std::vector<TGfxRect> taken;
  for (int i = 0; i < CPaletteBar::kPaletteCount; ++i) {
    const wxWindow* palette = m_palettes.GetPaletteWindow(i);
    if (palette && palette->IsShown()) taken.push_back(FloatingGfxRect(palette->GetScreenRect()));
  }
  if (m_consolePlace) {
    // Where the user put it.
    at = {m_consolePlace->x, m_consolePlace->y};
  } else if (const std::optional<TGfxRect> page = GetShownPageRect()) {
    // Beside the score: the page in view, which plays, stays uncovered where
    // the screen has room beside it, else the console covers as little of
    // it as its corner allows.
    at = ConsolePlaceBeside(area, {size.x, size.y}, *page, taken);
    taken.push_back(*page);
  }
  at = FreePlaceFor({at.x, at.y, at.x + size.x, at.y + size.y}, taken, area);
  console.Move(at.x, at.y);
  m_consolePlacedAt = wxPoint(at.x, at.y);
}

void CMainFrame::RememberConsolePlace(const wxWindow& console) {
  // Only a place the user chose: the corner follows the window.
  if (m_consolePlacedAt && FloatingStandsAt(console, *m_consolePlacedAt)) return;
  m_consolePlace = console.GetPosition();
}

void CMainFrame::RaiseFloatingWindows() {
  if (!IsShown() || IsIconized() || IsModalDialogShown()) return;
  for (int i = 0; i < CPaletteBar::kPaletteCount; ++i) {
    if (wxWindow* palette = m_palettes.GetPaletteWindow(i); palette && palette->IsShown()) RaiseWithoutActivating(*palette);
  }
  for (int i = 0; i < CPaletteBar::kFlyoutCount; ++i) {
    const CRVToolBox* flyout = m_palettes.GetFlyout(i);
    wxWindow* frame = flyout ? flyout->GetFloatingFrame() : nullptr;
    if (frame && frame->IsShown()) RaiseWithoutActivating(*frame);
  }
  if (CMidiConsole* console = CMidiConsole::GetInstance(); console && console->IsShown()) RaiseWithoutActivating(*console);
}

void CMainFrame::BindFloatingWindows() {
  m_palettes.SetFloatingArea([this](int widest) { return GetFloatingArea(widest); });
  m_followTimer.SetOwner(this, kFollowTimerId);
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { FollowMainWindow(); }, kFollowTimerId);
  Bind(wxEVT_ACTIVATE, &CMainFrame::OnActivateFloating, this);
  // Palettes shown before this window was could be under it.
  Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
    event.Skip();
    if (!event.IsShown()) return;
    OnMovedOrSized();
    CallAfter(&CMainFrame::RaiseFloatingWindows);
  });
  Bind(wxEVT_MOVE, [this](wxMoveEvent& event) {
    OnMovedOrSized();
    event.Skip();
  });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    OnMovedOrSized();
    event.Skip();
  });
}

void CMainFrame::OnActivateFloating(wxActivateEvent& event) {
  event.Skip();
  if (!event.GetActive()) return;
  // A click on this window while a dialog waits for its answer would leave
  // the dialog behind it, out of reach, and this window takes no input: the
  // dialog comes back in front, as the toolkit's own dialogs do.
  if (IsModalDialogShown()) {
    CallAfter([] { KeepModalDialogsOnTop(); });
    return;
  }
  // The window manager brings this window up first; the floating windows
  // follow once it has.
  CallAfter(&CMainFrame::RaiseFloatingWindows);
}

void CMainFrame::OnMovedOrSized() {
  // Once the bars are laid out for the new size, and again when the window
  // has kept still.
  CallAfter(&CMainFrame::FollowMainWindow);
  m_followTimer.StartOnce(kFollowDelayMs);
}

void CMainFrame::FollowMainWindow() {
  m_palettes.FollowMainWindow();
  if (CMidiConsole* console = CMidiConsole::GetInstance()) FollowConsole(*console);
}

void CMainFrame::FollowConsole(wxWindow& console) {
  if (!m_consolePlacedAt) return;
  if (FloatingStandsAt(console, *m_consolePlacedAt)) PlaceConsole(console);
  else m_consolePlacedAt.reset();
}
