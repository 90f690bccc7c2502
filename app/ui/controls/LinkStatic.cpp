#include "app/ui/controls/LinkStatic.h"

#include <wx/dcbuffer.h>
#include <wx/utils.h>

#include "app/application/Varentolio4App.h"
#include "app/ui/CursorLibrary.h"
#include "app/ui/VarentolioApp.h"

namespace {

const wxColour kLinkColour(0, 0, 255);

// The program's own hand when its cursor images have one.
wxCursor LinkCursor() {
  const CCursorLibrary* cursors = wxGetApp().GetCursors();
  if (cursors && cursors->HasCursor(CLinkStatic::kHandCursor)) return cursors->GetCursor(CLinkStatic::kHandCursor);
  return wxCursor(wxCURSOR_HAND);
}

}  // namespace

CLinkStatic::CLinkStatic(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& position,
                         const wxSize& size)
    : wxControl(parent, id, position, size, wxBORDER_NONE) {
  SetLabel(text);
  wxFont font = GetFont();
  font.SetUnderlined(true);
  SetFont(font);
  SetForegroundColour(kLinkColour);
  SetCursor(LinkCursor());
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  if (size == wxDefaultSize) SetInitialSize(DoGetBestSize());
  Bind(wxEVT_PAINT, &CLinkStatic::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CLinkStatic::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &CLinkStatic::OnLeftUp, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CLinkStatic::OnCaptureLost, this);
}

std::string CLinkStatic::GetOpenTarget() const {
  if (!m_strLink.empty()) return m_strLink;
  const std::string text = GetLabel().utf8_string();
  return text.find('@') != std::string::npos ? "mailto:" + text : text;
}

wxSize CLinkStatic::DoGetBestSize() const {
  wxClientDC dc(const_cast<CLinkStatic*>(this));
  dc.SetFont(GetFont());
  return dc.GetMultiLineTextExtent(GetLabel());
}

void CLinkStatic::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  // Drawn over the parent's colour, as if the control had no background.
  dc.SetBackground(GetParent()->GetBackgroundColour());
  dc.Clear();
  dc.SetFont(GetFont());
  dc.SetTextForeground(kLinkColour);
  // Left-aligned, broken only at the text's own line breaks, centred in
  // height.
  dc.DrawLabel(GetLabel(), wxRect(GetClientSize()), wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
}

void CLinkStatic::OnLeftDown(wxMouseEvent&) {
  if (!HasCapture()) CaptureMouse();
  m_bPressed = true;
}

void CLinkStatic::OnLeftUp(wxMouseEvent& event) {
  if (!m_bPressed) return;
  m_bPressed = false;
  if (HasCapture()) ReleaseMouse();
  if (!wxRect(GetClientSize()).Contains(event.GetPosition())) return;
  const wxBusyCursor wait;
  // A link that does not open is no error to report: the desktop has
  // nothing to open it with.
  (void)CVarentolio4App::OpenWithShell(GetOpenTarget());
}

void CLinkStatic::OnCaptureLost(wxMouseCaptureLostEvent&) { m_bPressed = false; }
