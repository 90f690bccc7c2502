/*
 * Builds a dialog around a bitmap-button static whose size is known only once its picture has
 * loaded. Setup places the controls by a small template, loads the bitmap and then shifts and
 * stretches them by the difference. Afterwards the Close button, Esc and the title bar's close box
 * lead to OnCloseWindow, which stores the check box's state and hides the window for later use.
 */
#include "app/ui/keypad/CheckedWindow.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>

#include "app/ui/keypad/BtnBmpStatic.h"

namespace {

// The template's layout before the static takes the bitmap's size.
constexpr int kMargin = 7;
constexpr int kTemplateStatic = 40;
constexpr int kCheckHeight = 20;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 26;

}  // namespace

bool CCheckedWindow::Setup(const std::string& caption, const std::string& checkText, int bitmapId, bool show) {
  if (caption.empty() || checkText.empty()) return false;
  wxWindow* owner = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
  // It floats over the main window while there is one.
  const long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxFRAME_TOOL_WINDOW | (owner ? wxFRAME_FLOAT_ON_PARENT : 0);
  if (!Create(owner, wxID_ANY, wxString::FromUTF8(caption), wxDefaultPosition, wxDefaultSize, style)) {
    return false;
  }
  // The template: the static at the top, the check box under it and Close
  // at the right.
  m_static = new CBtnBmpStatic(this, kIdStatic, wxPoint(kMargin, kMargin));
  m_static->SetSize(kTemplateStatic, kTemplateStatic);
  const int checkTop = kMargin + kTemplateStatic + kMargin;
  m_checkBox = new wxCheckBox(this, kIdCheckBox, wxString::FromUTF8(checkText), wxPoint(kMargin, checkTop),
                              wxSize(kTemplateStatic, kCheckHeight));
  m_close = new wxButton(this, kIdClose, "&Close", wxPoint(kMargin + kTemplateStatic - kButtonWidth, checkTop + kCheckHeight),
                         wxSize(kButtonWidth, kButtonHeight));
  if (!m_static->LoadBitmap(bitmapId)) {
    // The controls go with the window, so the pointers are cleared and GetStatic and GetCheckBox
    // return null after a failed Setup.
    Destroy();
    m_static = nullptr;
    m_checkBox = nullptr;
    m_close = nullptr;
    return false;
  }
  // Everything moves and grows by how much the static grew.
  const wxSize bitmap = m_static->GetBitmapSize();
  // For a bitmap 300 wide dx is 260: Close moves from x -28 to 232 and ends at 307, the bitmap's
  // right edge, in a client area 314 wide.
  const int dx = bitmap.GetWidth() - kTemplateStatic;
  const int dy = bitmap.GetHeight() - kTemplateStatic;
  m_static->SetSize(bitmap);
  m_close->Move(m_close->GetPosition() + wxPoint(dx, dy));
  m_checkBox->SetSize(m_checkBox->GetPosition().x, m_checkBox->GetPosition().y + dy,
                      m_checkBox->GetSize().GetWidth() + dx, m_checkBox->GetSize().GetHeight());
  SetClientSize(kMargin + bitmap.GetWidth() + kMargin, checkTop + dy + kCheckHeight + kButtonHeight + kMargin);
  m_checkBox->SetValue(m_check != 0);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCloseWindow(); }, kIdClose);
  // A close that cannot be refused goes on to the default handling; any other is vetoed, so the
  // window is hidden and not destroyed.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    if (!event.CanVeto()) {
      event.Skip();
      return;
    }
    event.Veto();
    OnCloseWindow();
  });
  if (show) Show();
  return true;
}

void CCheckedWindow::OnCloseWindow() {
  // GetCheckState gives the state as of the last closing, not a tick changed since; without a
  // check box it is 0.
  m_check = m_checkBox && m_checkBox->GetValue() ? 1 : 0;
  Hide();
}
