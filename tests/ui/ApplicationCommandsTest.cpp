// The application's commands as the user gives them to the main window: new
// documents of each kind, the last document, the scan choices, the MIDI
// display modes, the help files and web pages, the printer set-up, and the
// small shared dialogs (colour chooser, manual download, preset hint).

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/docview.h>
#include <wx/menu.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/application/CustomColorTable.h"
#include "app/application/StartupPlan.h"
#include "app/application/Varentolio4App.h"
#include "app/ui/ApplicationCommands.h"
#include "app/ui/DocTemplates.h"
#include "app/ui/HelpCommands.h"
#include "app/ui/MidiView.h"
#include "app/ui/QuickReferencePrompt.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/dialogs/DownloadManualDlg.h"
#include "app/ui/dialogs/RVColorDlg.h"
#include "app/ui/dialogs/SelectPresetsDlg.h"
#include "app/ui/preferences/DialogPropertiesManager.h"
#include "app/ui/preferences/PreferenceCommands.h"
#include "editing/undo/CommandIds.h"
#include "platform/paths/Paths.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/ProgramMessages.h"
#include "support/RecordingOpener.h"
#include "support/RunningApp.h"
#include "support/TrackViewForTest.h"
#include "support/WindowActions.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// These numbers are handed straight to the settings accessors, and each goes with one value type
// in the tests below: 208 is read and written as a dword, 1282 and 1283 as ints, 265 as a string
// and 546 as a bool, while 83 is set through SetPropBool.
constexpr int32_t kScanFlagsForTest = 208;
constexpr int32_t kTimeDisplayForTest = 1282;
constexpr int32_t kVelocityDisplayForTest = 1283;
constexpr int32_t kLastDocumentForTest = 265;
constexpr int32_t kPresetHintForTest = 546;
constexpr int32_t kPlaybackConsoleForTest = 83;
// A colour option of the options dialog, pink (255, 170, 255) by default.
constexpr int kErrorColourItemForTest = 1553;

// Counts the updates its document sends it.
class CCountingViewForCommands : public wxView {
 public:
  // wxView declares OnDraw pure virtual, so the class needs this empty body before a test can
  // create one.
  void OnDraw(wxDC* dc) override { (void)dc; }
  // The document's UpdateAllViews ends up here once for each view. Hinted updates are counted in
  // both fields, so withHint is at most updates.
  void OnUpdate(wxView* sender, wxObject* hint) override {
    (void)sender;
    ++updates;
    if (hint) ++withHint;
  }
  int updates = 0;
  int withHint = 0;
};

// The state of a menu item at one moment. A label that is not in the menu leaves found false,
// which keeps a missing item apart from one that is merely disabled.
struct TMenuState {
  bool found = false;
  bool enabled = false;
  bool checked = false;
};

class ApplicationCommandsTest : public RunningAppTest {
 protected:
  // Frame and Settings dereference their pointers unchecked, so a test calls Start before it uses
  // either of them.
  CMainFrame& Frame() { return *App().GetMainFrame(); }
  CVarentolio4App& Settings() { return *App().GetSettingsApp(); }
  size_t OpenCount() { return App().GetDocManager()->GetDocumentsVector().size(); }
  // wxDocManager appends new documents to its list, so the last entry is the newest one. The
  // result is null when nothing is open, and also when the newest document is of another class.
  CScoreDocument* LastDocument() {
    const wxDocVector documents = App().GetDocManager()->GetDocumentsVector();
    return documents.empty() ? nullptr : dynamic_cast<CScoreDocument*>(documents.back());
  }
  // Settle follows the post so that the command has been handled by the time the caller checks its
  // effects.
  void Command(int command) {
    PostCommand(&Frame(), command);
    Settle();
  }
  // The item as the menu shows it when the user opens it.
  TMenuState MenuItem(const char* menu, const char* label) {
    TMenuState state;
    wxMenuBar* bar = Frame().GetMenuBar();
    const int index = bar ? bar->FindMenu(menu) : wxNOT_FOUND;
    if (index == wxNOT_FOUND) return state;
    // Enabled and checked states come from update events that wxWidgets normally sends when a menu
    // opens. No menu opens here, so they are requested by hand; without this the item would show
    // the state of some earlier moment.
    bar->GetMenu(static_cast<size_t>(index))->UpdateUI(&Frame());
    wxMenuItem* item = bar->FindItem(bar->FindMenuItem(menu, label));
    if (!item) return state;
    state.found = true;
    state.enabled = item->IsEnabled();
    // IsCheckable is asked first because wxWidgets may assert when IsChecked is called on a plain
    // item. Such an item counts as unchecked.
    state.checked = item->IsCheckable() && item->IsChecked();
    return state;
  }
  // Runs act inside the first dialog of the class that command brings up;
  // false when none came.
  template <typename Dialog>
  bool DriveCommand(const std::function<void()>& open, const std::function<void(Dialog&)>& act) {
    return DriveDialog<Dialog>(open, act);
  }
};

}  // namespace

