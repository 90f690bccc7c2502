/*
 * Lets the user edit the program's play list and the pause between its files in a modal dialog.
 * The list box only mirrors the shared CJukebox: a button handler changes the jukebox's list and
 * then calls Refill to show it again, so those edits stay even after Cancel. The pause is held in
 * the slider and reaches the jukebox only on OK. Meanwhile a listener on the playback window turns
 * its notices into events that switch the OK button, and it has to be removed before the dialog
 * goes.
 */
#include "playback/ui/JukeboxDialog.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include <algorithm>

#include "import/ScoreDocumentImport.h"
#include "midi/ports/MidiPlaybackEngine.h"
#include "platform/resources/RcDataResource.h"
#include "playback/JukeboxPlayList.h"
#include "playback/PlaybackEngine.h"
#include "playback/ui/JukeboxHost.h"

namespace {

// Null when there is no engine or it is of another type, since dynamic_cast gives null in both
// cases. Callers have to allow for that.
CMidiPlaybackWindow* ExistingPlaybackWindow() {
  auto* engine = dynamic_cast<CPlaybackEngine*>(GetMidiPlaybackEngine());
  return engine ? engine->GetWindow(false) : nullptr;
}

// The default chooser. It takes its filters from the program's resource text with the MusicXML
// patterns added, and returns the paths in UTF-8.
std::vector<std::string> ChooseFilesToAdd(wxWindow* parent) {
  const std::string filters =
      WithMusicXmlPatterns(CRcDataResource(CJukeboxDialog::kFilterResource, nullptr, 0).GetText());
  wxFileDialog dialog(parent, wxFileSelectorPromptStr, wxString(), wxString(), wxString::FromUTF8(filters),
                      wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
  dialog.SetFilterIndex(0);
  if (dialog.ShowModal() != wxID_OK) return {};
  wxArrayString paths;
  dialog.GetPaths(paths);
  std::vector<std::string> chosen;
  for (const wxString& path : paths) chosen.push_back(path.utf8_string());
  return chosen;
}

}  // namespace

CProgramHook<CJukeboxDialog::FileChooser>& CJukeboxDialog::FileChooserHook() {
  // A function-local static, so it is built on first use and shared by all dialogs.
  static CProgramHook<FileChooser> chooser{FileChooser(&ChooseFilesToAdd)};
  return chooser;
}

// The pause starts from the jukebox's current value, or from the default when there is no jukebox.
// It is brought into range only when it is shown.
CJukeboxDialog::CJukeboxDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Jukebox"),
      m_pauseSeconds(GetProgramJukebox(true) ? GetProgramJukebox(true)->m_pauseSeconds
                                             : CJukebox::kDefaultPauseSeconds) {
  CreateControls();
  Bind(wxEVT_INIT_DIALOG, &CJukeboxDialog::OnInitDialog, this);
  Bind(EVT_PLAYBACK_NOTICE, &CJukeboxDialog::OnPlaybackNotice, this);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddFile(); }, IDC_ADD_FILE);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); }, IDC_REMOVE);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMoveUp(); }, IDC_MOVE_UP);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMoveDown(); }, IDC_MOVE_DOWN);
  // OK and Cancel both go through OnClose, in place of the standard dialog handling, so that the
  // listener is taken off first.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClose(wxID_OK); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClose(wxID_CANCEL); }, wxID_CANCEL);
}

// Covers a dialog destroyed without OnClose: the playback window would otherwise keep a pointer to
// a listener that is a member of this object.
CJukeboxDialog::~CJukeboxDialog() { LeaveListeners(); }

