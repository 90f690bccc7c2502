/*
 * Turns mouse and timer events on a button into a drawn face, a posted command and, for buttons
 * that own one, an opened flyout. A left press arms the button and may start the flyout timer; the
 * release, the timer or dragging out then ends in Release, which disarms it and posts the command.
 * Opening a flyout goes through Release too, so the mouse release that follows finds the button
 * disarmed and posts nothing more. A tool picked in a flyout travels upward as the opening button
 * copies its faces, command and check.
 */
#include "app/ui/bars/ToolBoxBtn.h"

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/minifram.h>
#include <wx/settings.h>

#include <algorithm>

#include "app/ui/bars/ButtonPictures.h"
#include "app/ui/bars/HideOnClose.h"
#include "app/ui/bars/ToolBitmaps.h"
#include "app/ui/bars/ToolBox.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/ProgramMessages.h"

CRVToolBoxBtn::CRVToolBoxBtn(CRVToolBox& box, int commandId, const std::array<int, 4>& faces, int width, int height)
    : CRVToolBoxCtrl(&box, commandId, width, height),
      m_box(box),
      m_commandId(commandId),
      m_faceIds(faces),
      m_timer(this, kFlyoutTimer) {
  LoadFaces();
  Bind(wxEVT_LEFT_DOWN, &CRVToolBoxBtn::OnLeftDownEvent, this);
  // The second press of a quick pair arrives as a double click and not as a button down; without
  // this binding it would not arm the button and its release would post nothing.
  Bind(wxEVT_LEFT_DCLICK, &CRVToolBoxBtn::OnLeftDownEvent, this);
  Bind(wxEVT_LEFT_UP, &CRVToolBoxBtn::OnLeftUpEvent, this);
  Bind(wxEVT_MIDDLE_DOWN, &CRVToolBoxBtn::OnMiddleDownEvent, this);
  Bind(wxEVT_MOTION, &CRVToolBoxBtn::OnMotionEvent, this);
  Bind(wxEVT_LEAVE_WINDOW, &CRVToolBoxBtn::OnLeaveEvent, this);
  Bind(wxEVT_TIMER, &CRVToolBoxBtn::OnTimerEvent, this, kFlyoutTimer);
  // The command's string gives the tooltip (its second line); a button
  // that shows a picture and has no such string is named by its picture.
  if (commandId > 0) {
    const std::string prompt = LoadString(commandId);
    const size_t newline = prompt.find('\n');
    // For a string such as "Draws a line\nLine" the tooltip is "Line".
    if (newline != std::string::npos) SetToolTip(wxString::FromUTF8(prompt.substr(newline + 1)));
    else if (const std::string name = ButtonPictureName(commandId); !name.empty()) SetToolTip(wxString::FromUTF8(name));
  }
}

// The flyout's frame is a child of the window given to CreateFlyout, not of this button, so it has
// to be destroyed here. The weak reference is null if that window has already taken the frame with
// it.
CRVToolBoxBtn::~CRVToolBoxBtn() {
  m_timer.Stop();
  if (wxMiniFrame* frame = m_flyoutFrame.get()) frame->Destroy();
}

void CRVToolBoxBtn::LoadFaces() {
  for (size_t i = 0; i < m_faces.size(); ++i) m_faces[i] = LoadToolBitmap(m_faceIds[i]);
}

void CRVToolBoxBtn::SetFaces(const std::array<int, 4>& faces) {
  m_faceIds = faces;
  LoadFaces();
  Refresh(false);
}

// The window id and tooltip go along with the command, so the button answers for the new tool. The
// mouse state and the flyout stay its own.
void CRVToolBoxBtn::CopyFace(const CRVToolBoxBtn& other) {
  m_faceIds = other.m_faceIds;
  m_faces = other.m_faces;
  m_commandId = other.m_commandId;
  m_checked = other.m_checked;
  SetId(other.GetId());
  SetToolTip(other.GetToolTipText());
}