// Each row of the table runs one command and compares the dialogs, the number of open documents
// and the kind of the new document. The later part covers the last document and the options
// dialog.
TEST_F(ApplicationCommandsTest, NewDocumentCommandsMakeWhatTheirRequestBitsAsk) {
  ASSERT_TRUE(Start(""));
  // The constructor registers the template with the document manager. It is invisible so that it
  // does not become a choice of its own when wxWidgets picks a template for the user.
  wxDocTemplate trackTemplate(App().GetDocManager(), "Track", "*.trk", "", "trk", "Track", "Track",
                              CLASSINFO(CScoreDocument), CLASSINFO(CTrackViewForTest),
                              wxTEMPLATE_INVISIBLE);
  App().SetMidiViewTemplate(CMidiView::kPerTrack, &trackTemplate);
  std::vector<wxDocTemplate*> recognitions;
  // The hook stands in for the recognition run, and the template it records shows what kind of
  // document the command had prepared by then.
  CHookInstaller recognise(CScoreDocument::RecognitionRunnerHook(), [&](CScoreDocument& document) {
    recognitions.push_back(document.GetDocumentTemplate());
    return 0;  // cancelled: no document stays
  });
  // What one command should cause: added is one more open document, dialogs holds the titles shown
  // in order, and recognitions counts the calls of the hook above. The score, midiTemplate and
  // recordTarget fields are checked only when added is true.
  struct TCase {
    int command;
    bool added;
    bool score;
    bool midiTemplate;
    bool recordTarget;
    std::vector<std::string> dialogs;
    size_t recognitions;
  };
  // MIDI input should give the same kind of document as a new MIDI document, and differ from it
  // only in having a record target.
  const TCase cases[] = {
      {cmd::kNew, true, true, false, false, {"New Varentolio Document"}, 0},
      {cmd::kNewMidi, true, false, true, false, {}, 0},
      {cmd::kMidiInput, true, false, true, true, {}, 0},
      {static_cast<int>(cmd::kRecognition), false, false, false, false, {}, 1},
  };
  for (const TCase& c : cases) {
    m_dialogs.shown.clear();
    recognitions.clear();
    // Documents of earlier rows stay open, so the count is taken afresh for each row instead of
    // being compared with a fixed number.
    const size_t before = OpenCount();
    Command(c.command);
    std::vector<std::string> titles;
    for (const TShownDialog& shown : m_dialogs.shown) titles.push_back(shown.title);
    EXPECT_EQ(titles, c.dialogs) << c.command;
    ASSERT_EQ(OpenCount(), before + (c.added ? 1 : 0)) << c.command;
    // Bits 0, 17 and 18 (0x60001) must be clear again after each command, the cancelled
    // recognition included. The flags outlive the command, so a bit left set would still be there
    // when the next one runs.
    EXPECT_EQ(Settings().m_nDocRequestFlags & 0x60001u, 0u) << c.command;
    ASSERT_EQ(recognitions.size(), c.recognitions) << c.command;
    if (c.recognitions) {
      EXPECT_EQ(recognitions[0], static_cast<wxDocTemplate*>(App().m_pZidTemplate));
    }
    // A row that adds nothing has to stop here, since LastDocument would return the document of an
    // earlier row.
    if (!c.added) continue;
    CScoreDocument* document = LastDocument();
    ASSERT_NE(document, nullptr) << c.command;
    // HasScore separates the two kinds of document. GetMidi does not, as a score document is
    // expected to have MIDI data too.
    EXPECT_EQ(document->HasScore(), c.score) << c.command;
    EXPECT_NE(document->GetMidi(), nullptr) << c.command;
    EXPECT_EQ(document->GetDocumentTemplate(),
              c.midiTemplate ? static_cast<wxDocTemplate*>(App().m_pMidiTemplate)
                             : static_cast<wxDocTemplate*>(App().m_pZidTemplate))
        << c.command;
    EXPECT_EQ(document->HasRecordTarget(), c.recordTarget) << c.command;
  }
  // trackTemplate is a local of this test, so the application must not keep a pointer to it. The
  // document manager drops it as well before the rest of the test opens files.
  App().SetMidiViewTemplate(CMidiView::kPerTrack, nullptr);
  trackTemplate.GetDocumentManager()->DisassociateTemplate(&trackTemplate);

  // The task window's Recent score: the document of setting 265, when there is one.
  const std::string last = Folder("files") + "/Last.zid";
  fs::copy_file(SampleScore(), last);
  ASSERT_TRUE(Settings().SetSettingString(kLastDocumentForTest, ""));
  // One count serves both commands: the first must leave it as it is, and the second must raise it
  // by exactly one.
  size_t before = OpenCount();
  Command(cmd::kOpenLastDocument);
  EXPECT_EQ(OpenCount(), before);
  ASSERT_TRUE(Settings().SetSettingString(kLastDocumentForTest, last));
  Command(cmd::kOpenLastDocument);
  ASSERT_EQ(OpenCount(), before + 1);
  EXPECT_EQ(LastDocument()->GetFilename().utf8_string(), last);

  // The options dialog.
  EXPECT_TRUE(DriveCommand<CDialogPropertiesManager>([&] { Command(cmd::kProgramPreferences); },
                                                     [](CDialogPropertiesManager&) {}));
}

