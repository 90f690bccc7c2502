/*
 * Lays out a bar of child controls in rows or wrapped in a column, keeps their enabled and checked
 * state current, and handles the flyouts that buttons own. Adding a control puts it at the end of
 * one ordered list and lays the bar out again, so the kept size matches the contents. The same
 * class acts as a flyout once it has an owning button: it floats in a frame, passes a chosen
 * button's face up to its owner, and closes if it still stands where it opened. Update events run
 * from each control through the bar's own handlers to the command target.
 */
#include "app/ui/bars/ToolBox.h"

#include <wx/minifram.h>
#include <wx/settings.h>

#include <algorithm>

#include "app/ui/bars/ToolBoxBtn.h"
#include "app/ui/bars/ToolBoxCtrl.h"
#include "platform/strings/StringTable.h"

// The title is loaded with the id itself because ToolWindowId may replace it with wxID_ANY for the
// window. The target is held by a weak reference, which reads as null once that window is
// destroyed.
CRVToolBox::CRVToolBox(wxWindow* parent, int id, wxWindow* commandTarget)
    : wxWindow(parent, ToolWindowId(id), wxPoint(0, 0), wxSize(100, 200), wxBORDER_NONE | wxTAB_TRAVERSAL),
      m_commandTarget(commandTarget ? commandTarget : wxGetTopLevelParent(parent)) {
  SetLabel(wxString::FromUTF8(LoadString(id)));
  SetCursor(wxCursor(wxCURSOR_ARROW));
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
}

CRVToolBox::~CRVToolBox() = default;  // the controls are child windows and go with it

// The control must already be a child of this window, since the layouts place it in client
// coordinates. List order is layout order, and the list does not own its entries.
void CRVToolBox::Append(CRVToolBoxCtrl* control) {
  m_controls.push_back(control);
  // The size a docking manager asks for is right after every addition.
  if (m_wrapped) (void)LayoutWrapped();
  else (void)LayoutRows();
}

// The size is read at the time of the call, so SetButtonSize has to come before the buttons it is
// meant for.
CRVToolBoxBtn* CRVToolBox::AddButton(int commandId, int normal, int hot, int disabled, int pressed) {
  return AddButtonSized(commandId, normal, hot, disabled, pressed, m_buttonWidth, m_buttonHeight);
}

CRVToolBoxBtn* CRVToolBox::AddButtonSized(int commandId, int normal, int hot, int disabled, int pressed, int width,
                                          int height) {
  auto* button = new CRVToolBoxBtn(*this, commandId, {normal, hot, disabled, pressed}, width, height);
  Append(button);
  return button;
}

void CRVToolBox::AddSeparator() { Append(new CRVToolBoxSeparator(this, m_buttonHeight)); }

// The bar's own controls are searched before any flyout because an opening button takes over the
// command of the tool chosen in its flyout. Both then carry the same id, and the opening button is
// the one returned.
CRVToolBoxCtrl* CRVToolBox::FindControl(int commandId) const {
  for (CRVToolBoxCtrl* control : m_controls) {
    if (control->GetCommandId() == commandId) return control;
  }
  for (CRVToolBoxCtrl* control : m_controls) {
    if (CRVToolBox* flyout = control->GetFlyout()) {
      if (CRVToolBoxCtrl* found = flyout->FindControl(commandId)) return found;
    }
  }
  return nullptr;
}

wxRect CRVToolBox::GetButtonScreenRect(int command) const {
  for (CRVToolBoxCtrl* control : m_controls) {
    if (control->GetCommandId() == command && control->IsShownOnScreen()) return control->GetScreenRect();
  }
  return wxRect();
}

// The loop goes on after a match, so every button here with the command gets the faces; controls
// that are not buttons are passed over.
void CRVToolBox::SetButtonFaces(int command, const std::array<int, 4>& faces) {
  for (CRVToolBoxCtrl* control : m_controls) {
    auto* button = dynamic_cast<CRVToolBoxBtn*>(control);
    if (!button || button->GetCommandId() != command) continue;
    button->SetFaces(faces);
    button->Refresh(false);
  }
}

void CRVToolBox::SelectChild(int toolId) {
  for (CRVToolBoxCtrl* control : m_controls) control->ToolSelected(toolId);
}

// Nested flyouts are closed before this one. A bar without an owning button is not a flyout and
// stays open itself.
void CRVToolBox::CloseFlyouts() {
  for (CRVToolBoxCtrl* control : m_controls) control->CloseFlyouts();
  if (m_owningButton && IsFlyoutShown()) CloseFlyout();
}

void CRVToolBox::CloseFlyout() {
  if (m_floatingFrame) m_floatingFrame->Hide();
  else Hide();
}

bool CRVToolBox::IsFlyoutShown() const { return m_floatingFrame ? m_floatingFrame->IsShown() : IsShown(); }

// The layout runs first because the frame is sized from its result. Without a floating frame the
// bar is a plain child, so the screen point is converted to the parent's coordinates.
void CRVToolBox::FloatAt(wxPoint screenPoint) {
  const wxSize size = LayoutRows();
  if (!m_floatingFrame) {
    Move(GetParent() ? GetParent()->ScreenToClient(screenPoint) : screenPoint);
    Show();
    return;
  }
  // Equal minimum and maximum sizes hold the resizable frame to its buttons.
  m_floatingFrame->SetMinClientSize(size);
  m_floatingFrame->SetMaxClientSize(size);
  m_floatingFrame->SetClientSize(size);
  SetSize(size);
  m_floatingFrame->Move(screenPoint);
  m_floatingFrame->Show();
  m_floatingFrame->Raise();
  Show();
}

