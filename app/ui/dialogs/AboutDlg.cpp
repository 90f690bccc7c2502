#include "app/ui/dialogs/AboutDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>

#include "app/application/ProgramGlobals.h"
#include "app/application/RunStatistics.h"
#include "app/application/Varentolio4App.h"
#include "app/ui/bars/ToolBitmaps.h"
#include "app/ui/controls/LinkStatic.h"
#include "app/ui/dialogs/AboutDevelopersDlg.h"
#include "app/ui/dialogs/DealersDlg.h"
#include "platform/paths/Paths.h"
#include "platform/strings/StringTable.h"
#include "playback/sound/SoundPlayer.h"

namespace {

constexpr long kStatisticsForm = 24;
constexpr long kStoreAddress = 63026;
constexpr long kHomeAddress = 63027;
// The statistics' labels and values line up at one tab stop.
constexpr int kStatisticsTabDialogUnits = 16;
constexpr int kAboutMargin = 10;

uint64_t AboutNowTick() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

// Line breaks as the edit box takes them.
std::string WithNewlines(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    result += text[i];
  }
  return result;
}

}  // namespace

CAboutDlg::CAboutDlg(wxWindow* parent)
    : wxDialog(parent, kTemplateId, wxString::FromUTF8("About " + LoadString(57344))),
      m_sound(CreateSoundPlayer()) {
  auto* texts = new wxBoxSizer(wxVERTICAL);
  const std::string version = LoadString(57344) + " Version " + kProgramVersionText;
  texts->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(version)), 0, wxBOTTOM, 6);
  texts->Add(new wxStaticText(this, wxID_ANY,
                              wxString::FromUTF8("Copyright \u00a9 2026 Dravoni. All rights reserved.\n"
                                                 "Turns printed sheet music into editable, playable scores.")),
             0, wxBOTTOM, 6);
  texts->Add(new wxStaticText(this, wxID_ANY, "Dravoni\n12 Stave Lane\nNotenburg"), 0, wxBOTTOM, 6);
  m_storeLink = new CLinkStatic(this, kIdStoreLink, "Dravoni Online Store");
  m_storeLink->SetLink(LoadString(kStoreAddress));
  texts->Add(m_storeLink, 0, wxBOTTOM, 4);
  m_homeLink = new CLinkStatic(this, kIdHomeLink, "www.varentolio.example");
  m_homeLink->SetLink(LoadString(kHomeAddress));
  texts->Add(m_homeLink, 0, wxBOTTOM, 4);

  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(new wxStaticBitmap(this, kIdPicture, LoadToolBitmap(kPictureBitmap)), 0, wxALL, kAboutMargin);
  top->Add(texts, 1, wxTOP | wxBOTTOM, kAboutMargin);
  top->Add(new wxStaticBitmap(this, kIdSecondPicture, LoadToolBitmap(kSecondPictureBitmap)), 0, wxALL,
           kAboutMargin);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, kIdDealers, "&Dealers"), 0, wxRIGHT, kAboutMargin);
  auto* ok = new wxButton(this, wxID_OK, "OK");
  ok->SetDefault();
  buttons->Add(ok);

  m_statistics = new wxTextCtrl(this, kIdStatistics, wxString(), wxDefaultPosition, wxSize(-1, 120),
                                wxTE_MULTILINE | wxTE_READONLY);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(top, 0, wxEXPAND);
  column->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, kAboutMargin);
  // Last: the window is shortened to leave it out of sight.
  column->Add(m_statistics, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kAboutMargin);
  SetSizer(column);
  Fit();
  Layout();
  // The controls keep their places when the window changes its height.
  SetSizer(nullptr);
  SetMinSize(wxDefaultSize);

  Bind(wxEVT_BUTTON, &CAboutDlg::OnButton, this);
  Bind(wxEVT_CLOSE_WINDOW, &CAboutDlg::OnCloseEvent, this);
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) OnCancel();
    else event.Skip();
  });
  // The pictures and texts take no clicks of their own: a double click on
  // them is the box's.
  Bind(wxEVT_LEFT_DCLICK, &CAboutDlg::OnDoubleClick, this);
  for (wxWindow* child : GetChildren()) {
    if (dynamic_cast<wxStaticBitmap*>(child) || dynamic_cast<wxStaticText*>(child)) {
      child->Bind(wxEVT_LEFT_DCLICK, &CAboutDlg::OnDoubleClick, this);
    }
  }
}