// Acquire and Select Scanner depend on kRequestScanEnabled, while the two interface choices must
// stay usable and keep switching without it.
TEST_F(ApplicationCommandsTest, WithoutAScannerLibraryOnlyTheInterfaceChoicesAreEnabled) {
  ASSERT_TRUE(Start(""));
  // As start-up leaves it when the scanner library cannot be loaded.
  Settings().m_nDocRequestFlags &= ~CVarentolio4App::kRequestScanEnabled;
  ASSERT_TRUE(Settings().SetSettingDword(kScanFlagsForTest, 0x196));
  struct TCase {
    int command;  // 0: none
    uint32_t flags;
    bool programChecked;
  };
  // The two interfaces differ in bit 3 alone: 0x196 with 0x8 set is 0x19E, and clearing it gives
  // 0x196 again. The scanner command comes twice to show that it sets the bit and does not toggle
  // it.
  const TCase cases[] = {
      {0, 0x196, true},
      {cmd::kScannerScanInterface, 0x19E, false},
      {cmd::kScannerScanInterface, 0x19E, false},
      {cmd::kProgramScanInterface, 0x196, true},
  };
  for (const TCase& c : cases) {
    if (c.command) Command(c.command);
    EXPECT_EQ(Settings().GetSettingDword(kScanFlagsForTest), c.flags) << c.command;
    const TMenuState acquire = MenuItem("File", "Acquire...");
    const TMenuState source = MenuItem("File", "Select Scanner...");
    const TMenuState program = MenuItem("File", "Varentolio's Interface");
    const TMenuState scanner = MenuItem("File", "Your Scanner's Interface");
    ASSERT_TRUE(acquire.found && source.found && program.found && scanner.found);
    EXPECT_FALSE(acquire.enabled);
    EXPECT_FALSE(source.enabled);
    EXPECT_TRUE(program.enabled);
    EXPECT_TRUE(scanner.enabled);
    // The two items act as a pair, so in each row exactly one of them carries the check mark.
    EXPECT_EQ(program.checked, c.programChecked) << c.command;
    EXPECT_EQ(scanner.checked, !c.programChecked) << c.command;
  }
  // Setting the bit is enough to enable both items at the next menu update, without a new start.
  Settings().m_nDocRequestFlags |= CVarentolio4App::kRequestScanEnabled;
  EXPECT_TRUE(MenuItem("File", "Acquire...").enabled);
  EXPECT_TRUE(MenuItem("File", "Select Scanner...").enabled);
}

