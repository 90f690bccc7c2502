#include "app/ui/dialogs/TaskDlg.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include "app/application/Varentolio4App.h"
#include "app/settings/PropertiesOwner.h"
#include "app/ui/MainFrame.h"
#include "app/ui/VarentolioApp.h"
#include "app/ui/bars/ToolBitmaps.h"
#include "editing/undo/CommandIds.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/ProgramMessages.h"

wxDEFINE_EVENT(EVT_TASK_BUTTON_HOVER, wxCommandEvent);

CTaskDlg* g_pTaskDlg = nullptr;

namespace {

constexpr int32_t kSettingLastDocument = 265;
constexpr int kHoverEnter = 0;
constexpr int kHoverLeave = 1;
constexpr int kRecentScoreIndex = 0;
constexpr int kMidiRecordIndex = 6;
constexpr int kTitleFontPixels = 20;
constexpr int kButtonAboveLabel = 65;

struct TTaskEntry {
  const char* label;
  int bitmaps[3];
  long description;
  int command;  // 0: none
};

constexpr TTaskEntry kTaskEntries[CTaskDlg::kButtonCount] = {
    {"Recent score", {41712, 41713, 41714}, 63534, cmd::kOpenLastDocument},
    {"Browse for Files", {41697, 41698, 41699}, 63535, cmd::kOpenAllReadableFiles},
    {"Scan Music", {41721, 41722, 41723}, 63531, cmd::kScan},
    {"Recognize Scans", {41718, 41719, 41720}, 63532, cmd::kRecognition},
    {"New ZID file", {41709, 41710, 41711}, 63536, cmd::kNew},
    {"MIDI to ZID", {41706, 41707, 41708}, 63537, cmd::kOpenMidiFile},
    {"MIDI Record", {41703, 41704, 41705}, 63538, 0},
    {"Image Editor", {41700, 41701, 41702}, 63533, cmd::kOpenImageFile},
};

// Where each label lies: two rows of four, each with its button above it.
wxRect LabelRect(int index) {
  constexpr int kColumnWidth = 118;
  constexpr int kLabelWidth = 110;
  constexpr int kLabelHeight = 18;
  constexpr int kFirstRowTop = 135;
  constexpr int kRowStep = 100;
  return {16 + (index % 4) * kColumnWidth, kFirstRowTop + (index / 4) * kRowStep, kLabelWidth, kLabelHeight};
}

const TTaskEntry* EntryOf(int id) {
  const int index = id - CTaskDlg::kIdFirstButton;
  return index >= 0 && index < CTaskDlg::kButtonCount ? &kTaskEntries[index] : nullptr;
}

}  // namespace

wxBEGIN_EVENT_TABLE(CTaskButton, wxWindow)
  EVT_PAINT(CTaskButton::OnPaint)
  EVT_LEFT_DOWN(CTaskButton::OnLeftDown)
  EVT_LEFT_UP(CTaskButton::OnLeftUp)
  EVT_MOTION(CTaskButton::OnMotion)
  EVT_LEAVE_WINDOW(CTaskButton::OnLeave)
wxEND_EVENT_TABLE()

bool CTaskButton::Create(wxWindow* parent, int id, int x, int y, int normalBitmap, int pointedBitmap,
                         int pressedBitmap) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  if (!wxWindow::Create(parent, id, wxPoint(x, y), wxSize(kSize, kSize), wxBORDER_NONE)) return false;
  m_bitmaps = {LoadToolBitmap(normalBitmap), LoadToolBitmap(pointedBitmap), LoadToolBitmap(pressedBitmap)};
  SetCursor(wxCursor(wxCURSOR_ARROW));
  return true;
}

void CTaskButton::OnPaint(wxPaintEvent& event) {
  (void)event;
  wxAutoBufferedPaintDC dc(this);
  const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  dc.SetPen(wxPen(face));
  dc.SetBrush(wxBrush(face));
  dc.DrawRectangle(0, 0, kSize, kSize);
  // The pictures are kept normal, pointed at, pressed; the states count
  // normal, pressed, pointed at.
  static constexpr int kPictureOfState[3] = {0, 2, 1};
  DrawToolBitmap(dc, m_bitmaps[static_cast<size_t>(kPictureOfState[m_state])], 0, 0);
}