// A second call returns the existing flyout and ignores its arguments. The new one shares this
// box's command target, so its commands reach the same window, and starts with this button's size
// for its own buttons.
CRVToolBox* CRVToolBoxBtn::CreateFlyout(wxWindow* frame, int id) {
  if (m_flyout) return m_flyout.get();
  // A small tool window above the main window that may not dock. It is
  // resizable only so that the toolkit gives it a size other than its
  // first: the flyout holds it to its buttons.
  auto* floating = new wxMiniFrame(frame, wxID_ANY, wxString::FromUTF8(LoadString(id)), wxDefaultPosition,
                                   wxDefaultSize,
                                   wxCAPTION | wxCLOSE_BOX | wxRESIZE_BORDER | wxFRAME_TOOL_WINDOW |
                                       wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR);
  floating->Bind(wxEVT_CLOSE_WINDOW, HideFloatingWindowOnClose);
  auto* flyout = new CRVToolBox(floating, id, m_box.GetCommandTarget());
  flyout->SetButtonSize(GetCtrlWidth(), GetCtrlHeight());
  flyout->BecomeFlyout(this, floating);
  m_flyout = flyout;
  m_flyoutFrame = floating;
  // Loaded only here, since Render draws the marker only for a button with a flyout.
  m_marker = LoadToolBitmap(kFlyoutMarker);
  return flyout;
}

// The pressed tool's command is posted before the flyout appears, and this also disarms the button
// and stops the timer.
void CRVToolBoxBtn::OpenFlyout() {
  Release();
  CRVToolBox* flyout = m_flyout.get();
  if (!flyout) return;
  int caption = wxSystemSettings::GetMetric(wxSYS_CAPTION_Y, flyout->GetFloatingFrame());
  if (caption < 0) caption = 0;
  const wxPoint topRight = ClientToScreen(wxPoint(GetCtrlWidth(), 0));
  // Raising the frame by its caption height lines up the flyout's contents with the button: a top
  // of 200 and a caption of 23 give 177.
  wxPoint at(topRight.x, topRight.y - caption);
  // Beside the button where the main window has room (and the screen): a
  // palette at the window's right edge opens its flyouts to its left.
  const wxWindow* frame = flyout->GetFloatingFrame();
  const wxSize edges = frame ? frame->GetSize() - frame->GetClientSize() : wxSize();
  const wxSize size = flyout->LayoutRows() + edges;
  TGfxRect work = GetDesktopWorkArea();
  if (const wxWindow* main = frame ? frame->GetParent() : nullptr; main && main->IsShownOnScreen()) {
    const wxRect inside = main->GetScreenRect();
    // GetRight and GetBottom name the last pixel inside, so one is added to get limits just past
    // the edge: a left of 0 and a width of 100 give 99, then 100.
    work = {std::max(work.left, inside.GetLeft()), std::max(work.top, inside.GetTop()),
            std::min(work.right, inside.GetRight() + 1), std::min(work.bottom, inside.GetBottom() + 1)};
  }
  // With a limit of 1000, a flyout 50 wide at 980 would reach 1030; if the holding window starts
  // at 960, it moves to 910.
  if (at.x + size.x > work.right) {
    const wxWindow* holder = wxGetTopLevelParent(this);
    at.x = (holder ? holder->GetScreenRect().GetLeft() : ClientToScreen(wxPoint(0, 0)).x) - size.x;
    // Nor out at the left: it covers the palette rather than leave the window.
    at.x = std::max(at.x, work.left);
  }
  // The top limit is applied last, so a flyout taller than the area keeps its caption in view and
  // runs over at the bottom.
  at.y = std::max(work.top, std::min(at.y, work.bottom - size.y));
  flyout->FloatAt(at);
  // Must follow FloatAt, because TakeOverFace compares against this position to tell whether the
  // user has moved the flyout.
  flyout->RememberRect();
}

// The flyout is told first. If it holds the tool, this button has taken over the tool's command by
// the next line, so the test succeeds and the face passes on up through nested flyouts.
void CRVToolBoxBtn::ToolSelected(int toolId) {
  if (CRVToolBox* flyout = m_flyout.get()) flyout->SelectChild(toolId);
  if (m_commandId == toolId) m_box.TakeOverFace(*this, false);
}

void CRVToolBoxBtn::CloseFlyouts() {
  if (CRVToolBox* flyout = m_flyout.get()) flyout->CloseFlyouts();
}