// The sample score and a new MIDI document are open together, which shows that a mode change
// reaches the views of both documents and not just the active one.
TEST_F(ApplicationCommandsTest, ADisplayModeChangeRedrawsEveryViewOnceAndTheActiveModeNothing) {
  ASSERT_TRUE(Start(SampleScore()));
  Command(cmd::kNewMidi);
  ASSERT_EQ(OpenCount(), 2u);
  std::vector<CCountingViewForCommands*> views;
  for (wxDocument* document : App().GetDocManager()->GetDocumentsVector()) {
    views.push_back(new CCountingViewForCommands);  // the document deletes it with its views
    // SetDocument also adds the view to the document's own list, and that is how the document's
    // updates find it.
    views.back()->SetDocument(document);
  }
  // The table counts on these starting values. With others, the first row would already be a
  // change and each later count would be off.
  ASSERT_EQ(Settings().GetSettingInt(kTimeDisplayForTest), 0);
  ASSERT_EQ(Settings().GetSettingInt(kVelocityDisplayForTest), 1);
  struct TCase {
    int command;
    int32_t time;
    int32_t velocity;
    int updates;  // of each view, counted from the start
    const char* checked[2];
  };
  // The update counts add up from row to row. Ticks moves the time from 0 to 1 and gives 1;
  // repeating it, or choosing the number display that is already on, leaves 1; percent gives 2,
  // and going back to measures gives 3.
  const TCase cases[] = {
      {cmd::kTimeAsBarBeatTick, 0, 1, 0, {"Time as Measure, Beat and Tick", "Velocity as Number (0-127)"}},
      {cmd::kTimeAsTicks, 1, 1, 1, {"Time as Ticks", "Velocity as Number (0-127)"}},
      {cmd::kTimeAsTicks, 1, 1, 1, {"Time as Ticks", "Velocity as Number (0-127)"}},
      {cmd::kVelocityAsNumber, 1, 1, 1, {"Time as Ticks", "Velocity as Number (0-127)"}},
      {cmd::kVelocityAsPercent, 1, 0, 2, {"Time as Ticks", "Velocity as Percent"}},
      {cmd::kTimeAsBarBeatTick, 0, 0, 3, {"Time as Measure, Beat and Tick", "Velocity as Percent"}},
  };
  const char* items[] = {"Time as Measure, Beat and Tick", "Time as Ticks", "Velocity as Number (0-127)",
                         "Velocity as Percent"};
  for (const TCase& c : cases) {
    Command(c.command);
    EXPECT_EQ(Settings().GetSettingInt(kTimeDisplayForTest), c.time) << c.command;
    EXPECT_EQ(Settings().GetSettingInt(kVelocityDisplayForTest), c.velocity) << c.command;
    for (const CCountingViewForCommands* view : views) {
      EXPECT_EQ(view->updates, c.updates) << c.command;
      // The mode change is expected to come without a hint, so a view cannot take it for an update
      // of just one part.
      EXPECT_EQ(view->withHint, 0) << c.command;
    }
    for (const char* item : items) {
      const TMenuState state = MenuItem("MIDI", item);
      ASSERT_TRUE(state.found) << item;
      EXPECT_TRUE(state.enabled) << item;
      // The item is turned into a std::string so that the texts are compared; two plain char
      // pointers would compare addresses. All four items are looked at in each row, so a mark left
      // on the former mode fails too.
      const bool checked = std::string(item) == c.checked[0] || std::string(item) == c.checked[1];
      EXPECT_EQ(state.checked, checked) << c.command << " " << item;
    }
  }
}

