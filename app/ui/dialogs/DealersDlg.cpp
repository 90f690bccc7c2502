/*
 * Shows a list taller than its visible area and scrolls it by moving the whole panel.
 * CDealersTextDlg stacks a heading and a link for each dealer string and sizes itself to the
 * result. CDealersDlg places that panel inside m_area, which clips it, and takes the scroll range
 * from its height. Scroll bar events pass through OnScrollEvent to OnVScroll, which keeps the
 * position, the thumb and the panel in step.
 */
#include "app/ui/dialogs/DealersDlg.h"

#include <wx/button.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <string>

#include "app/ui/controls/LinkStatic.h"
#include "platform/strings/StringTable.h"

namespace {

constexpr int kDealersAreaWidth = 420;
constexpr int kDealersAreaHeight = 300;
constexpr int kDealersMargin = 10;

// The seller's name and place, and its address.
struct TDealerEntry {
  std::string heading;
  std::string address;
};

// Splits at the last line break: "Name\nPlace\nAddress" gives the heading "Name\nPlace" and the
// address "Address". A text without a break is all address, and the constructor then adds no
// heading.
TDealerEntry SplitDealer(const std::string& text) {
  const size_t last = text.rfind('\n');
  if (last == std::string::npos) return {{}, text};
  return {text.substr(0, last), text.substr(last + 1)};
}

}  // namespace

CDealersTextDlg::CDealersTextDlg(wxWindow* parent) : wxPanel(parent, kTemplateId) {
  auto* column = new wxBoxSizer(wxVERTICAL);
  long dealer = kFirstDealer;
  for (int index = 0; index < kLinkCount; ++index) {
    const int id = kFirstLink + index;
    // The string number advances only when a link is made, so ids the list does not use consume no
    // string: link 2002 shows string 3202 and link 2005 shows 3203. A missing string is not
    // stepped over, so it ends the list there.
    if (!IsBoundLink(id) || !HasString(dealer)) continue;
    const TDealerEntry entry = SplitDealer(LoadString(dealer++));
    if (!entry.heading.empty()) {
      column->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(entry.heading)), 0, wxLEFT | wxRIGHT | wxTOP,
                  kDealersMargin);
    }
    auto* link = new CLinkStatic(this, id, wxString::FromUTF8(entry.address));
    column->Add(link, 0, wxLEFT | wxRIGHT | wxBOTTOM, kDealersMargin);
    m_links[static_cast<size_t>(index)] = link;
  }
  SetSizer(column);
  const wxSize best = column->GetMinSize();
  // The panel takes its full height, however long the list, because CDealersDlg computes the
  // scroll range from it.
  SetSize(std::max(best.x, kDealersAreaWidth), best.y);
  Layout();
}

bool CDealersTextDlg::IsBoundLink(int id) {
  return id == 2000 || id == 2001 || id == 2002 || (id >= 2005 && id <= 2043);
}

CLinkStatic* CDealersTextDlg::GetLink(int id) const {
  const int index = id - kFirstLink;
  return index >= 0 && index < kLinkCount ? m_links[static_cast<size_t>(index)] : nullptr;
}