void CRVToolBox::RememberRect() { m_savedRect = m_floatingFrame ? m_floatingFrame->GetScreenRect() : GetScreenRect(); }

// Does nothing in a bar that is not a flyout. The saved rectangle is the one RememberRect took
// right after opening, so any difference in position or size keeps the flyout open.
void CRVToolBox::TakeOverFace(CRVToolBoxBtn& button, bool hide) {
  if (!m_owningButton) return;
  m_owningButton->CopyFace(button);
  m_owningButton->Refresh(false);
  // A flyout the user moved away stays open as a torn-off bar.
  const wxRect now = m_floatingFrame ? m_floatingFrame->GetScreenRect() : GetScreenRect();
  if (hide && now == m_savedRect) CloseFlyout();
}

wxSize CRVToolBox::CalcFixedLayout(bool /*stretch*/, bool horizontal) {
  return horizontal ? LayoutRows() : LayoutWrapped();
}

wxSize CRVToolBox::CalcDynamicLayout(int /*length*/, int mode) {
  return (mode & kLayoutVertDock) ? LayoutWrapped() : LayoutRows();
}

// With 3 controls a row and four 40 by 40 buttons, x runs 2, 42, 82; the third ends the row and
// the fourth goes to (2, 42). The far edges are 122 and 82, and the 2 pixel margin makes the size
// 124 by 84.
wxSize CRVToolBox::LayoutRows() {
  m_wrapped = false;
  int x = 2;
  int y = 2;
  int count = 0;
  int right = 0;
  int bottom = 0;
  for (CRVToolBoxCtrl* control : m_controls) {
    control->MakeHorizontal();
    const int width = control->GetCtrlWidth();
    const int height = control->GetCtrlHeight();
    // Centres a lower control in the button height: 24 high in a 40 high row starting at 2 gives a
    // top of 10.
    const int top = y + (m_buttonHeight - height) / 2;
    control->SetSize(x, top, width, height);
    right = std::max(right, x + width);
    bottom = std::max(bottom, top + height);
    if (count + 1 < m_perRow) {
      x += width;
      ++count;
    } else {
      x = 2;
      y += height;
      count = 0;
    }
  }
  m_size = wxSize(right + 2, bottom + 2);
  // The creation rectangle set a larger minimum.
  SetMinSize(m_size);
  InvalidateBestSize();
  return m_size;
}

// A line ends once x reaches the button width. With a width of 40, one 40 wide button moves x from
// 2 to 42 and ends the line, while two 19 wide ones share it, as x goes to 21 and then 40.
wxSize CRVToolBox::LayoutWrapped() {
  m_wrapped = true;
  int x = 2;
  int y = 2;
  int right = 0;
  int bottom = 0;
  for (CRVToolBoxCtrl* control : m_controls) {
    control->MakeVertical();
    const int width = control->GetCtrlWidth();
    const int height = control->GetCtrlHeight();
    control->SetSize(x, y, width, height);
    right = std::max(right, x + width);
    bottom = std::max(bottom, y + height);
    x += width;
    if (x >= m_buttonWidth) {
      x = 2;
      y += height;
    }
  }
  m_size = wxSize(right + 2, bottom + 2);
  // The creation rectangle set a larger minimum.
  SetMinSize(m_size);
  // The toolkit caches the best size, so DoGetBestSize would not be asked again without this.
  InvalidateBestSize();
  return m_size;
}

wxSize CRVToolBox::DoGetBestSize() const { return m_size; }

// One event object goes through both stages, so what the bar's handler set is kept even if it
// skipped the event.
bool CRVToolBox::UpdateControl(CRVToolBoxCtrl& control) {
  const int command = control.GetCommandId();
  if (command == 0 || command == CRVToolBoxBtn::kPlaceHolder) return false;
  wxUpdateUIEvent update(command);
  update.SetEventObject(this);
  // The tool box's own handlers first (the palettes answer for their
  // tools), then the main window's.
  bool handled = GetEventHandler()->ProcessEventLocally(update);
  if (!handled && m_commandTarget) {
    update.SetEventObject(m_commandTarget);
    handled = m_commandTarget->GetEventHandler()->ProcessEvent(update);
  }
  CRVToolCmdUI state(command, control);
  if (update.GetSetEnabled()) state.Enable(update.GetEnabled());
  else if (!handled && m_disableWithoutHandler) state.Enable(false);
  if (update.GetSetChecked()) state.SetCheck(update.GetChecked() ? 1 : 0);
  // An enable or check answer counts even when the handler let the event pass on.
  return handled || update.GetSetEnabled() || update.GetSetChecked();
}

void CRVToolBox::UpdateWindowUI(long flags) {
  for (CRVToolBoxCtrl* control : m_controls) (void)UpdateControl(*control);  // unanswered controls keep their state
  wxWindow::UpdateWindowUI(flags);
}
