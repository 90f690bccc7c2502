/*
 * Presents the plug-in chain as a list over a set-up object that holds the paths and the
 * selection. An edit of the list first copies the list box's selection into the set-up, then
 * changes the set-up, then rebuilds the list and the button states from it. Edits stay in the
 * set-up until Apply, or OK after a change, tries them on the player, while the editor and
 * parameter buttons act on the player at once. The dialog registers itself as the open one while
 * it lives, and refreshes its buttons when told that a plug-in window was hidden.
 */
#include "playback/vst/ui/NativePlaybackSetupDialog.h"

#include <dlfcn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/strings/StringTable.h"
#include "platform/ui/MessageBox.h"
#include "playback/vst/NativeSoundsMidiOut.h"
#include "playback/vst/NativeSoundsPlayer.h"

namespace {

// Where the distribution installs plug-ins; the dialog starts in the first
// that exists.
std::string PluginFolder() {
  // The order is the priority: folders from VST_PATH come first, then the one under HOME, then the
  // system ones.
  std::vector<std::string> folders;
  if (const char* path = std::getenv("VST_PATH")) {
    const std::string list = path;
    // Splits at colons and skips empty pieces: "/a::/b" gives "/a" and "/b". The last piece has no
    // colon after it, so its end is the string's length, and the next start lies beyond that and
    // ends the loop.
    for (size_t from = 0; from <= list.size();) {
      const size_t end = std::min(list.find(':', from), list.size());
      if (end > from) folders.push_back(list.substr(from, end - from));
      from = end + 1;
    }
  }
  if (const char* home = std::getenv("HOME")) folders.push_back(std::string(home) + "/.vst");
  for (const char* system : {"/usr/local/lib/vst", "/usr/lib/vst", "/usr/lib/x86_64-linux-gnu/vst"}) folders.push_back(system);
  // With an error code the test does not throw: a folder that is missing or cannot be read just
  // counts as no folder, and the next one is tried.
  std::error_code error;
  for (const std::string& folder : folders) {
    if (std::filesystem::is_directory(folder, error)) return folder;
  }
  return {};
}

std::string ChoosePluginFile(wxWindow* parent) {
  wxFileDialog dialog(parent, wxFileSelectorPromptStr, wxString::FromUTF8(PluginFolder()), wxString(),
                      "VST plugins (*.so)|*.so|All Files (*.*)|*.*", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (dialog.ShowModal() != wxID_OK) return {};
  return dialog.GetPath().utf8_string();
}

// Puts the inserted text in place of the first "%s" only. It is a plain replacement, not a printf
// format, so percent signs in a path or an error text do no harm. A string without the placeholder
// comes back unchanged.
std::string WithText(long id, const std::string& inserted) {
  std::string text = LoadString(id);
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, inserted);
  return text;
}

}  // namespace

CProgramHook<CNativePlaybackSetupDialog::FileChooser>& CNativePlaybackSetupDialog::FileChooserHook() {
  static CProgramHook<FileChooser> chooser{FileChooser(&ChoosePluginFile)};
  return chooser;
}

CNativePlaybackSetupDialog::CNativePlaybackSetupDialog(wxWindow* parent, bool modWheel)
    : wxDialog(parent, wxID_ANY, "VST Playback Setup", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_modWheel(modWheel) {
  SetOpenSetupDialog(this);
  CreateControls();
  // The controls must exist by now: Refill writes to the list box and relabels two of the buttons.
  m_setup.Load();
  Refill();
  Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateButtons(); }, IDC_PLUGINS);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, IDC_ADD);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnChange(); }, IDC_CHANGE);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Edit([this] { m_setup.MoveUp(); }); }, IDC_MOVE_UP);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Edit([this] { m_setup.MoveDown(); }); }, IDC_MOVE_DOWN);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Edit([this] { m_setup.Remove(); }); }, IDC_REMOVE);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { (void)Apply(); }, IDC_APPLY);  // a failure has been said
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    Edit([this] { m_setup.DefaultPlugins(FindDefaultPluginPath()); });
  }, IDC_DEFAULT_PLUGINS);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnToggleEditor(); }, IDC_SHOW_EDITOR);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnToggleParameters(); }, IDC_SHOW_PARAMETERS);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
  // Deferred because the dialog is not modal yet while it is constructed; the call runs once
  // events are handled, when ShowModal has set the grab that is to be released.
  CallAfter([this] { LetPluginWindowsTakeInput(); });
}