CAboutDlg::~CAboutDlg() = default;

std::string CAboutDlg::SoundPath() { return GetProgramFilePath("resources/sounds/" + std::to_string(kSound) + ".wav"); }

int CAboutDlg::ShowModal() {
  OnInitDialog();
  // At start-up the main window is mapped after the box and a window manager
  // may stack it over the box, which then waits unseen for its answer: once
  // shown, the box comes to the front.
  CallAfter([this] { Raise(); });
  return wxDialog::ShowModal();
}

void CAboutDlg::OnInitDialog() {
  // Heights of the client area: before the box is first shown the window
  // manager has not yet given it its frame, so its outer size would leave
  // out the title bar and the shortened box would cut off its buttons.
  m_nFullHeight = GetClientSize().y;
  m_nShortHeight = m_statistics->GetPosition().y;
  SetClientSize(GetClientSize().x, m_nShortHeight);
  m_statistics->Hide();
  // A busy device is not waited for; one more try catches a device that
  // was just being let go.
  if (!wxGetKeyState(WXK_SHIFT) && !PlaySound()) (void)PlaySound();
  wxTextAttr tabs;
  const int tabPixels = ConvertDialogToPixels(wxPoint(kStatisticsTabDialogUnits, 0)).x;
  const int dpi = std::max(1, GetDPI().x);
  tabs.SetTabs(wxArrayInt(1, tabPixels * 254 / dpi));
  m_statistics->SetDefaultStyle(tabs);
}

bool CAboutDlg::PlaySound() { return m_sound->PlayAsync(SoundPath()); }

void CAboutDlg::OnOK() {
  if (wxGetKeyState(WXK_SHIFT)) {
    if (!PlaySound()) (void)PlaySound();
    return;
  }
  m_sound->Stop();
  EndModal(wxID_OK);
}

void CAboutDlg::OnCancel() {
  m_sound->Stop();
  EndModal(wxID_CANCEL);
}

void CAboutDlg::OnLButtonDblClk(unsigned flags, const wxPoint& point) {
  if ((flags & kShift) && (flags & kControl)) {
    wxBell();
    ToggleStatistics();
    return;
  }
  if (!FindWindow(kIdPicture)->GetRect().Contains(point)) return;
  CAboutDevelopersDlg credits(this);
  credits.ShowModal();
}

void CAboutDlg::OnDealers() {
  CDealersDlg dealers(this);
  dealers.ShowModal();
}

bool CAboutDlg::IsStatisticsShown() const { return m_nFullHeight > 0 && GetClientSize().y >= m_nFullHeight; }

void CAboutDlg::ToggleStatistics() {
  if (IsStatisticsShown()) {
    m_statistics->Hide();
    SetClientSize(GetClientSize().x, m_nShortHeight);
    return;
  }
  SetClientSize(GetClientSize().x, m_nFullHeight);
  FillStatistics();
  m_statistics->Show();
}

void CAboutDlg::FillStatistics() {
  if (!g_pApp) {
    m_statistics->Clear();
    return;
  }
  const TRunStatistics statistics = CollectRunStatistics(*g_pApp, AboutNowTick());
  m_statistics->SetValue(wxString::FromUTF8(WithNewlines(FormatRunStatistics(LoadString(kStatisticsForm), statistics))));
}

void CAboutDlg::OnButton(wxCommandEvent& event) {
  switch (event.GetId()) {
    case wxID_OK: OnOK(); break;
    case wxID_CANCEL: OnCancel(); break;
    case kIdDealers: OnDealers(); break;
    default: event.Skip(); break;
  }
}

void CAboutDlg::OnCloseEvent(wxCloseEvent&) { OnCancel(); }

void CAboutDlg::OnDoubleClick(wxMouseEvent& event) {
  auto* source = dynamic_cast<wxWindow*>(event.GetEventObject());
  wxPoint point = event.GetPosition();
  if (source && source != this) point += source->GetPosition();
  unsigned flags = 0;
  if (event.ShiftDown()) flags |= kShift;
  if (event.ControlDown()) flags |= kControl;
  OnLButtonDblClk(flags, point);
}

void RunAboutBox(wxWindow* parent) {
  CAboutDlg about(parent);
  about.ShowModal();
}

CProgramHook<TAboutBoxRunner>& StartupAboutBoxHook() {
  static CProgramHook<TAboutBoxRunner> hook(RunAboutBox);
  return hook;
}
