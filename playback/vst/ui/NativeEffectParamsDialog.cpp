/*
 * Arranges a panel of parameter rows with its labels and buttons, and keeps a scroll bar in step
 * with the rows. A scroll event becomes a notice for ScrollParams, the panel lays its rows out
 * from the resulting index, and the panel's layout callback then sets the bar. Resizing goes
 * through Place, where the panel's new size makes it lay out its rows again.
 */
#include "playback/vst/ui/NativeEffectParamsDialog.h"

#include <wx/button.h>
#include <wx/scrolbar.h>
#include <wx/stattext.h>

#include <algorithm>
#include <string>

#include "playback/vst/NativeEffectParamsLayout.h"
#include "playback/vst/VstEffect.h"
#include "playback/vst/VstPlugin.h"
#include "playback/vst/VstPluginWindow.h"
#include "playback/vst/ui/NativeEffectParamsPanel.h"

namespace {

constexpr int kMargin = 7;
constexpr int kGap = 6;
// The panel keeps room for one row and its border.
constexpr int kMinimumPanelHeight = 26;

}  // namespace

CNativeEffectParamsDialog::CNativeEffectParamsDialog(wxWindow* parent, CVstPlugin* plugin, CVstWndListener& listener)
    : wxDialog(parent, wxID_ANY, "Effect parameters", wxDefaultPosition, wxSize(600, 320),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_plugin(plugin),
      m_listener(listener) {
  // The controls come first, since the bindings below use the scroll bar and the panel.
  CreateControls();
  Bind(wxEVT_SIZE, &CNativeEffectParamsDialog::OnSize, this);
  for (const auto& type : {wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP,
                                 wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE,
                                 wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM}) {
    m_pScroll->Bind(type, &CNativeEffectParamsDialog::OnScroll, this);
  }
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    // A close that cannot be vetoed goes on to the default handling; other closes only hide the
    // dialog, so it can be shown again.
    if (!event.CanVeto()) {
      event.Skip();
      return;
    }
    event.Veto();
    OnHide();
  });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnHide(); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnHide(); }, wxID_CANCEL);
  m_pPanel->SetOnLayout([this](int32_t count, int32_t rows, int32_t first) {
    // Position, thumb, range and page: 40 parameters with 10 rows shown from index 5 give (5, 10,
    // 40, 10). The floor of 1 keeps the bar's sizes above zero when there are no parameters.
    m_pScroll->SetScrollbar(first, std::max(rows, 1), std::max(count, 1), std::max(rows, 1));
  });
  Place();
  // Fills the rows at once, without waiting for a size event; the callback is already installed,
  // so the bar follows.
  m_pPanel->LayOut(0);
}