void CTaskButton::SetState(int state) {
  m_state = state;
  Refresh(false);
}

void CTaskButton::PostHover(int notice) {
  auto* hover = new wxCommandEvent(EVT_TASK_BUTTON_HOVER, GetId());
  hover->SetInt(notice);
  hover->SetEventObject(this);
  wxQueueEvent(GetParent(), hover);
}

void CTaskButton::OnLeftDown(wxMouseEvent& event) {
  (void)event;
  SetState(kPressed);
}

void CTaskButton::OnLeftUp(wxMouseEvent& event) {
  // The toolkit hands the release to the pressed window wherever it
  // happens: only a release over the button that was pressed is a click.
  const bool click = m_state == kPressed && GetClientRect().Contains(event.GetPosition());
  if (!click) {
    if (m_state == kPressed) PostHover(kHoverLeave);
    SetState(kNormal);
    return;
  }
  SetState(kPointed);
  auto* command = new wxCommandEvent(wxEVT_BUTTON, GetId());
  command->SetEventObject(this);
  wxQueueEvent(GetParent(), command);
}

void CTaskButton::OnMotion(wxMouseEvent& event) {
  // A held button keeps getting the moves after the pointer left it.
  if (!GetClientRect().Contains(event.GetPosition())) return;
  if (m_state == kNormal) PostHover(kHoverEnter);
  SetState(event.LeftIsDown() ? kPressed : kPointed);
}

void CTaskButton::OnLeave(wxMouseEvent& event) {
  (void)event;
  if (m_state == kPointed) PostHover(kHoverLeave);
  SetState(kNormal);
}

wxBEGIN_EVENT_TABLE(CTaskDlg, wxDialog)
  EVT_COMMAND_RANGE(CTaskDlg::kIdFirstButton, CTaskDlg::kIdFirstButton + CTaskDlg::kButtonCount - 1, wxEVT_BUTTON,
                    CTaskDlg::OnButton)
  EVT_COMMAND(wxID_ANY, EVT_TASK_BUTTON_HOVER, CTaskDlg::OnHover)
  EVT_BUTTON(wxID_OK, CTaskDlg::OnCancelOrOk)
  EVT_BUTTON(wxID_CANCEL, CTaskDlg::OnCancelOrOk)
  EVT_MENU(cmd::kExit, CTaskDlg::OnExit)
wxEND_EVENT_TABLE()

CTaskDlg::CTaskDlg(wxWindow* parent, const IPropertiesOwner& settings)
    : wxDialog(parent, wxID_ANY, "Varentolio", wxDefaultPosition, wxSize(500, 380)), m_settings(settings) {
  OnInitDialog();
}

CTaskDlg::~CTaskDlg() {
  if (g_pTaskDlg == this) g_pTaskDlg = nullptr;
}

