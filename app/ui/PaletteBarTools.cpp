// The palettes' tools: a choice checks the tool in the program's table and
// on the buttons, shows its palette, opens its custom dialog and picks the
// editing cursor; the palettes' menu and the focus after a palette moved.

#include <wx/docview.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <memory>

#include "app/document/ToolTable.h"
#include "app/ui/PaletteBar.h"
#include "app/ui/PaletteDialogs.h"
#include "app/ui/bars/ToolBox.h"
#include "app/ui/bars/ToolBoxBtn.h"
#include "editing/undo/CommandIds.h"
#include "platform/paths/Paths.h"
#include "platform/ui/MenuResource.h"
#include "platform/ui/MessageBox.h"

namespace {

// Carries a choice of tool through to the table, the buttons and the cursor, and runs the
// palettes' context menu. The tool table holds the checks; the buttons and the cursor are worked
// out from it afterwards, so the table has to change first. SelectTool does this in order, and
// restoring a saved or temporary tool calls back into it. The menu works apart from that: it is
// loaded for each use, shown as a copy, and the item picked goes to the main window as a command.
constexpr long kStringNoMenu = 114;
// The palettes' menus open one at a time.
int g_paletteMenuDepth = 0;

// A copy of the menu's items, to pop up apart from its bar.
std::unique_ptr<wxMenu> CopyPaletteMenu(const wxMenu& source) {
  auto menu = std::make_unique<wxMenu>();
  // Submenus are left out. The kind is kept because OnContextMenu later checks only those items
  // that are checkable.
  for (const wxMenuItem* item : source.GetMenuItems()) {
    if (item->IsSeparator()) menu->AppendSeparator();
    else if (!item->IsSubMenu()) menu->Append(item->GetId(), item->GetItemLabel(), wxString(), item->GetKind());
  }
  return menu;
}

}  // namespace

// Neither function is called here, so the current cursor stays until the next ChooseCursor.
void CPaletteBar::SetCursorSource(std::function<wxCursor(int)> cursor, std::function<bool(int)> hasCursor) {
  m_cursorOf = std::move(cursor);
  m_hasCursor = std::move(hasCursor);
}

bool CPaletteBar::SelectTool(int toolId) {
  if (!CToolTable::IsToolId(toolId)) {
    RefreshCheckedTool(false, false, false);
    return false;
  }
  const int index = CToolTable::GetPaletteIndex(toolId);
  if (wxWindow* window = GetPaletteWindow(index)) {
    // A dot never brings up the notes' palettes.
    const bool dot = toolId == cmd::kToolDot || toolId == cmd::kToolDoubleDot;
    // TogglePalette would hide a palette that is already shown, so it is called for hidden ones
    // only.
    if (!window->IsShown() && !dot) TogglePalette(kFirstPaletteId + index, toolId);
    ShowToolOnFlyoutButtons(index, toolId);
  }
  // The check must change before the next three steps: the buttons copy it, the custom dialog
  // depends on it, and the cursor is that of the tool checked afterwards, which need not be
  // toolId.
  ToggleTool(toolId);
  RefreshToolButtons();
  OpenCustomDialog(toolId);
  RefreshCheckedTool(false, false, false);
  return true;
}

int CPaletteBar::GetCheckedTool() const { return m_tools.GetCheckedTool(); }

bool CPaletteBar::IsToolCheckedAndEnabled(int toolId) const { return m_tools.IsToolCheckedAndEnabled(toolId); }

uint32_t CPaletteBar::ModifyFlags(uint32_t clear, uint32_t set) { return m_tools.ModifyFlags(clear, set); }

void CPaletteBar::SaveToolSelection() { m_tools.SaveSelection(); }

void CPaletteBar::RestoreToolSelection() {
  // Going through SelectTool, rather than setting the check alone, makes the palette, the buttons
  // and the cursor follow.
  m_tools.RestoreSelection([this](int id) { (void)SelectTool(id); });  // no tool saved: only the cursor
}

// The cursor is not chosen anew here; a caller that wants it to match has to call
// RefreshCheckedTool.
void CPaletteBar::UncheckTools(bool all) {
  m_tools.UncheckTools(all);
  RefreshToolButtons();
}