// The plug-in windows this dialog opens take the user's input while it
// runs: the windows that were there before stay disabled, as for any modal
// dialog, but the toolkit's grab, which would hold back the input of every
// other window, goes. Its function is found in the toolkit the program
// runs on.
void CNativePlaybackSetupDialog::LetPluginWindowsTakeInput() {
  using TSetModal = void (*)(void*, int);
  static const auto setModal = reinterpret_cast<TSetModal>(dlsym(RTLD_DEFAULT, "gtk_window_set_modal"));
  // Without GTK in the process the lookup gives null and nothing happens. Only the toolkit's modal
  // flag is cleared; for wxWidgets the dialog stays modal, so EndModal still works.
  if (setModal && IsModal() && GetHandle()) setModal(GetHandle(), 0);
}

// Copies the list box's selection into the set-up, with -1 for none. The set-up does not follow
// the user's clicks by itself, so whatever acts on the selection calls this first.
void CNativePlaybackSetupDialog::TakeSelection() {
  const int line = m_pList->GetSelection();
  m_setup.Select(line == wxNOT_FOUND ? -1 : line);
}

// The selection is taken before the edit, since the edit works on it, and the list is refilled
// after it, since the edit may have changed both the paths and the selection.
void CNativePlaybackSetupDialog::Edit(const std::function<void()>& edit) {
  TakeSelection();
  edit();
  Refill();
}

CNativePlaybackSetupDialog::~CNativePlaybackSetupDialog() {
  // Clears the registration only if it is still this dialog's, so that one registered later is not
  // dropped.
  if (GetOpenSetupDialog() == this) SetOpenSetupDialog(nullptr);
}

void CNativePlaybackSetupDialog::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* listRow = new wxBoxSizer(wxHORIZONTAL);
  // Long paths scroll sideways.
  m_pList = new wxListBox(this, IDC_PLUGINS, wxDefaultPosition, ConvertDialogToPixels(wxSize(200, 90)), 0, nullptr,
                          wxLB_SINGLE | wxLB_HSCROLL);
  listRow->Add(m_pList, 1, wxEXPAND | wxRIGHT, 8);
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  for (const auto& [id, label] : std::vector<std::pair<int, const char*>>{{IDC_ADD, "Add"},
                                                                          {IDC_CHANGE, "Change"},
                                                                          {IDC_MOVE_UP, "Move Up"},
                                                                          {IDC_MOVE_DOWN, "Move Down"},
                                                                          {IDC_REMOVE, "Remove"},
                                                                          {IDC_APPLY, "Apply"}}) {
    buttons->Add(new wxButton(this, id, label), 0, wxEXPAND | wxBOTTOM, 4);
  }
  listRow->Add(buttons, 0);
  top->Add(listRow, 1, wxEXPAND | wxALL, 8);
  auto* windows = new wxBoxSizer(wxHORIZONTAL);
  // Both window buttons start with their "Hide" texts, and the sizer measures them that way;
  // UpdateButtons then sets the text that fits the state.
  windows->Add(new wxButton(this, IDC_SHOW_EDITOR, wxString::FromUTF8(LoadString(kStringHideEditor))), 0, wxRIGHT, 8);
  windows->Add(new wxButton(this, IDC_SHOW_PARAMETERS, wxString::FromUTF8(LoadString(kStringHideParameters))), 0);
  top->Add(windows, 0, wxLEFT | wxRIGHT, 8);
  m_pModWheel = new wxCheckBox(this, IDC_MOD_WHEEL, "Use Mod Wheel Controller for Velocity");
  m_pModWheel->SetValue(m_modWheel);
  top->Add(m_pModWheel, 0, wxALL, 8);
  auto* closeRow = new wxBoxSizer(wxHORIZONTAL);
  closeRow->Add(new wxButton(this, IDC_DEFAULT_PLUGINS, "Default Plugins"), 0, wxRIGHT, 24);
  auto* ok = new wxButton(this, wxID_OK, "OK");
  ok->SetDefault();
  closeRow->Add(ok, 0, wxRIGHT, 8);
  closeRow->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0);
  top->Add(closeRow, 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizerAndFit(top);
  // Keeps the member in step with the box, so GetModWheel is right however the dialog is closed.
  m_pModWheel->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_modWheel = m_pModWheel->GetValue(); });
}

void CNativePlaybackSetupDialog::Refill() {
  m_pList->Clear();
  for (const std::string& path : m_setup.GetPaths()) m_pList->Append(wxString::FromUTF8(PluginChainLabel(path)));
  // The selection must be back before UpdateButtons, which reads it from the list box again: after
  // Clear there is none, and the set-up would lose its own.
  if (m_setup.GetSelection() >= 0) m_pList->SetSelection(m_setup.GetSelection());
  // Setting the selection from code sends no wxEVT_LISTBOX, so the buttons have to be updated
  // here.
  UpdateButtons();
}