void CTaskDlg::OnInitDialog() {
  g_pTaskDlg = this;
  // Wide enough for the title in its own font, which the toolkit may
  // measure only once the window shows.
  auto* title = new wxStaticText(this, kIdTitle, "Varentolio Task Window", wxPoint(16, 8),
                                 wxSize(420, kTitleFontPixels + 8), wxST_NO_AUTORESIZE);
  title->SetFont(wxFont(wxFontInfo(wxSize(0, kTitleFontPixels)).Family(wxFONTFAMILY_SWISS).FaceName("Arial").Bold()
                            .Italic()));
  new wxStaticText(this, wxID_ANY, "Choose an action", wxPoint(16, 40));
  // As small as the theme lets a button with its letter be, at the top
  // right corner: a smaller size would hide the letter.
  auto* close = new wxButton(this, wxID_CANCEL, "X", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  close->SetPosition(wxPoint(GetClientSize().x - close->GetSize().x - 8, 6));
  CTaskButton* first = nullptr;
  for (int i = 0; i < kButtonCount; ++i) {
    const TTaskEntry& entry = kTaskEntries[i];
    const wxRect label = LabelRect(i);
    new wxStaticText(this, kIdFirstLabel + i, entry.label, label.GetPosition(), label.GetSize(),
                     wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    auto* button = new CTaskButton;
    (void)button->Create(this, kIdFirstButton + i, label.GetLeft() + (label.GetWidth() - CTaskButton::kSize) / 2,
                         label.GetTop() - kButtonAboveLabel, entry.bitmaps[0], entry.bitmaps[1],
                         entry.bitmaps[2]);  // a button that cannot be made leaves its label alone
    if (i == 0) first = button;
  }
  m_descriptionText = new wxStaticText(this, kIdDescription, wxString(), wxPoint(16, 262), wxSize(466, 40),
                                       wxST_NO_AUTORESIZE);
  new wxStaticText(this, wxID_ANY, "Press Ctrl+W to show this window at any time.", wxPoint(16, 318));
  if (first) first->SetFocus();
  // The window is modal, so the main window's keys do not reach it: the
  // program's own Exit key is taken here, so that the program can be
  // closed while the window is up.
  wxAcceleratorEntry exit(wxACCEL_CTRL, 'Q', cmd::kExit);
  SetAcceleratorTable(wxAcceleratorTable(1, &exit));
  const auto hide = [this](int index) {
    FindWindow(kIdFirstButton + index)->Hide();
    FindWindow(kIdFirstLabel + index)->Hide();
  };
  hide(kMidiRecordIndex);
  if (m_settings.GetSettingString(kSettingLastDocument).empty()) hide(kRecentScoreIndex);
  // A window without a parent goes where the window manager puts new
  // windows, over the menus at the screen's corner: in the middle instead,
  // asked again once it shows, as the manager places it when it maps it.
  CentreOnScreen();
  Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
    event.Skip();
    if (event.IsShown()) CallAfter([this] { CentreOnScreen(); });
  });
}

std::string CTaskDlg::DescriptionOf(int id) const {
  const TTaskEntry* entry = EntryOf(id);
  if (!entry) return {};
  std::string text = LoadString(entry->description);
  if (id == kIdFirstButton + kRecentScoreIndex) text += "\n" + m_settings.GetSettingString(kSettingLastDocument);
  return text;
}

void CTaskDlg::OnHover(wxCommandEvent& event) {
  const int id = event.GetId();
  if (event.GetInt() == kHoverEnter && id != m_current) {
    m_current = id;
    m_description = DescriptionOf(id);
  } else if (event.GetInt() == kHoverLeave && id == m_current) {
    m_current = 0;
    m_description.clear();
  }
  m_descriptionText->SetLabel(wxString::FromUTF8(m_description));
}

void CTaskDlg::OnButton(wxCommandEvent& event) {
  const TTaskEntry* entry = EntryOf(event.GetId());
  if (!entry || entry->command == 0) return;
  PostCommand(wxGetApp().GetMainFrame(), entry->command);
  Finish(0);
}

void CTaskDlg::OnExit(wxCommandEvent& event) {
  (void)event;
  // The main window runs Exit once this window is gone and the main window
  // takes input again.
  PostCommand(wxGetApp().GetMainFrame(), cmd::kExit);
  Finish(wxID_CANCEL);
}

void CTaskDlg::OnCancelOrOk(wxCommandEvent& event) {
  g_pTaskDlg = nullptr;
  event.Skip();
}

void CTaskDlg::Finish(int result) {
  g_pTaskDlg = nullptr;
  if (IsModal()) EndModal(result);
  else Hide();
}

void CloseTaskWindow() {
  if (!g_pTaskDlg) return;
  wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
  ok.SetEventObject(g_pTaskDlg);
  (void)g_pTaskDlg->ProcessWindowEvent(ok);  // the window ends itself
}

void RunTaskWindow(wxWindow* mainWindow) {
  (void)mainWindow;  // the window stands on its own, as at start-up
  const CVarentolio4App* settings = wxGetApp().GetSettingsApp();
  if (!settings) return;
  CTaskDlg dialog(nullptr, *settings);
  (void)dialog.ShowModal();
}
