#pragma once
// A test that runs the program's start-up inside the test process: scratch
// folders for settings, documents, temporary files and the program folder
// (which holds the resources the test asks for), a hook that records and
// answers every modal dialog and message box, and a record of the commands
// and messages posted to the main window.

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/evtloop.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/richmsgdlg.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/application/Varentolio4App.h"
#include "app/document/ToolTable.h"
#include "app/document/Varentolio4Doc.h"
#include "app/ui/CheckedMessageBox.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ProgressWindow.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/VarentolioApp.h"
#include "app/ui/dialogs/AboutDlg.h"
#include "display/ui/EMFFrame.h"
#include "display/ui/Varentolio4View.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/UndoHistory.h"
#include "platform/registry/RegistryFile.h"
#include "platform/registry/RegistryLocation.h"
#include "platform/ui/ProgramMessages.h"
#include "playback/vst/NativeSoundsMidiOut.h"
#include "playback/vst/WavFileWaveOutput.h"
#include "score/file/ZidWriter.h"
#include "score/model/Score.h"
#include "support/ScratchUserFolders.h"
#include "support/WindowActions.h"

struct TShownDialog {
  std::string title;
  std::string message;
  // The text of its check box; empty when it has none.
  std::string checkBox;
  // The window it belongs to, and whether that was shown when it opened.
  wxWindow* parent = nullptr;
  bool parentShown = false;
};

class CDialogRecorder : public wxModalDialogHook {
 public:
  std::vector<TShownDialog> shown;
  // Answers in order (wxID_YES, wxID_NO, ...); OK once they run out.
  std::deque<int> answers;
  // Each dialog's check box is ticked before it is answered.
  bool tickCheckBoxes = false;
  // A dialog the test drives itself: when this answers true for a dialog,
  // the dialog runs (the test has arranged to act inside it) and is not
  // recorded.
  std::function<bool(wxDialog*)> drive;

 protected:
  int Enter(wxDialog* dialog) override {
    // A long job's progress window runs as it does for the user: it ends
    // when its job has.
    if (dynamic_cast<CProgressWindow*>(dialog)) return wxID_NONE;
    if (drive && drive(dialog)) return wxID_NONE;
    TShownDialog record{dialog->GetTitle().utf8_string(), {}, {}, dialog->GetParent(),
                        dialog->GetParent() && dialog->GetParent()->IsShown()};
    if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) record.message = box->GetMessage().utf8_string();
    // The hook runs before the box's controls exist: the check box is
    // ticked through the value it will start with.
    if (auto* rich = dynamic_cast<wxRichMessageDialog*>(dialog)) {
      record.checkBox = rich->GetCheckBoxText().utf8_string();
      if (tickCheckBoxes && !record.checkBox.empty()) rich->ShowCheckBox(rich->GetCheckBoxText(), true);
    }
    // The program's own box: its texts are in its controls, and it answers
    // with the standard codes.
    auto* checked = dynamic_cast<CCheckedMessageBox*>(dialog);
    if (checked) {
      record.message = checked->FindWindow(CCheckedMessageBox::kIdMessage)->GetLabel().utf8_string();
      auto* box = static_cast<wxCheckBox*>(checked->FindWindow(CCheckedMessageBox::kIdCheckBox));
      if (box->IsShown()) record.checkBox = box->GetLabel().utf8_string();
      if (tickCheckBoxes && box->IsShown()) box->SetValue(true);
    }
    shown.push_back(record);
    int answer = wxID_OK;
    if (!answers.empty()) {
      answer = answers.front();
      answers.pop_front();
    }
    if (!checked) return answer;
    switch (answer) {
      case wxID_YES: return IDYES;
      case wxID_NO: return IDNO;
      case wxID_CANCEL: return IDCANCEL;
      default: return IDOK;
    }
  }
  void Exit(wxDialog*) override {}
};

// The ids of the commands and program messages that reach the main window.
class CPostedRecorder : public wxEventFilter {
 public:
  std::vector<int> posted;
  int FilterEvent(wxEvent& event) override {
    const wxEventType type = event.GetEventType();
    if ((type == wxEVT_MENU || type == EVT_PROGRAM_MESSAGE) &&
        event.GetEventObject() == static_cast<wxObject*>(wxGetApp().GetMainFrame())) {
      posted.push_back(event.GetId());
    }
    return Event_Skip;
  }
};

