/*
 * Provides the base window for the controls of a tool box, the separator between them, and the
 * helper that applies update answers to a control. Painting goes through one path: OnPaint has
 * Render draw into a bitmap of the control's kept size and copies the finished picture to the
 * screen, so derived controls override only Render. Mouse events that concern the bar are copied,
 * moved into the parent's coordinates and handed to the parent.
 */
#include "app/ui/bars/ToolBoxCtrl.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include <algorithm>

// Ids 1 to 32766 pass unchanged; 0, -1 and 32767 become wxID_ANY. A window id may thus differ from
// the control's command id.
int ToolWindowId(int commandId) { return commandId > 0 && commandId < 32767 ? commandId : wxID_ANY; }

CRVToolBoxCtrl::CRVToolBoxCtrl(wxWindow* parent, int windowId, int width, int height)
    : wxWindow(parent, ToolWindowId(windowId), wxDefaultPosition, wxSize(width, height), wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
      m_width(width),
      m_height(height) {
  // The whole face comes from the off-screen bitmap.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetCursor(wxCursor(wxCURSOR_ARROW));
  Bind(wxEVT_PAINT, &CRVToolBoxCtrl::OnPaint, this);
  Bind(wxEVT_RIGHT_DOWN, &CRVToolBoxCtrl::OnRightButton, this);
  Bind(wxEVT_RIGHT_UP, &CRVToolBoxCtrl::OnRightButton, this);
}

wxBitmap CRVToolBoxCtrl::RenderOffScreen() {
  // A bitmap needs at least one pixel each way, so an empty control still gets a valid one.
  wxBitmap bitmap(std::max(m_width, 1), std::max(m_height, 1), 24);
  wxMemoryDC dc(bitmap);
  Render(dc);
  // The bitmap must be released from the memory DC before it is used elsewhere.
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

void CRVToolBoxCtrl::Render(wxDC& dc) { FillFace(dc); }

void CRVToolBoxCtrl::FillFace(wxDC& dc) {
  const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  dc.SetBrush(wxBrush(face));
  // The outline is drawn with the pen, so it takes the face colour too; otherwise a border would
  // show.
  dc.SetPen(wxPen(face));
  dc.DrawRectangle(0, 0, m_width, m_height);
}

// Drawing uses the kept size and not the window's, so both are changed together.
void CRVToolBoxCtrl::SetCtrlSize(int width, int height) {
  m_width = width;
  m_height = height;
  SetSize(wxSize(width, height));
}

void CRVToolBoxCtrl::OnPaint(wxPaintEvent& /*event*/) {
  wxPaintDC screen(this);
  const wxBitmap bitmap = RenderOffScreen();
  screen.DrawBitmap(bitmap, 0, 0, false);
}

void CRVToolBoxCtrl::OnRightButton(wxMouseEvent& event) {
  // The bar's context menu belongs to the tool box.
  if (wxWindow* parent = GetParent()) {
    wxMouseEvent passed(event);
    // The position goes through screen coordinates: (5, 5) in a control at (42, 2) becomes (47, 7)
    // in the parent.
    passed.SetPosition(parent->ScreenToClient(ClientToScreen(event.GetPosition())));
    passed.SetEventObject(parent);
    parent->GetEventHandler()->ProcessEvent(passed);
  }
}

CRVToolBoxSeparator::CRVToolBoxSeparator(wxWindow* parent, int buttonHeight)
    : CRVToolBoxCtrl(parent, 0, kThickness, buttonHeight) {
  Bind(wxEVT_LEFT_DOWN, &CRVToolBoxSeparator::OnMouseToParent, this);
  Bind(wxEVT_LEFT_UP, &CRVToolBoxSeparator::OnMouseToParent, this);
  Bind(wxEVT_LEFT_DCLICK, &CRVToolBoxSeparator::OnMouseToParent, this);
  Bind(wxEVT_MOTION, &CRVToolBoxSeparator::OnMouseToParent, this);
}

// In a row the separator stands upright, its shorter side across. Sorting the two sides instead of
// swapping them lets repeated layouts call this without turning it back.
void CRVToolBoxSeparator::MakeHorizontal() {
  const int shorter = std::min(GetCtrlWidth(), GetCtrlHeight());
  const int longer = std::max(GetCtrlWidth(), GetCtrlHeight());
  SetCtrlSize(shorter, longer);
}

void CRVToolBoxSeparator::MakeVertical() {
  const int shorter = std::min(GetCtrlWidth(), GetCtrlHeight());
  const int longer = std::max(GetCtrlWidth(), GetCtrlHeight());
  SetCtrlSize(longer, shorter);
}

void CRVToolBoxSeparator::Render(wxDC& dc) {
  FillFace(dc);
  // An etched line across the middle of the gap.
  const bool upright = GetCtrlWidth() < GetCtrlHeight();
  const wxColour dark = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
  const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
  if (upright) {
    // The dark and light lines take the two middle columns: a width of 8 gives 3 and 4. DrawLine
    // leaves out its end point, so 2 pixels stay free at both ends.
    const int x = GetCtrlWidth() / 2 - 1;
    dc.SetPen(wxPen(dark));
    dc.DrawLine(x, 2, x, GetCtrlHeight() - 2);
    dc.SetPen(wxPen(light));
    dc.DrawLine(x + 1, 2, x + 1, GetCtrlHeight() - 2);
  } else {
    const int y = GetCtrlHeight() / 2 - 1;
    dc.SetPen(wxPen(dark));
    dc.DrawLine(2, y, GetCtrlWidth() - 2, y);
    dc.SetPen(wxPen(light));
    dc.DrawLine(2, y + 1, GetCtrlWidth() - 2, y + 1);
  }
}

void CRVToolBoxSeparator::OnMouseToParent(wxMouseEvent& event) {
  // Dragging a bar by its gaps moves the bar.
  if (wxWindow* parent = GetParent()) {
    wxMouseEvent passed(event);
    passed.SetPosition(parent->ScreenToClient(ClientToScreen(event.GetPosition())));
    passed.SetEventObject(parent);
    parent->GetEventHandler()->ProcessEvent(passed);
  }
}

// Updates come again and again, so an unchanged state returns early and causes no repaint.
// IsThisEnabled gives the control's own state, whatever its parents' state is.
void CRVToolCmdUI::Enable(bool on) {
  if (m_control.IsThisEnabled() == on) return;
  m_control.Enable(on);
  m_control.Refresh(false);
}

// Any state other than 0 counts as checked.
void CRVToolCmdUI::SetCheck(int state) {
  if (m_control.GetCheck() == (state != 0)) return;
  m_control.SetCheck(state != 0);
  m_control.Refresh(false);
}