// States double as indexes into the faces; 2, the disabled face, has no state of its own. Disabled
// wins over checked, and a checked button looks pressed whatever the mouse does.
void CRVToolBoxBtn::Render(wxDC& dc) {
  FillFace(dc);
  int face = m_state;
  if (!IsThisEnabled()) face = 2;
  else if (m_checked) face = kPressed;
  DrawToolBitmap(dc, m_faces[static_cast<size_t>(face)], 0, 0);
  if (m_flyout) DrawToolBitmap(dc, m_marker, GetCtrlWidth() - kMarkerSize, GetCtrlHeight() - kMarkerSize);
}

void CRVToolBoxBtn::OnLeftDown(bool ctrlHeld) {
  if (!Reacts()) return;
  m_state = kPressed;
  Refresh(false);
  // Ctrl opens the flyout after 1 millisecond, a plain press after it has been held for 500.
  if (m_flyout) m_timer.StartOnce(ctrlHeld ? 1 : kHoldTime);
  m_armed = true;
}

// Does not arm the button, as the command is posted by Release when the timer opens the flyout.
void CRVToolBoxBtn::OnMiddleDown() {
  if (!Reacts()) return;
  Refresh(false);
  if (m_flyout) m_timer.StartOnce(1);
}

void CRVToolBoxBtn::OnLeftUp() {
  if (!Reacts()) return;
  // A release that follows an opened flyout (or a press elsewhere) has
  // posted its command already.
  if (!m_armed) {
    m_state = kNormal;
    Refresh(false);
    return;
  }
  Release();
}

// The owner takes the face before the command is posted, and a flyout that was not moved is closed
// by then. The flag tells the receiver that the button was checked at the time.
void CRVToolBoxBtn::Release() {
  m_state = kNormal;
  Refresh(false);
  const int command = m_commandId;
  const bool checked = m_checked;
  m_box.TakeOverFace(*this, true);
  m_timer.Stop();
  m_armed = false;
  PostCommand(m_box.GetCommandTarget(), command, checked ? kCommandFromCheckedButton : 0);
}

void CRVToolBoxBtn::OnMouseMove(bool leftHeld) {
  if (!Reacts()) return;
  // Help is given only on the move that takes the button out of its normal state, not on every
  // move across it.
  if (m_state == kNormal) GiveHelp(true);
  m_state = leftHeld ? kPressed : kHot;
  Refresh(false);
}

void CRVToolBoxBtn::OnMouseLeave() {
  if (!Reacts()) return;
  // Held moves outside call this repeatedly; opening the flyout disarms the button, so it opens
  // once for each press.
  if (m_flyout && m_armed) OpenFlyout();
  m_state = kNormal;
  Refresh(false);
  GiveHelp(false);
}

void CRVToolBoxBtn::GiveHelp(bool show) {
  auto* frame = dynamic_cast<wxFrame*>(m_box.GetCommandTarget());
  if (!frame || m_commandId <= 0) return;
  frame->DoGiveHelp(show ? wxString::FromUTF8(LoadPrompt(m_commandId)) : wxString(), show);
}

// Checked again because the button may have been disabled since the press that started the timer.
void CRVToolBoxBtn::OnFlyoutTimer() {
  if (!Reacts()) return;
  OpenFlyout();
}

void CRVToolBoxBtn::OnLeftDownEvent(wxMouseEvent& event) { OnLeftDown(event.ControlDown()); }
void CRVToolBoxBtn::OnLeftUpEvent(wxMouseEvent& /*event*/) { OnLeftUp(); }
void CRVToolBoxBtn::OnMiddleDownEvent(wxMouseEvent& /*event*/) { OnMiddleDown(); }
void CRVToolBoxBtn::OnMotionEvent(wxMouseEvent& event) {
  // Leaving while held: the pointer is grabbed, so the leave shows as a
  // move outside.
  if (event.LeftIsDown() && !GetClientRect().Contains(event.GetPosition())) {
    OnMouseLeave();
    return;
  }
  OnMouseMove(event.LeftIsDown());
}
void CRVToolBoxBtn::OnLeaveEvent(wxMouseEvent& /*event*/) { OnMouseLeave(); }
void CRVToolBoxBtn::OnTimerEvent(wxTimerEvent& /*event*/) { OnFlyoutTimer(); }