// The scratch folders and the environment a start of the program runs in:
// a case's own, or kept with the program for the next case of its suite.
class CProgramPlace {
 public:
  CProgramPlace() {
    SetEnv("XDG_CONFIG_HOME", Folder("config"));
    SetEnv("XDG_DOCUMENTS_DIR", Folder("docs"));
    SetEnv("TMPDIR", Folder("tmp"));
    SetEnv("XDG_STATE_HOME", Folder("state"));
    // Where the running program listens for later starts: this test's own.
    SetEnv("XDG_RUNTIME_DIR", Folder("run"));
  }
  CProgramPlace(const CProgramPlace&) = delete;
  CProgramPlace& operator=(const CProgramPlace&) = delete;
  ~CProgramPlace() {
    for (const auto& [name, value] : m_oldEnv) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
  }

  std::string Folder(const std::string& name) const {
    const std::filesystem::path folder = m_folders.Root() / name;
    std::filesystem::create_directories(folder);
    return folder.string();
  }
  const std::filesystem::path& Root() const { return m_folders.Root(); }

 private:
  void SetEnv(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    m_oldEnv[name] = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv(name.c_str(), value.c_str(), 1);
  }

  ScratchUserFolders m_folders;
  std::map<std::string, std::optional<std::string>> m_oldEnv;
};

// What a running program keeps that a case may change and a later case
// would meet, as text: the program's settings in memory and in its files,
// the windows with their places and states, the editing tools. Two starts
// that give the same text differ in nothing a case can see without a
// document.
inline std::string ProgramStateText(const CProgramPlace& place) {
  std::ostringstream text;
  if (CVarentolio4App* settings = wxGetApp().GetSettingsApp()) {
    CZidWriter writer;
    settings->WritePropertySets(writer);
    const std::vector<uint8_t> bytes = writer.GetBytes();
    text << "settings " << std::hash<std::string>()(std::string(bytes.begin(), bytes.end())) << "\n";
  }
  // The files the program reads and writes: its settings, state, data and
  // program folders and the folder it listens in, not the documents and
  // temporary files a case makes. Links (the program's resources) by target.
  std::vector<std::string> files;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(place.Root(), ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::filesystem::path relative = it->path().lexically_relative(place.Root());
    const std::string top = relative.begin()->string();
    if (top != "config" && top != "state" && top != "data" && top != "program" && top != "run") {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    // The desktop's list of files used of late, which GTK keeps and the
    // program never reads.
    if (relative == "data/recently-used.xbel") continue;
    std::string line = relative.string();
    if (it->is_symlink()) {
      line += " -> " + std::filesystem::read_symlink(it->path(), ec).string();
    } else if (it->is_regular_file()) {
      std::ifstream in(it->path(), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // The settings files whole, which shows what changed.
      line += top == "config" ? "\n" + bytes : " " + std::to_string(std::hash<std::string>()(bytes));
    }
    files.push_back(line);
  }
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) text << "file " << file << "\n";
  // Every window, with its place, size and states.
  const std::function<void(wxWindow*, int)> describe = [&](wxWindow* window, int depth) {
    // The ids the toolkit hands out are new for every window made.
    text << std::string(static_cast<size_t>(depth), ' ') << wxString(window->GetClassInfo()->GetClassName()).utf8_string()
         << " " << std::max(window->GetId(), -1) << " " << window->IsShown() << window->IsEnabled() << " " << window->GetRect().x << ","
         << window->GetRect().y << "," << window->GetRect().width << "," << window->GetRect().height << " \""
         << window->GetLabel().utf8_string() << "\"\n";
    for (wxWindow* child : window->GetChildren()) describe(child, depth + 1);
  };
  for (wxWindow* window : wxTopLevelWindows) describe(window, 0);
  const CToolTable& tools = TheToolTable();
  text << "tools " << tools.GetFlags() << " " << tools.GetLastDurationTool();
  for (int id = cmd::kTools.first; id <= cmd::kTools.last; ++id) {
    text << " " << tools.IsChecked(id) << tools.IsEnabled(id);
  }
  for (int value = CToolTable::kMultiRestCount; value <= CToolTable::kGroupValue; ++value) {
    text << " " << tools.GetCustomValue(static_cast<CToolTable::ECustomValue>(value));
  }
  text << "\n";
  return text.str();
}

// The program and its documents as text (ProgramStateText), with each
// score document's score, options, undo history and window.
inline std::string StateText(const CProgramPlace& place) {
  std::ostringstream text;
  text << ProgramStateText(place);
  for (wxDocument* document : wxGetApp().GetDocManager()->GetDocumentsVector()) {
    text << "document " << document->GetFilename().utf8_string() << " " << document->IsModified() << "\n";
    auto* score = dynamic_cast<CScoreDocument*>(document);
    if (!score) continue;
    CZidWriter writer;
    score->GetDoc().GetScore()->WriteZid(writer);
    score->GetDoc().GetProperties()->WritePropertySets(writer);
    const std::vector<uint8_t> bytes = writer.GetBytes();
    text << "score " << std::hash<std::string>()(std::string(bytes.begin(), bytes.end())) << "\n";
    std::vector<std::string> undo;
    std::vector<std::string> redo;
    score->GetDoc().GetUndoHistory().FillList(undo, cmd::kUndo);
    score->GetDoc().GetUndoHistory().FillList(redo, cmd::kRedo);
    text << "undo " << undo.size() << " redo " << redo.size() << "\n";
    if (auto* view = dynamic_cast<CVarentolio4View*>(score->GetFirstView())) {
      text << "maximised " << view->GetScoreFrame()->IsMaximized() << "\n";
    }
  }
  return text.str();
}

// A program that a case left as it found it, kept running for the next case
// of the same suite: a start costs the sanitized test program one to three
// CPU-seconds.
struct TKeptProgram {
  std::shared_ptr<CProgramPlace> place;
  std::string suite;
  // The file open in it (none: empty) and its bytes when opened, whether
  // its window was maximised, and the state of the program and its
  // document as the fresh start left them.
  std::string path;
  std::string fileBytes;
  bool maximise = false;
  std::string state;
  // The settings file as the start left it.
  std::string settingsFile;
};

inline std::optional<TKeptProgram>& KeptProgram() {
  static std::optional<TKeptProgram> kept;
  return kept;
}

// Ends a kept program: when its suite is over, or when a case of another
// suite starts.
inline void StopKeptProgram() {
  if (!KeptProgram()) return;
  wxGetApp().ExitInstance();
  Settle();
  KeptProgram().reset();
}

inline std::string CurrentSuiteName() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return info ? info->test_suite_name() : std::string();
}