CDealersDlg::CDealersDlg(wxWindow* parent) : wxDialog(parent, kTemplateId, "Dealers & Distributors") {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  m_area = new wxWindow(this, kIdArea, wxDefaultPosition, wxSize(kDealersAreaWidth, kDealersAreaHeight));
  row->Add(m_area, 0, wxLEFT | wxTOP | wxBOTTOM, kDealersMargin);
  m_pScrollBar = new wxScrollBar(this, kIdScrollBar, wxDefaultPosition, wxSize(-1, kDealersAreaHeight), wxSB_VERTICAL);
  row->Add(m_pScrollBar, 0, wxEXPAND | wxRIGHT | wxTOP | wxBOTTOM, kDealersMargin);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(row);
  // Kept from the list's first form, and not used.
  auto* text = new wxTextCtrl(this, kIdText);
  column->Add(text);
  column->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, kDealersMargin);
  SetSizerAndFit(column);

  // The parent is m_area and not the dialog, so the parts of the list scrolled out of the area are
  // clipped.
  m_pText = new CDealersTextDlg(m_area);
  m_pText->Move(0, 0);
  m_pText->Show();
  // A panel 1000 high gives a maximum of 900, and the scroll bar a range of 901 with a thumb of 1,
  // so 900 is its last position. The lower bound of 0 also keeps the limits valid for std::clamp
  // in OnVScroll.
  m_nMaximum = std::max(0, m_pText->GetSize().y - kPage);
  // wx counts the range past the last position by the thumb's size.
  m_pScrollBar->SetScrollbar(0, 1, m_nMaximum + 1, kPage);
  text->Hide();
  Layout();
  m_pScrollBar->Bind(wxEVT_SCROLL_LINEUP, &CDealersDlg::OnScrollEvent, this);
  m_pScrollBar->Bind(wxEVT_SCROLL_LINEDOWN, &CDealersDlg::OnScrollEvent, this);
  m_pScrollBar->Bind(wxEVT_SCROLL_PAGEUP, &CDealersDlg::OnScrollEvent, this);
  m_pScrollBar->Bind(wxEVT_SCROLL_PAGEDOWN, &CDealersDlg::OnScrollEvent, this);
  m_pScrollBar->Bind(wxEVT_SCROLL_THUMBTRACK, &CDealersDlg::OnScrollEvent, this);
  m_pScrollBar->Bind(wxEVT_SCROLL_THUMBRELEASE, &CDealersDlg::OnScrollEvent, this);
  m_pScrollBar->Bind(wxEVT_SCROLL_TOP, &CDealersDlg::OnScrollEvent, this);
  m_pScrollBar->Bind(wxEVT_SCROLL_BOTTOM, &CDealersDlg::OnScrollEvent, this);
}

// The scroll bar, then the list, then the dialog's own window.
CDealersDlg::~CDealersDlg() {
  // A destroyed child takes itself off its parent's list, so the base class does not delete it a
  // second time.
  if (m_pScrollBar) m_pScrollBar->Destroy();
  if (m_pText) m_pText->Destroy();
}

void CDealersDlg::OnVScroll(EScroll code, int thumbPosition) {
  int position = m_nPosition;
  switch (code) {
    case EScroll::kLineUp: position -= kLine; break;
    case EScroll::kLineDown: position += kLine; break;
    case EScroll::kPageUp: position -= kPage; break;
    case EScroll::kPageDown: position += kPage; break;
    case EScroll::kThumb: position = thumbPosition; break;
    case EScroll::kTop: position = 0; break;
    case EScroll::kBottom: position = m_nMaximum; break;
  }
  // With a maximum of 900, a page down from 850 asks for 950 and stops at 900; the panel then sits
  // at y -900.
  m_nPosition = std::clamp(position, 0, m_nMaximum);
  m_pScrollBar->SetThumbPosition(m_nPosition);
  m_pText->Move(0, -m_nPosition);
}

// Thumb tracking and thumb release both reach the last branch, the one case where the event's
// position is used.
void CDealersDlg::OnScrollEvent(wxScrollEvent& event) {
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_SCROLL_LINEUP) OnVScroll(EScroll::kLineUp, 0);
  else if (type == wxEVT_SCROLL_LINEDOWN) OnVScroll(EScroll::kLineDown, 0);
  else if (type == wxEVT_SCROLL_PAGEUP) OnVScroll(EScroll::kPageUp, 0);
  else if (type == wxEVT_SCROLL_PAGEDOWN) OnVScroll(EScroll::kPageDown, 0);
  else if (type == wxEVT_SCROLL_TOP) OnVScroll(EScroll::kTop, 0);
  else if (type == wxEVT_SCROLL_BOTTOM) OnVScroll(EScroll::kBottom, 0);
  else OnVScroll(EScroll::kThumb, event.GetPosition());
}

void RunDealersList() {
  CDealersDlg dealers(nullptr);
  dealers.ShowModal();
}