// The opener's record grows over the whole test, so expected is extended step by step and each
// Wait compares everything handed over so far. An extra, missing or misplaced call shows up at the
// next comparison.
TEST_F(ApplicationCommandsTest, HelpFilesOpenFromTheProgramFolderAndWebPagesGoToTheOpenerWhole) {
  ASSERT_TRUE(Start(""));
  RecordingOpener opener(Folder("opener"));
  // A program folder whose own name holds number signs and spaces.
  const std::string folder = Folder("Music #1 & #2");
  // A number sign would start a fragment if the path were treated as a web address, and a space
  // would split it in an unquoted command line. The path has to arrive unchanged.
  SetProgramFolder(folder);

  // Neither file there: the manual says where it belongs, the guide nothing.
  Command(cmd::kUserManual);
  ASSERT_EQ(m_dialogs.shown.size(), 1u);
  EXPECT_EQ(m_dialogs.shown[0].message,
            "Manual not found in " + folder +
                " directory.\nReturn to Help > Varentolio Manual (PDF) and select 'Download Using Varentolio Qz4' "
                "and follow installation directions.");
  m_dialogs.shown.clear();
  Command(cmd::kQuickReferenceGuidePdf);
  EXPECT_TRUE(m_dialogs.shown.empty());
  Command(cmd::kHomePage);
  // The home page is the first entry in the record, which also shows that neither missing file was
  // passed to the opener.
  EXPECT_EQ(opener.Wait(1), "https://www.varentolio.example/\nEND\n");

  // The program's own files, as the build puts them beside the program.
  const fs::path manuals = fs::path(TEST_RESOURCE_DIR) / "manuals";
  fs::copy_file(manuals / "Using_Varentolio_Qz4.pdf", fs::path(folder) / "Using_Varentolio_Qz4.pdf");
  fs::copy_file(manuals / "Varentolio_Quick_Reference_Guide.pdf",
                fs::path(folder) / "Varentolio_Quick_Reference_Guide.pdf");
  Command(cmd::kUserManual);
  std::string expected = "https://www.varentolio.example/\nEND\n" + folder + "/Using_Varentolio_Qz4.pdf\nEND\n";
  EXPECT_EQ(opener.Wait(2), expected);
  Command(cmd::kQuickReferenceGuidePdf);
  expected += folder + "/Varentolio_Quick_Reference_Guide.pdf\nEND\n";
  EXPECT_EQ(opener.Wait(3), expected);
  EXPECT_TRUE(m_dialogs.shown.empty());
  // Yes to the start's question about the guide opens it the same way.
  ASSERT_TRUE(Settings().SetSettingBool(kQuickReferenceSetting, true));
  // The answer is queued before the call, because the question is asked and answered while
  // OfferQuickReference runs.
  m_dialogs.answers = {wxID_YES};
  OfferQuickReference(Settings(), &Frame());
  Settle();
  ASSERT_EQ(m_dialogs.shown.size(), 1u);
  expected += folder + "/Varentolio_Quick_Reference_Guide.pdf\nEND\n";
  EXPECT_EQ(opener.Wait(4), expected);

  // Each web command hands its address over as one argument.
  const struct {
    int command;
    long address;
  } pages[] = {{cmd::kQuickReferenceGuideOnTheWeb, 64216}, {cmd::kManualOnTheWeb, 1178}, {cmd::kCheckForUpdates, 63042},
               {cmd::kOnlineStore, 63026},          {cmd::kPurchase, 1219}};
  // Four calls are on record by now: the home page, the manual, and the guide twice, once by its
  // command and once through the question.
  int calls = 4;
  for (const auto& page : pages) {
    const std::string address = LoadString(page.address);
    // The expected text below comes from the same string table as the command's address, so a
    // wrong entry would match itself. This check is independent of that: rfind with position 0
    // succeeds only when the address starts with the prefix.
    EXPECT_EQ(address.rfind("https://www.varentolio.example/", 0), 0u) << page.address;
    Command(page.command);
    expected += address + "\nEND\n";
    EXPECT_EQ(opener.Wait(++calls), expected) << page.command;
  }
  // The doubled ampersand is how a wxWidgets label writes a literal one; a single one would mark
  // the access key.
  for (const char* item : {"Varentolio Manual (PDF)", "Download Using Varentolio Qz4...",
                           "Quick Reference Guide (PDF)", "Varentolio Home Page", "Dealers && Distributors...",
                           "About Varentolio..."}) {
    EXPECT_TRUE(MenuItem("Help", item).found) << item;
  }
}