bool CPaletteBar::CheckTemporaryTool() {
  // Shift is read through the replaceable key source, but Caps Lock comes straight from the
  // toolkit, which reports whether it is switched on rather than held down.
  return m_tools.CheckTemporaryTool(KeyDown(WXK_SHIFT), wxGetKeyState(WXK_CAPITAL),
                                    [this](int id) { (void)SelectTool(id); });  // no tool saved: only the cursor
}

void CPaletteBar::ShowToolOnFlyoutButtons(int index, int toolId) {
  CRVToolBox* box = GetPaletteBox(index);
  // A tool id of 0 stands for no tool and leaves the buttons as they are.
  if (box && toolId != 0) box->SelectChild(toolId);
}

void CPaletteBar::RefreshToolButtons() {
  // Walks the whole range of tool ids rather than the buttons, so ids without a control in their
  // palette's box, or whose palette was not made, are passed over.
  for (int id = cmd::kTools.first; id <= cmd::kTools.last; ++id) {
    CRVToolBox* box = GetPaletteBox(CToolTable::GetPaletteIndex(id));
    CRVToolBoxCtrl* control = box ? box->FindControl(id) : nullptr;
    if (!control) continue;
    control->SetCheck(m_tools.IsChecked(id));
    // Enabled again by the tool boxes' updates.
    if (!m_tools.IsEnabled(id)) control->Enable(false);
    control->Refresh(false);
  }
}

void CPaletteBar::ToggleTool(int toolId) {
  (void)m_tools.Toggle(toolId);  // the callers pass tools' ids only
}

const wxCursor& CPaletteBar::ChooseCursor(int toolId, bool override, bool alternative, bool variant) {
  // The table decides on the cursor, but asks through this function which ids exist. Without a
  // cursor source the answer is no for every id.
  const auto has = [this](int id) { return m_hasCursor && m_hasCursor(id); };
  m_cursorId = m_tools.ChooseCursor(toolId, override, alternative, variant, has);
  // An id of 0, or no source, gives the plain arrow. The reference returned is to m_cursor, so the
  // next call changes what it refers to.
  m_cursor = m_cursorId != 0 && m_cursorOf ? m_cursorOf(m_cursorId) : wxCursor(wxCURSOR_ARROW);
  return m_cursor;
}

void CPaletteBar::RefreshCheckedTool(bool override, bool alternative, bool variant) {
  (void)ChooseCursor(m_tools.GetCheckedTool(), override, alternative, variant);  // kept as the current cursor
  // The window under the pointer takes the cursor at once, not at the next
  // move.
  if (wxWindow* under = wxFindWindowAtPoint(wxGetMousePosition())) {
    // The palettes keep their own cursor. The parent is tested too, since the pointer may be over
    // a child of a palette's box.
    if (!IsPaletteWindow(under) && !IsPaletteWindow(under->GetParent())) {
      // The pointer itself stays where it is; the window is sent the event it would get on a move.
      wxSetCursorEvent event;
      event.SetEventObject(under);
      under->GetEventHandler()->ProcessEvent(event);
    }
  }
}

void CPaletteBar::SetRehearsalStyle(bool numbers) {
  m_tools.SetRehearsalStyle(numbers);
  // The buttons are null until CreatePalettes has made them, so a style set earlier reaches the
  // table but not the faces.
  if (m_rehearsalButton) m_rehearsalButton->SetFaces(PaletteButtonFaces(m_rehearsalButton->GetCommandId(), numbers));
  for (CRVToolBoxBtn* button : m_rehearsalButtons) {
    if (button) button->SetFaces(PaletteButtonFaces(button->GetCommandId(), numbers));
  }
}

void CPaletteBar::OpenCustomDialog(int toolId) {
  wxWindow* parent = m_mainWindow;
  // Each dialog opens with the values stored in the table and writes back only on OK. Cancelling
  // keeps the old values, and SelectTool carries on with the tool's check unchanged.
  switch (m_tools.GetCustomDialog(toolId)) {
    case CToolTable::kDialogMultiRest: {
      CPalCustomRestDlg dialog(parent, m_tools.GetCustomValue(CToolTable::kMultiRestCount));
      if (dialog.ShowModal() == wxID_OK) m_tools.SetCustomValue(CToolTable::kMultiRestCount, dialog.GetFirst());
      break;
    }
    case CToolTable::kDialogTimeSignature: {
      CPalCustomTimeSignatureDlg dialog(parent, m_tools.GetCustomValue(CToolTable::kTimeNumerator),
                                        m_tools.GetCustomValue(CToolTable::kTimeDenominator));
      if (dialog.ShowModal() == wxID_OK) {
        m_tools.SetCustomValue(CToolTable::kTimeNumerator, dialog.GetFirst());
        m_tools.SetCustomValue(CToolTable::kTimeDenominator, dialog.GetSecond());
      }
      break;
    }
    case CToolTable::kDialogRhythmicGroup: {
      CPalCustomRhytmicGroupDlg dialog(parent, m_tools.GetCustomValue(CToolTable::kGroupDivisions),
                                       m_tools.GetCustomValue(CToolTable::kGroupValue));
      if (dialog.ShowModal() == wxID_OK) {
        m_tools.SetCustomValue(CToolTable::kGroupDivisions, dialog.GetFirst());
        m_tools.SetCustomValue(CToolTable::kGroupValue, dialog.GetSecond());
      }
      break;
    }
    default: break;
  }
}