// Whether a case of the running suite after the current one runs in this
// process (its filter and shard).
inline bool LaterCaseOfSuiteRuns() {
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  const ::testing::TestSuite* suite = unit.current_test_suite();
  const ::testing::TestInfo* current = unit.current_test_info();
  if (!suite || !current) return false;
  bool after = false;
  for (int i = 0; i < suite->total_test_count(); ++i) {
    const ::testing::TestInfo* info = suite->GetTestInfo(i);
    if (after && info->should_run()) return true;
    if (info == current) after = true;
  }
  return false;
}

class RunningAppTest : public ::testing::Test {
 protected:
  RunningAppTest() {
    std::optional<TKeptProgram>& kept = KeptProgram();
    if (kept && kept->suite == CurrentSuiteName()) {
      m_place = kept->place;
      m_running = std::move(*kept);
      kept.reset();
      m_started = true;
      m_tookOver = true;
    } else {
      StopKeptProgram();
      m_place = std::make_shared<CProgramPlace>();
      for (const char* part : {"fonts", "menus", "samples", "cursors", "rcdata", "bitmaps", "sounds"}) {
        ProvideResource(part);
      }
      // The quick reference question and the task window come up only where
      // a test wants them.
      PresetSettingBool(kQuickReferenceSetting, false);
      PresetSettings([](CVarentolio4App& settings) {
        settings.DeclareOptions();
        ASSERT_TRUE(settings.SetPropBool(kTaskWindowOption, false));
        // Nor does the playback console open with every score.
        ASSERT_TRUE(settings.SetPropBool(kShowConsoleOption, false));
      });
    }
    // Play starts only on an output that opens: the built-in player plays
    // into a WAV file, which every machine can open, whatever sound system
    // it has. A test that listens to a sound system sets its own.
    const std::string played = Folder("tmp") + "/played.wav";
    SetNativeSoundsOutput({[played] { return std::make_unique<CWavFileWaveOutput>(played); }, nullptr, ""});
    wxEvtHandler::AddFilter(&m_posted);
    m_dialogs.Register();
  }
  ~RunningAppTest() override {
    KeepForNextCase();
    Stop();
    SetNativeSoundsOutput({});
    m_dialogs.Unregister();
    wxEvtHandler::RemoveFilter(&m_posted);
  }

