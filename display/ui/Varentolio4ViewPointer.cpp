// The score view's pointer: presses, moves and releases handed to the edit
// controller at document pixels, the hand tool's drag that scrolls both
// panes, and the right button's "Score Properties" menu for the tools that
// do nothing with it.

#include <wx/utils.h>
#include <wx/window.h>

#include <algorithm>

#include "app/document/PaletteState.h"
#include "app/ui/TitleMenu.h"
#include "display/ui/ScoreContextMenu.h"
#include "display/ui/ScoreViewWindow.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditController.h"
#include "editing/controller/EditModes.h"

namespace {
constexpr uint32_t kLeftButtonDown = 0x1;
constexpr uint32_t kRightButtonDown = 0x2;
}  // namespace

TGfxPoint CVarentolio4View::ToDocument(TGfxPoint window) const {
  const TGfxPoint scroll = CScrView::GetScrollPosition();
  return {window.x + scroll.x - GetLeftMargin(), window.y + scroll.y - GetTopMargin()};
}

bool CVarentolio4View::TakesPointer() const {
  if (!m_controller || IsBusy()) return false;
  // The image pane takes the pointer only to zoom or scroll.
  return IsScorePane() || (m_controller->GetModeWord() & TEditMode::kViewOnly) != 0;
}

void CVarentolio4View::HandleMouseMove(uint32_t flags, TGfxPoint point) {
  if (IsBusy()) return;
  CScrollZoomView::HandleMouseMove(flags, point);
  const CPaletteState* palette = GetPalette();
  const bool hand = palette && (palette->modeFlags & TEditMode::kHand) != 0;
  if (hand && (flags & kLeftButtonDown) != 0) {
    if (point.x != m_dragAnchor.x || point.y != m_dragAnchor.y) DragScroll(point);
    return;
  }
  const bool inContent = point.x > GetLeftMargin() && point.y > GetTopMargin();
  const bool buttonDown = (flags & (kLeftButtonDown | kRightButtonDown)) != 0;
  if (!(buttonDown || inContent) || !TakesPointer()) return;
  const TGfxPoint at = ToDocument(point);
  const bool changed = m_controller->OnMouseMove(at.x, at.y, flags);
  FollowPointerInScanView(at);
  if (changed) {
    // The rulers show the handles of the line the pointer made current.
    UpdateRulers();
    InvalidateView(false);
  }
}

void CVarentolio4View::DragScroll(TGfxPoint point) {
  // The page follows the hand: the pointer's move is the scroll back.
  const TGfxPoint scroll = GetScrollPosition();
  const TGfxSize unit = GetUnits();
  const int32_t x = (scroll.x + m_dragAnchor.x - point.x) / std::max(unit.cx, 1);
  const int32_t y = (scroll.y + m_dragAnchor.y - point.y) / std::max(unit.cy, 1);
  m_dragAnchor = point;
  OnBarScroll(kHorzBar, kThumbTrack, x);
  OnBarScroll(kVertBar, kThumbTrack, y);
  CVarentolio4View* sibling = GetSiblingPane();
  // Panes that share only one bar still move together under the hand.
  for (const int bar : {kHorzBar, kVertBar}) {
    if (sibling != this && sibling->GetBarPosition(bar) != GetBarPosition(bar))
      sibling->OnBarScroll(bar, kThumbTrack, GetBarPosition(bar));
  }
  RefreshPalette(1);
  InvalidateView(false);
  UpdateNow();
  if (sibling != this) {
    sibling->InvalidateView(false);
    sibling->UpdateNow();
  }
}

void CVarentolio4View::OnButtonDown(bool left, uint32_t flags, TGfxPoint point) {
  // Either press is where the context menu's commands act.
  m_dragAnchor = point;
  TakeScoreFlagSnapshot();
  if (!left) {
    // Tools that do nothing with the right button leave it to the menu.
    if (m_controller && !IsBusy() && !m_controller->TakesRightButton()) {
      ShowScoreContextMenu(point);
      return;
    }
    if (!TakesPointer()) return;
    const TGfxPoint at = ToDocument(point);
    m_controller->OnRButtonDown(at.x, at.y, flags);
    InvalidateView(true);
    return;
  }
  if (TakesPointer()) {
    const TGfxPoint at = ToDocument(point);
    m_controller->SetBandMode(0);
    if (m_controller->OnLButtonDown(at.x, at.y, flags)) {
      InvalidateView(true);
      UpdateAllViews();
    }
  }
  RefreshPalette(1);
  LeadScanView();
}

void CVarentolio4View::OnButtonUp(bool left, TGfxPoint point) {
  if (left) RefreshPalette(0);
  if (!TakesPointer()) {
    CheckScanViewAfterAction(true);
    return;
  }
  // Each release updates the document's views itself.
  const TGfxPoint at = ToDocument(point);
  if (left)
    m_controller->OnLButtonUp(at.x, at.y);
  else
    m_controller->OnRButtonUp(at.x, at.y);
  InvalidateView(false);
  // The hover and the insert ghost follow what the release changed.
  if (CScoreViewWindow* window = m_window) window->CallAfter([window] { window->RepeatPointerMove(); });
  CheckScanViewAfterAction(true);
}

void CVarentolio4View::OnPointerLeave() {
  if (!TakesPointer()) return;
  m_controller->OnMouseLeave();
  InvalidateView(false);
}

void CVarentolio4View::ShowScoreContextMenu(std::optional<TGfxPoint> at) {
  if (!m_window) return;
  // The menu takes the pointer from the press that opened it.
  if (m_window->HasCapture()) m_window->ReleaseMouse();
  wxPoint point = at ? wxPoint(at->x, at->y) : m_window->ScreenToClient(wxGetMousePosition());
  const wxSize client = m_window->GetClientSize();
  point.x = std::clamp(point.x, 0, std::max(client.x - 1, 0));
  point.y = std::clamp(point.y, 0, std::max(client.y - 1, 0));
  TMenuCommandMap commands;
  const std::unique_ptr<CTitleMenu> menu = MakeScoreContextMenu(commands);
  if (!menu) return;
  ShowCommandStates(*menu, commands, *this, m_window->GetEventHandler());
  const int chosen = m_window->GetPopupMenuSelectionFromUser(*menu, point);
  ReleaseScoreContextMenuIds(commands);
  if (chosen == wxID_NONE) return;
  const auto mapped = commands.find(chosen);
  const int id = mapped != commands.end() ? mapped->second : chosen;
  wxCommandEvent command(wxEVT_MENU, id);
  command.SetEventObject(m_window);
  // This view owns the menu's commands; what it leaves goes the window's way.
  if (ProcessEvent(command)) return;
  wxCommandEvent onward(wxEVT_MENU, id);
  onward.SetEventObject(m_window);
  (void)m_window->GetEventHandler()->ProcessEvent(onward);  // a command nobody takes changes nothing
}