void CPaletteBar::OnContextMenu(wxWindow& palette, wxPoint screenPoint) {
  // A popup menu handles events while it is open, so a second request can arrive before the first
  // returns; the depth count turns it away. Each way out below this point has to lower the count
  // again, or no palette menu would open any more.
  if (!IsPaletteWindow(&palette) || g_paletteMenuDepth > 0) return;
  ++g_paletteMenuDepth;
  std::string error;
  TMenuCommandMap commands;
  std::unique_ptr<wxMenuBar> bar(LoadMenuBar(GetProgramFilePath("resources/menus/score.menu"), error, commands));
  wxMenu* holder = nullptr;
  // The menu is found by the first palette's command, not by title or position. The holder belongs
  // to the bar and goes away with it.
  if (bar) (void)bar->FindItem(kFirstPaletteId, &holder);
  if (!holder) {
    ShowMessageId(kStringNoMenu, EMessageIcon::kExclamation);
    --g_paletteMenuDepth;
    return;
  }
  // A menu attached to a menu bar cannot be popped up, so a detached copy is shown.
  std::unique_ptr<wxMenu> menu = CopyPaletteMenu(*holder);
  // The items show what the main window's updates say of them.
  for (wxMenuItem* item : menu->GetMenuItems()) {
    if (item->IsSeparator() || !m_mainWindow) continue;
    wxUpdateUIEvent update(item->GetId());
    update.SetEventObject(m_mainWindow);
    m_mainWindow->GetEventHandler()->ProcessEvent(update);
    // Only what a handler actually set is taken over; an item nobody answers for keeps its state
    // from the copy.
    if (update.GetSetEnabled()) item->Enable(update.GetEnabled());
    if (update.GetSetChecked() && item->IsCheckable()) item->Check(update.GetChecked());
  }
  // The palette's own id, or that of the palette the floating window holds.
  const int ownId = palette.GetId() >= kFirstPaletteId && palette.GetId() < kFirstPaletteId + kPaletteCount
                        ? palette.GetId()
                        : palette.GetChildren().front()->GetId();
  // Has to be set before the menu opens, because the command picked may show another palette,
  // which then takes this one's place.
  if (Option(kOptionRecycle)) m_paletteToReplace = ownId;
  // This call returns the id picked and sends no command itself, which is why one is sent below. A
  // dismissed menu gives wxID_NONE and sends nothing.
  const int chosen = palette.GetPopupMenuSelectionFromUser(*menu, palette.ScreenToClient(screenPoint));
  if (chosen != wxID_NONE && m_mainWindow) {
    wxCommandEvent command(wxEVT_MENU, chosen);
    command.SetEventObject(m_mainWindow);
    m_mainWindow->GetEventHandler()->ProcessEvent(command);
  }
  --g_paletteMenuDepth;
  FocusActiveView();
}

void CPaletteBar::OnCaptureChanged(wxWindow& palette) {
  // Takes either the floating frame or a window inside it, since only the frame can be raised
  // above the others.
  wxWindow* frame = palette.IsTopLevel() ? &palette : wxGetTopLevelParent(&palette);
  if (frame) frame->Raise();
  FocusActiveView();
}

void CPaletteBar::FocusActiveView() {
  wxDocManager* manager = wxDocManager::GetDocumentManager();
  // Without a document manager, a current view or a frame for it, the focus stays where it is.
  wxView* view = manager ? manager->GetCurrentView() : nullptr;
  if (view && view->GetFrame()) view->GetFrame()->SetFocus();
}