void CNativeEffectParamsDialog::CreateControls() {
  std::string product, vendor;
  if (m_plugin) {
    (void)m_plugin->GetEffect().GetProductString(product);  // unread: the label alone
    (void)m_plugin->GetEffect().GetVendorString(vendor);
  }
  m_pPlugin = new wxStaticText(this, IDC_PLUGIN, wxString::FromUTF8("Plugin: " + product));
  m_pManufacturer = new wxStaticText(this, IDC_MANUFACTURER, wxString::FromUTF8("Manufacturer: " + vendor));
  m_pPanel = new CNativeEffectParamsPanel(this, IDC_PANEL, m_plugin);
  m_pScroll = new wxScrollBar(this, IDC_SCROLL, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
  m_pScroll->SetScrollbar(0, 1, 1, 1);
  m_pOk = new wxButton(this, wxID_OK, "OK");
  m_pCancel = new wxButton(this, wxID_CANCEL, "Cancel");
  const wxSize buttons = m_pOk->GetBestSize();
  // Wide enough for both buttons: at 80 pixels each, 160 + 6 + 14 = 180.
  SetMinClientSize(wxSize(2 * buttons.x + kGap + 2 * kMargin,
                          kMargin + m_pPlugin->GetBestSize().y + kGap + kMinimumPanelHeight + kGap + buttons.y + kMargin));
}

void CNativeEffectParamsDialog::Place() {
  const wxSize client = GetClientSize();
  const int headerHeight = m_pPlugin->GetBestSize().y;
  const int half = (client.x - 2 * kMargin) / 2;
  m_pPlugin->SetSize(kMargin, kMargin, half, headerHeight);
  m_pManufacturer->SetSize(kMargin + half, kMargin, half, headerHeight);
  const wxSize button = m_pOk->GetBestSize();
  const int scrollWidth = m_pScroll->GetBestSize().x;
  const int panelTop = kMargin + headerHeight + kGap;
  const int buttonTop = client.y - kMargin - button.y;
  // What is left between header and buttons: with a client height of 320, a header of 16 and
  // buttons of 30, the panel starts at 29, the buttons at 283, and 248 remain.
  const int panelHeight = std::max(kMinimumPanelHeight, buttonTop - kGap - panelTop);
  const int panelWidth = std::max(1, client.x - 2 * kMargin - scrollWidth);
  m_pScroll->SetSize(kMargin + panelWidth, panelTop, scrollWidth, panelHeight);
  // Centres the two buttons as a pair: a width of 600 with 80-pixel buttons gives (600 - 160 - 6)
  // / 2 = 217.
  const int pairLeft = (client.x - 2 * button.x - kGap) / 2;
  m_pOk->SetSize(pairLeft, buttonTop, button.x, button.y);
  m_pCancel->SetSize(pairLeft + button.x + kGap, buttonTop, button.x, button.y);
  // Its own size event lays the rows out again.
  m_pPanel->SetSize(kMargin, panelTop, panelWidth, panelHeight);
}

void CNativeEffectParamsDialog::OnSize(wxSizeEvent& event) {
  event.Skip();
  if (m_pPanel) Place();
}

void CNativeEffectParamsDialog::OnScroll(wxScrollEvent& event) {
  const wxEventType type = event.GetEventType();
  // Page down is the one bound type that the tests below leave out, so it is the starting value.
  int32_t notice = kScrollPageDown;
  if (type == wxEVT_SCROLL_LINEUP) notice = kScrollLineUp;
  else if (type == wxEVT_SCROLL_LINEDOWN) notice = kScrollLineDown;
  else if (type == wxEVT_SCROLL_PAGEUP) notice = kScrollPageUp;
  else if (type == wxEVT_SCROLL_THUMBTRACK) notice = kScrollThumbTrack;
  else if (type == wxEVT_SCROLL_THUMBRELEASE) notice = kScrollThumbPosition;
  else if (type == wxEVT_SCROLL_TOP) notice = kScrollTop;
  else if (type == wxEVT_SCROLL_BOTTOM) notice = kScrollBottom;
  const int32_t first = m_pPanel->GetFirst();
  // A page is the number of rows now on screen.
  const int32_t page = static_cast<int32_t>(m_pPanel->GetRows().size());
  const int32_t next = ScrollParams(notice, event.GetPosition(), first, m_pPanel->CountParameters(), page);
  if (next != first) {
    // The bar is not set here, because LayOut reports back through the callback that sets it.
    m_pPanel->LayOut(next);
  } else {
    // The toolkit moved its bar on its own: it goes back to where the rows are.
    m_pScroll->SetThumbPosition(first);
  }
}

void CNativeEffectParamsDialog::OnParameterAutomated(int32_t index, float value) {
  // A parameter scrolled out of view has no row and needs no update: LayOut reads the texts afresh
  // when it comes into view.
  if (CNativeEffectParamControls* row = m_pPanel->FindRow(index)) row->ShowValue(value);
}

void CNativeEffectParamsDialog::OnHide() {
  // Hidden first, so that a listener which looks at the dialog finds it already gone from the
  // screen.
  Hide();
  m_listener.OnVstWndHidden();
}