  static constexpr int32_t kQuickReferenceSetting = 82;
  static constexpr int32_t kTaskWindowOption = 67;
  static constexpr int32_t kShowConsoleOption = 83;

  static CVarentolioApp& App() { return wxGetApp(); }

  // Keeps a setting in the settings file, as an earlier run would have.
  static void PresetSettingBool(int32_t id, bool value) {
    PresetSettings([&](CVarentolio4App& settings) { ASSERT_TRUE(settings.SetSettingBool(id, value)); });
  }
  static void PresetSettingString(int32_t id, const std::string& value) {
    PresetSettings([&](CVarentolio4App& settings) { ASSERT_TRUE(settings.SetSettingString(id, value)); });
  }
  template <typename Change>
  static void PresetSettings(Change change) {
    CRegistryFile registry(GetRegistryFilePath(kCompanyName, kApplicationName));
    CVarentolio4App settings(&registry);
    settings.DeclareSettings();
    change(settings);
  }

  std::string Folder(const std::string& name) const { return m_place->Folder(name); }
  std::filesystem::path ProgramFolder() const { return m_place->Root() / "program"; }
  // The program's resource folder of that name, linked into the program
  // folder.
  void ProvideResource(const std::string& part) {
    std::filesystem::create_directories(ProgramFolder() / "resources");
    std::filesystem::create_directory_symlink(std::filesystem::path(TEST_RESOURCE_DIR) / part,
                                              ProgramFolder() / "resources" / part);
  }
  void WithdrawResource(const std::string& part) { std::filesystem::remove(ProgramFolder() / "resources" / part); }
  std::string SampleScore() const { return std::string(TEST_RESOURCE_DIR) + "/samples/Chorale.zid"; }

  // Runs start-up, then lets the posted commands and the window's first
  // paint happen.
  bool Start(const std::string& commandLine) {
    // A program taken over from the case before ends first: this case
    // wants a start of its own.
    if (m_tookOver) {
      Stop();
      m_tookOver = false;
    }
    m_started = true;
    const bool started = App().InitInstance(commandLine);
    Settle();
    return started;
  }
  // Starts the program with the file open (none for an empty path), its
  // score window maximised when asked, as Start does. A later case of the
  // suite that starts the same way takes over the program instead, when
  // the case before left it as its start had made it (with the file open
  // afresh): for the fixtures whose cases try what the running program
  // does, not its start-up.
  bool StartShared(const std::string& path, bool maximise = false) {
    const std::string bytes = path.empty() ? std::string() : ProgramFileBytes(path);
    const bool takeOver = m_tookOver && m_running->path == path && m_running->fileBytes == bytes &&
                          m_running->maximise == maximise;
    if (takeOver) {
      m_tookOver = false;
      return true;
    }
    // Start ends a program taken over with another file.
    const bool started = Start(path);
    if (!started) return false;
    if (maximise) MaximiseScoreWindow();
    // A start that asked or posted something is not what a case that takes
    // the program over would see: none does.
    if (!m_dialogs.shown.empty() || !m_posted.posted.empty()) {
      if (const char* diff = std::getenv("VARENTOLIO_TEST_KEPT_DIFF")) {
        std::ofstream(diff, std::ios::app) << "=== " << CurrentSuiteName() << ": the start asked "
                                           << m_dialogs.shown.size() << " and posted " << m_posted.posted.size()
                                           << "\n";
      }
      return true;
    }
    m_running = TKeptProgram{m_place,   CurrentSuiteName(), path, bytes, maximise, StateText(*m_place),
                             ProgramFileBytes(App().GetSettingsApp()->GetRegistry()->GetPath().string())};
    return true;
  }

  void Stop() {
    if (!m_started) return;
    App().ExitInstance();
    Settle();
    m_started = false;
    m_running.reset();
  }