// Three ways for an item to stay unopened, each with its own message: no program for the file, a
// program that fails, and no xdg-open at all. The messages share the closing advice.
TEST_F(ApplicationCommandsTest, AHelpItemThatNothingShowsTellsWhy) {
  ASSERT_TRUE(Start(""));
  const std::string folder = Folder("program files");
  SetProgramFolder(folder);
  fs::copy_file(fs::path(TEST_RESOURCE_DIR) / "manuals" / "Using_Varentolio_Qz4.pdf",
                fs::path(folder) / "Using_Varentolio_Qz4.pdf");
  const std::string manual = folder + "/Using_Varentolio_Qz4.pdf";
  const std::string advice =
      ".\nInstall a program that shows it (a PDF viewer for the manuals, a web browser for the web pages), or open "
      "it yourself.";
  // The opener's status may arrive after the command has returned, so this waits for the first
  // message and then settles to catch a second one. Returning the whole list makes a repeated
  // message fail the comparison, and clearing it readies the next case.
  const auto toldOnce = [&] {
    PumpUntil([&] { return !m_dialogs.shown.empty(); });
    Settle();
    std::vector<std::string> told;
    for (const TShownDialog& shown : m_dialogs.shown) told.push_back(shown.message);
    m_dialogs.shown.clear();
    return told;
  };
  {
    // The opener finds no program for the file (its status 3), or the
    // program fails.
    RecordingOpener opener(Folder("none"), 3);
    Command(cmd::kUserManual);
    EXPECT_EQ(toldOnce(), std::vector<std::string>{"Nothing opened " + manual + ": no program that shows it is installed" + advice});
  }
  {
    // Status 4 is how xdg-open reports that the action failed. Unlike status 3, it is quoted in
    // the message.
    RecordingOpener opener(Folder("failing"), 4);
    Command(cmd::kHomePage);
    EXPECT_EQ(toldOnce(), std::vector<std::string>{"Nothing opened https://www.varentolio.example/: the program that "
                                                   "shows it failed (xdg-open ended with status 4)" + advice});
  }
  // No opener at all on the path.
  const char* path = std::getenv("PATH");
  // The value is copied because setenv may invalidate the pointer that getenv returned.
  const std::string oldPath = path ? path : "";
  ::setenv("PATH", Folder("empty").c_str(), 1);
  // The search for xdg-open has to take place within this call: the next line restores the path
  // before the message is awaited.
  Command(cmd::kUserManual);
  ::setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(toldOnce(), std::vector<std::string>{"Nothing opened " + manual + ": xdg-open, which hands files and web pages "
                                                 "to the programs that show them, is not installed" + advice});
}