// Brings the buttons in line with the set-up for the line now selected. It runs after a click in
// the list, after each refill, after a toggle and when a plug-in window reports that it was
// hidden.
void CNativePlaybackSetupDialog::UpdateButtons() {
  TakeSelection();
  const TSetupButtons state = m_setup.GetButtons();
  const auto enable = [this](int id, bool on) {
    if (wxWindow* button = FindWindow(id)) button->Enable(on);
  };
  enable(IDC_CHANGE, state.change);
  enable(IDC_REMOVE, state.remove);
  enable(IDC_APPLY, state.apply);
  enable(IDC_SHOW_EDITOR, state.editor);
  enable(IDC_SHOW_PARAMETERS, state.parameters);
  enable(IDC_MOVE_UP, state.moveUp);
  enable(IDC_MOVE_DOWN, state.moveDown);
  FindWindow(IDC_SHOW_EDITOR)->SetLabel(
      wxString::FromUTF8(LoadString(state.editorShown ? kStringHideEditor : kStringShowEditor)));
  FindWindow(IDC_SHOW_PARAMETERS)->SetLabel(
      wxString::FromUTF8(LoadString(state.parametersShown ? kStringHideParameters : kStringShowParameters)));
}

// Tries the edited chain on the player and shows the list again whatever the outcome. On failure
// the message names the plug-in that failed, if the result has one, and otherwise gives the wave
// device's reason.
bool CNativePlaybackSetupDialog::Apply() {
  TakeSelection();
  const TSetupApplyResult result = m_setup.Apply();
  Refill();
  if (result.reopened) return true;
  std::string text;
  if (!result.failedPlugin.empty()) {
    text = WithText(kStringPluginFailed, result.failedPlugin);
  } else {
    CNativeSoundsPlayer* player = GetNativeSoundsPlayer();
    // The reason may be missing, either because there is no player or because the device recorded
    // no error; the fixed text then takes its place.
    const std::string why = player ? player->GetEngine().GetWaveDevice().GetOpenError() : std::string();
    text = WithText(kStringChainFailed, why.empty() ? "the list names no plug-in" : why);
  }
  ShowMessage(text, EMessageIcon::kExclamation, EMessageButtons::kOk, this);
  return false;
}

void CNativePlaybackSetupDialog::OnAdd() {
  // The file is chosen before Edit starts, so a cancelled choice, an empty path, leaves the set-up
  // and the list untouched.
  const std::string path = FileChooserHook().Get()(this);
  if (!path.empty()) Edit([&] { m_setup.Add(path); });
}

void CNativePlaybackSetupDialog::OnChange() {
  const std::string path = FileChooserHook().Get()(this);
  if (!path.empty()) Edit([&] { m_setup.Change(path); });
}

void CNativePlaybackSetupDialog::OnToggleEditor() {
  TakeSelection();
  const int32_t selection = m_setup.GetSelection();
  // The line's index in the list serves as the plug-in's index in the player. The player is asked
  // for the present state, not the button's text, because the window may have been closed by its
  // own close box.
  if (CNativeSoundsPlayer* player = GetNativeSoundsPlayer(); player && selection >= 0) {
    if (player->IsEditorVisible(selection)) (void)player->HideEditor(selection);  // it exists: it hides
    else (void)player->ShowEditor(selection);  // no editor: the button keeps its text
  }
  UpdateButtons();
}

void CNativePlaybackSetupDialog::OnToggleParameters() {
  TakeSelection();
  const int32_t selection = m_setup.GetSelection();
  if (CNativeSoundsPlayer* player = GetNativeSoundsPlayer(); player && selection >= 0) {
    if (player->AreParametersVisible(selection)) (void)player->HideParameters(selection);  // it exists: it hides
    else (void)player->ShowParameters(selection);  // a dialog that cannot be made leaves the text
  }
  UpdateButtons();
}

// An unchanged list closes the dialog without reopening the chain. A changed one must open first;
// if it fails, Apply has told the user why and the dialog stays.
void CNativePlaybackSetupDialog::OnOk() {
  m_modWheel = m_pModWheel->GetValue();
  // A chain that does not open keeps the dialog open for the user to mend.
  if (m_setup.IsChanged() && !Apply()) return;
  EndModal(wxID_OK);
}

bool RunNativePlaybackSetup(wxWindow* parent, bool& modWheel) {
  CNativePlaybackSetupDialog dialog(parent, modWheel);
  const bool ok = dialog.ShowModal() == wxID_OK;
  // The check box's value goes back to the caller after Cancel as well; only the return value
  // tells the two apart.
  modWheel = dialog.GetModWheel();
  return ok;
}