// The controls are children of the dialog, which deletes them, so m_pList and m_pPause are plain
// pointers. They are filled later, in TransferDataToWindow.
void CJukeboxDialog::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(new wxStaticText(this, wxID_ANY, "Playlist"), 0, wxLEFT | wxTOP | wxRIGHT, 8);
  auto* listRow = new wxBoxSizer(wxHORIZONTAL);
  m_pList = new wxListBox(this, IDC_PLAYLIST, wxDefaultPosition, ConvertDialogToPixels(wxSize(160, 90)));
  listRow->Add(m_pList, 1, wxEXPAND | wxRIGHT, 8);
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  buttons->Add(new wxButton(this, IDC_ADD_FILE, "Add a file"), 0, wxEXPAND | wxBOTTOM, 4);
  buttons->Add(new wxButton(this, IDC_REMOVE, "Remove"), 0, wxEXPAND | wxBOTTOM, 4);
  buttons->Add(new wxButton(this, IDC_MOVE_UP, "Move up"), 0, wxEXPAND | wxBOTTOM, 4);
  buttons->Add(new wxButton(this, IDC_MOVE_DOWN, "Move down"), 0, wxEXPAND);
  listRow->Add(buttons, 0);
  top->Add(listRow, 1, wxEXPAND | wxALL, 8);
  top->Add(new wxStaticText(this, wxID_ANY, "Pause between files"), 0, wxLEFT | wxRIGHT, 8);
  auto* pauseRow = new wxBoxSizer(wxHORIZONTAL);
  pauseRow->Add(new wxStaticText(this, wxID_ANY, "0"), 0, wxALIGN_CENTER_VERTICAL);
  m_pPause = new wxSlider(this, IDC_PAUSE_SLIDER, 0, 0, CJukebox::kMaxPauseSeconds, wxDefaultPosition,
                          ConvertDialogToPixels(wxSize(90, -1)));
  pauseRow->Add(m_pPause, 1, wxLEFT | wxRIGHT, 4);
  // This label is fixed text and has to be changed together with kMaxPauseSeconds.
  pauseRow->Add(new wxStaticText(this, wxID_ANY, "5"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  pauseRow->Add(new wxStaticText(this, wxID_ANY, "seconds"), 0, wxALIGN_CENTER_VERTICAL);
  top->Add(pauseRow, 0, wxEXPAND | wxALL, 8);
  auto* closeRow = new wxBoxSizer(wxHORIZONTAL);
  auto* play = new wxButton(this, wxID_OK, "Play this list");
  play->SetDefault();
  closeRow->Add(play, 0, wxRIGHT, 8);
  closeRow->Add(new wxButton(this, wxID_CANCEL, "Close Jukebox"), 0);
  top->Add(closeRow, 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizerAndFit(top);
}

bool CJukeboxDialog::TransferDataToWindow() {
  Refill(-1);
  m_pPause->SetRange(0, CJukebox::kMaxPauseSeconds);
  // Clamped because the jukebox's value may lie outside the slider's range.
  m_pPause->SetValue(std::clamp(m_pauseSeconds, 0, CJukebox::kMaxPauseSeconds));
  return true;
}

// Keeps the pause in the dialog as well, so GetPauseSeconds answers even when there is no jukebox.
bool CJukeboxDialog::TransferDataFromWindow() {
  m_pauseSeconds = std::clamp(m_pPause->GetValue(), 0, CJukebox::kMaxPauseSeconds);
  if (CJukebox* jukebox = GetProgramJukebox(true)) jukebox->m_pauseSeconds = m_pauseSeconds;
  return true;
}

void CJukeboxDialog::OnInitDialog(wxInitDialogEvent& event) {
  // Skipping lets wxDialog's own handler run too, and that is what calls TransferDataToWindow.
  event.Skip();
  if (CMidiPlaybackWindow* window = ExistingPlaybackWindow()) {
    window->AddListener(&m_playbackListener);
    m_listening = true;
  }
}

// The notice serves only as a trigger. The state is asked of the window itself, so a late event
// still sets the button for the present state, and a missing window counts as not playing.
void CJukeboxDialog::OnPlaybackNotice(wxCommandEvent& event) {
  (void)event;
  const CMidiPlaybackWindow* window = ExistingPlaybackWindow();
  if (wxWindow* ok = FindWindow(wxID_OK)) ok->Enable(!window || !window->IsPlaying());
}

void CJukeboxDialog::LeaveListeners() {
  // The flag makes a second call harmless, as when the destructor runs after OnClose.
  if (!m_listening) return;
  m_listening = false;
  // The window is looked up again instead of being remembered, so one that has gone is not
  // touched.
  if (CMidiPlaybackWindow* window = ExistingPlaybackWindow()) window->RemoveListener(&m_playbackListener);
}

// Rebuilds the whole list from the jukebox. Clearing loses the selection, so the caller passes the
// index to select, or -1 for none; an index past the end, such as 3 in a list of 3, selects
// nothing.
void CJukeboxDialog::Refill(int selection) {
  m_pList->Clear();
  if (const CJukebox* jukebox = GetProgramJukebox(true)) {
    for (size_t i = 0; i < jukebox->m_playList.size(); ++i) m_pList->Append(wxString::FromUTF8(jukebox->GetFileName(i)));
  }
  if (selection != -1 && selection < static_cast<int>(m_pList->GetCount())) m_pList->SetSelection(selection);
}

void CJukeboxDialog::OnAddFile() {
  CJukebox* jukebox = GetProgramJukebox(true);
  const FileChooser choose = FileChooserHook().Get();
  if (!jukebox || !choose) return;
  const std::vector<std::string> paths = choose(this);
  if (paths.empty()) return;
  AppendPlayListEntries(jukebox->m_playList, paths);
  // The selection is read before Refill clears the list. New files go to the end, so the index
  // still means the same entry.
  Refill(m_pList->GetSelection());
}

void CJukeboxDialog::OnRemove() {
  CJukebox* jukebox = GetProgramJukebox(true);
  // With nothing selected the index is -1, and the list is redrawn only if an entry was really
  // removed.
  if (jukebox && RemovePlayListEntry(jukebox->m_playList, m_pList->GetSelection())) Refill(-1);
}

void CJukeboxDialog::OnMoveUp() {
  CJukebox* jukebox = GetProgramJukebox(true);
  int selection = m_pList->GetSelection();
  // Selects the index held in the variable after the move, so the user can press the button
  // repeatedly.
  if (jukebox && MovePlayListEntryUp(jukebox->m_playList, selection)) Refill(selection);
}

void CJukeboxDialog::OnMoveDown() {
  CJukebox* jukebox = GetProgramJukebox(true);
  int selection = m_pList->GetSelection();
  if (jukebox && MovePlayListEntryDown(jukebox->m_playList, selection)) Refill(selection);
}

void CJukeboxDialog::OnClose(int id) {
  LeaveListeners();
  // OK closes only when validation and transfer succeed. Cancel skips both, so a changed pause is
  // dropped.
  if (id == wxID_OK && !(Validate() && TransferDataFromWindow())) return;
  EndModal(id);
}