TEST_F(ApplicationCommandsTest, TheDownloadDialogNamesTheProgramFolderAndOpensTheManualsAddress) {
  ASSERT_TRUE(Start(""));
  RecordingOpener opener(Folder("opener"));
  const std::string folder = Folder("Music #1");
  SetProgramFolder(folder);
  EXPECT_EQ(GetManualFolder(), folder);
  std::string text;
  ASSERT_TRUE(DriveCommand<CDownloadManualDlg>([&] { Command(cmd::kDownloadManual); },
                                               [&text](CDownloadManualDlg& dialog) {
                                                 // The text is copied out while the dialog is open,
                                                 // since the checks on it run after the dialog has
                                                 // closed.
                                                 text = dialog.GetText();
                                                 ClickOn(*dialog.FindWindow(wxID_OK));
                                               }));
  // The folder stands in for both number signs, and its own stays as it is.
  size_t inserted = 0;
  std::string rest = text;
  // Removing each copy of the folder also removes the number sign in its name. A number sign still
  // left in rest would therefore be a placeholder that was not filled in.
  for (size_t at = rest.find(folder); at != std::string::npos; at = rest.find(folder)) {
    rest.erase(at, folder.size());
    ++inserted;
  }
  EXPECT_EQ(inserted, 2u) << text;
  EXPECT_EQ(rest.find('#'), std::string::npos) << text;
  EXPECT_EQ(opener.Wait(1), LoadString(1188) + "\nEND\n");
  // Inserted text must not be searched again: the number sign in "/a#b" is part of the folder, and
  // a second pass over it would insert the folder into itself.
  EXPECT_EQ(InsertManualFolder("# and #", "/a#b"), "/a#b and /a#b");
}

TEST_F(ApplicationCommandsTest, AboutDealersAndPrintSetupRunTheirDialogs) {
  ASSERT_TRUE(Start(""));
  std::vector<wxWindow*> aboutParents;
  int dealers = 0;
  // The hooks take the place of the real boxes, so the commands return at once and the test sees
  // only that each was called once, the about box with the main window as its parent.
  CHookInstaller about(AboutBoxHook(), [&](wxWindow* parent) { aboutParents.push_back(parent); });
  CHookInstaller list(DealersListHook(), [&] { ++dealers; });
  Command(cmd::kAbout);
  Command(cmd::kDealers);
  EXPECT_EQ(aboutParents, std::vector<wxWindow*>{&Frame()});
  EXPECT_EQ(dealers, 1);
  m_dialogs.shown.clear();
  Command(cmd::kPrintSetup);
  EXPECT_EQ(m_dialogs.shown.size(), 1u);
  EXPECT_TRUE(MenuItem("File", "Print Setup...").found);
}