  // Runs act inside the first dialog of that class that open brings up,
  // lets what it set off be handled and cancels the dialog when it is
  // still modal; false when none came. Other dialogs are recorded and
  // answered.
  template <typename Dialog>
  bool DriveDialog(const std::function<void()>& open, const std::function<void(Dialog&)>& act) {
    bool acted = false;
    // A file dialog passes the hook twice on its way to the screen: it is
    // driven once.
    wxDialog* taken = nullptr;
    m_dialogs.drive = [&](wxDialog* shown) {
      if (shown == taken) return true;
      auto* dialog = dynamic_cast<Dialog*>(shown);
      if (!dialog || acted || taken) return false;
      taken = shown;
      dialog->CallAfter([&acted, dialog, &act] {
        WaitShown(*dialog);
        act(*dialog);
        acted = true;
        Settle();
        if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
      });
      return true;
    };
    open();
    m_dialogs.drive = nullptr;
    return acted;
  }

  std::vector<std::string> MessagesShown() const {
    std::vector<std::string> messages;
    for (const TShownDialog& dialog : m_dialogs.shown) messages.push_back(dialog.message);
    return messages;
  }

  // After a case that passed, when a later case of the suite runs here:
  // the documents are closed without questions and the file opened again;
  // when the program then is as its fresh start left it, it is kept for
  // that case, else it ends as usual. What a case leaves behind thus never
  // reaches the next one.
  void KeepForNextCase() {
    if (!m_started || !m_running || HasFailure() || !LaterCaseOfSuiteRuns()) return;
    const size_t asked = m_dialogs.shown.size();
    for (wxDocument* document : App().GetDocManager()->GetDocumentsVector()) document->Modify(false);
    if (!App().GetDocManager()->CloseDocuments(true)) return;
    Settle();
    if (!m_running->path.empty()) {
      if (!App().OpenDocumentFile(m_running->path)) return;
      Settle();
      if (m_running->maximise) MaximiseScoreWindow();
    }
    if (m_dialogs.shown.size() != asked) return;
    std::string state = StateText(*m_place);
    if (state != m_running->state) {
      // Settings the case or the opening changed (an opening counts itself)
      // go back to those of the start, in the file and in the program.
      CVarentolio4App& settings = *App().GetSettingsApp();
      const std::filesystem::path file = settings.GetRegistry()->GetPath();
      std::ofstream(file, std::ios::binary | std::ios::trunc) << m_running->settingsFile;
      (void)settings.GetRegistry()->Reload();  // a file that cannot be read shows in the state below
      settings.ReloadFromRegistry();
      state = StateText(*m_place);
    }
    if (state != m_running->state) {
      // VARENTOLIO_TEST_KEPT_DIFF=FILE: what kept a program from the next
      // case, the state of its start and the state it was left in.
      if (const char* diff = std::getenv("VARENTOLIO_TEST_KEPT_DIFF")) {
        std::ofstream(diff, std::ios::app) << "=== " << CurrentSuiteName() << "\n--- fresh\n"
                                           << m_running->state << "--- again\n"
                                           << state;
      }
      return;
    }
    KeptProgram() = std::move(*m_running);
    m_running.reset();
    m_started = false;
  }

  // The place the program runs in; shared with the kept program.
  std::shared_ptr<CProgramPlace> m_place;
  // The running program as a fresh start left it, when a later case may
  // take it over: the one this case took over from the case before, or the
  // one it started.
  std::optional<TKeptProgram> m_running;
  // Whether this case took over the program of the case before.
  bool m_tookOver = false;
  CDialogRecorder m_dialogs;
  CPostedRecorder m_posted;
  // Start-up's about box would wait for the user: a test that wants it
  // installs a runner of its own.
  CHookInstaller<TAboutBoxRunner> m_aboutBox{StartupAboutBoxHook(), [](wxWindow*) {}};

  bool m_started = false;

 private:
  static std::string ProgramFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The one document's score window maximised, as the user leaves it.
  static void MaximiseScoreWindow() {
    const wxDocVector documents = wxGetApp().GetDocManager()->GetDocumentsVector();
    if (documents.size() != 1) return;
    if (auto* view = dynamic_cast<CVarentolio4View*>(documents[0]->GetFirstView())) {
      view->GetScoreFrame()->Maximize();
      Settle();
    }
  }
};
