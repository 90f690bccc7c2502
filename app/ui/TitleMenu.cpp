/*
 * Builds a pop-up menu's title line by painting it into a bitmap and inserting that as a disabled
 * item at the top. AddTitle stores the text, then RenderTitle takes the size from MeasureItem and
 * lets DrawItem paint a bitmap of that size. The colours and the edge are read while painting, so
 * they have to be set before AddTitle.
 */
#include "app/ui/TitleMenu.h"

#include <wx/dcmemory.h>
#include <wx/settings.h>

#include "platform/ui/SystemMetrics.h"

CTitleMenu::CTitleMenu()
    : m_left(wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVECAPTION)),
      m_right(wxSystemSettings::GetColour(wxSYS_COLOUR_GRADIENTACTIVECAPTION)),
      m_text(wxSystemSettings::GetColour(wxSYS_COLOUR_CAPTIONTEXT)) {
  const wxFont gui = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  // Without a usable GUI font m_font stays invalid, and measuring and drawing both keep the font
  // of the DC.
  if (gui.IsOk()) m_font = gui.Bold();
}

void CTitleMenu::SetColours(const wxColour& left, const wxColour& right, const wxColour& text) {
  m_left = left;
  m_right = right;
  m_text = text;
}

wxSize CTitleMenu::MeasureItem(wxDC& dc) const {
  if (m_font.IsOk()) dc.SetFont(m_font);
  const wxSize text = dc.GetTextExtent(wxString::FromUTF8(m_title));
  // The 10 pixels are the 8 that DrawItem leaves before the text and 2 after it; change both
  // places together or the title is cut off.
  return wxSize(GetSystemMetrics(SM_CXMENUCHECK) + text.x + 10, text.y + 2);
}

void CTitleMenu::DrawItem(wxDC& dc, const wxRect& rect) const {
  const wxColour oldBackground = dc.GetTextBackground();
  const wxColour oldText = dc.GetTextForeground();
  const int oldMode = dc.GetBackgroundMode();
  dc.SetTextBackground(m_left);
  if (m_left != m_right) {
    wxRect inner = rect;
    inner.width -= 1;
    inner.height -= 1;
    dc.GradientFillLinear(inner, m_left, m_right, wxRIGHT);
  } else {
    dc.SetBrush(wxBrush(m_left));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
  }
  if (m_edge) {
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.DrawRectangle(rect);
  }
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.SetTextForeground(m_text);
  if (m_font.IsOk()) dc.SetFont(m_font);
  const wxString text = wxString::FromUTF8(m_title);
  const int height = dc.GetTextExtent(text).y;
  dc.DrawText(text, rect.x + GetSystemMetrics(SM_CXMENUCHECK) + 8, rect.y + (rect.height - height) / 2);
  dc.SetBackgroundMode(oldMode);
  dc.SetTextBackground(oldBackground);
  dc.SetTextForeground(oldText);
}

wxBitmap CTitleMenu::RenderTitle() const {
  // Text can be measured only with a bitmap selected into the memory DC, so a single pixel serves
  // until the real size is known.
  wxBitmap probe(1, 1, 24);
  wxMemoryDC measure(probe);
  const wxSize size = MeasureItem(measure);
  measure.SelectObject(wxNullBitmap);
  wxBitmap bitmap(size.x, size.y, 24);
  wxMemoryDC dc(bitmap);
  DrawItem(dc, wxRect(size));
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

namespace {

// A title's '&' is shown, not taken for a mnemonic.
std::string EscapeMnemonics(const std::string& text) {
  // A&B becomes A&&B, which a menu label shows as A&B.
  std::string escaped;
  for (const char c : text) {
    if (c == '&') escaped += '&';
    escaped += c;
  }
  return escaped;
}

}  // namespace

void CTitleMenu::AddTitle(const std::string& text) {
  m_title = text;
  // The toolkit may leave a menu item's picture out (GTK 3 does): the item
  // names the title itself, so that the line is never blank.
  auto* item = new wxMenuItem(this, wxID_ANY, wxString::FromUTF8(EscapeMnemonics(text)));
  item->SetBitmap(RenderTitle());
  Insert(0, item);
  item->Enable(false);
}
