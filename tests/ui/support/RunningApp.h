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

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/application/Varentolio4App.h"
#include "app/ui/CheckedMessageBox.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ProgressWindow.h"
#include "app/ui/VarentolioApp.h"
#include "app/ui/dialogs/AboutDlg.h"
#include "platform/registry/RegistryFile.h"
#include "platform/registry/RegistryLocation.h"
#include "platform/ui/ProgramMessages.h"
#include "playback/vst/NativeSoundsMidiOut.h"
#include "playback/vst/WavFileWaveOutput.h"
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

class RunningAppTest : public ::testing::Test {
 protected:
  RunningAppTest() {
    SetEnv("XDG_CONFIG_HOME", Folder("config"));
    SetEnv("XDG_DOCUMENTS_DIR", Folder("docs"));
    SetEnv("TMPDIR", Folder("tmp"));
    SetEnv("XDG_STATE_HOME", Folder("state"));
    // Where the running program listens for later starts: this test's own.
    SetEnv("XDG_RUNTIME_DIR", Folder("run"));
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
    // Play starts only on an output that opens: the built-in player plays
    // into a WAV file, which every machine can open, whatever sound system
    // it has. A test that listens to a sound system sets its own.
    const std::string played = Folder("tmp") + "/played.wav";
    SetNativeSoundsOutput({[played] { return std::make_unique<CWavFileWaveOutput>(played); }, nullptr, ""});
    wxEvtHandler::AddFilter(&m_posted);
    m_dialogs.Register();
  }
  ~RunningAppTest() override {
    Stop();
    SetNativeSoundsOutput({});
    m_dialogs.Unregister();
    wxEvtHandler::RemoveFilter(&m_posted);
    for (const auto& [name, value] : m_oldEnv) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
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

  std::string Folder(const std::string& name) const {
    const std::filesystem::path folder = m_folders.Root() / name;
    std::filesystem::create_directories(folder);
    return folder.string();
  }
  std::filesystem::path ProgramFolder() const { return m_folders.Root() / "program"; }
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
    m_started = true;
    const bool started = App().InitInstance(commandLine);
    Settle();
    return started;
  }
  void Stop() {
    if (!m_started) return;
    App().ExitInstance();
    Settle();
    m_started = false;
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

  ScratchUserFolders m_folders;
  CDialogRecorder m_dialogs;
  CPostedRecorder m_posted;
  // Start-up's about box would wait for the user: a test that wants it
  // installs a runner of its own.
  CHookInstaller<TAboutBoxRunner> m_aboutBox{StartupAboutBoxHook(), [](wxWindow*) {}};

 private:
  void SetEnv(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    m_oldEnv[name] = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv(name.c_str(), value.c_str(), 1);
  }

  std::map<std::string, std::optional<std::string>> m_oldEnv;
  bool m_started = false;
};