// The table outlives the dialogs and is shared by them, so the test resets it before relying on
// entry numbers and again at the end, to leave no colours behind for others.
TEST_F(ApplicationCommandsTest, TheColourChooserSharesOneTableOfCustomColours) {
  ASSERT_TRUE(Start(""));
  ResetCustomColors();
  const TCustomColors start = GetCustomColors();
  {
    // 0xFFF0F0 is already in the table as entry 1 (red F0, green F0, blue FF), so opening the
    // chooser with it must change nothing.
    CRVColorDlg held(0xFFF0F0, 0, &Frame());
    EXPECT_EQ(GetCustomColors(), start);
  }
  {
    // The top byte is no part of the colour.
    CRVColorDlg fresh(0xAA336699, CRVColorDlg::kFullOpen, &Frame());
    // A colour new to the table takes entry 7 as soon as the dialog is constructed, and entry 8
    // stays free. Of 0xAA336699 only 0x336699 is stored.
    EXPECT_EQ(GetCustomColors()[7], 0x336699u);
    EXPECT_EQ(GetCustomColors()[8], kFreeCustomColor);
    // The dialog offers the table, free entries as white.
    EXPECT_EQ(fresh.GetColourData().GetCustomColour(1), wxColour(0xF0, 0xF0, 0xFF));
    // Red is in the lowest byte of the stored number, so 0x336699 reads as red 99, green 66, blue
    // 33.
    EXPECT_EQ(fresh.GetColourData().GetCustomColour(7), wxColour(0x99, 0x66, 0x33));
    EXPECT_EQ(fresh.GetColourData().GetCustomColour(8), *wxWHITE);
    m_dialogs.answers = {wxID_OK};
    EXPECT_EQ(fresh.ShowModal(), wxID_OK);
    EXPECT_EQ(fresh.GetColor(), 0x336699u);
  }
  const TCustomColors after = GetCustomColors();
  // The colour was entered at construction and then confirmed with OK, which must not add it a
  // second time.
  EXPECT_EQ(std::count(after.begin(), after.end(), 0x336699u), 1);

  // The options dialog's colour fields pick through the same chooser.
  ResetCustomColors();
  m_dialogs.shown.clear();
  ASSERT_TRUE(DriveCommand<CDialogPropertiesManager>([&] { Command(cmd::kProgramPreferences); },
                                                     [](CDialogPropertiesManager& dialog) {
                                                       dialog.OnButtonId(kErrorColourItemForTest);
                                                     }));
  EXPECT_EQ(m_dialogs.shown.size(), 1u);
  // The field's pink (255, 170, 255) is FF, AA, FF and so reads the same in either byte order. It
  // lands in entry 7 because the table was reset just before.
  EXPECT_EQ(GetCustomColors()[7], 0xFFAAFFu);
  ResetCustomColors();
}

TEST_F(ApplicationCommandsTest, ThePresetHintStaysOnUntilItsBoxIsTicked) {
  ASSERT_TRUE(Start(""));
  // The window tests start with the console option off; the hint needs it.
  ASSERT_TRUE(Settings().SetPropBool(kPlaybackConsoleForTest, true));
  ASSERT_TRUE(Settings().SetSettingBool(kPresetHintForTest, true));
  // Gives two results: the return value tells whether the dialog came up, and shown whether
  // RunPresetHint returned a value. shown is assigned on each call, so nothing carries over from
  // the one before.
  auto hint = [&](bool tick, bool& shown) {
    return DriveCommand<CSelectPresetsDlg>([&] { shown = RunPresetHint(&Frame(), Settings()).has_value(); },
                                           [tick](CSelectPresetsDlg& dialog) {
                                             EXPECT_EQ(dialog.m_nCheck, 0);
                                             if (!tick) {
                                               ClickOn(*dialog.FindWindow(wxID_OK));
                                               return;
                                             }
                                             ClickOn(*dialog.FindWindow(CSelectPresetsDlg::kIdDontShowAgain));
                                             // Kept at the click: Cancel takes it all the same.
                                             EXPECT_EQ(dialog.m_nCheck, 1);
                                           });
  };
  bool shown = false;
  // Two rounds with a plain OK show that closing the hint does not switch it off by itself.
  for (int document = 0; document < 2; ++document) {
    EXPECT_TRUE(hint(false, shown)) << document;
    EXPECT_TRUE(shown);
    EXPECT_TRUE(Settings().GetSettingBool(kPresetHintForTest)) << document;
  }
  EXPECT_TRUE(hint(true, shown));
  EXPECT_FALSE(Settings().GetSettingBool(kPresetHintForTest));
  // With the setting off no dialog comes, so the tick argument plays no part here.
  EXPECT_FALSE(hint(false, shown));
  EXPECT_FALSE(shown);
  // The hint belongs to playback with the console kept open.
  ASSERT_TRUE(Settings().SetSettingBool(kPresetHintForTest, true));
  // The hint's own setting is on again at this point, so the console option alone must be what
  // holds it back.
  ASSERT_TRUE(Settings().SetPropBool(kPlaybackConsoleForTest, false));
  EXPECT_FALSE(hint(false, shown));
  EXPECT_FALSE(shown);
}
