// The New Score dialog and the tempo dialog in the running program: the
// tempo's base note, typed numbers, slider and preview; the system kinds,
// the custom numbers and their ranges, page set-up and tempo of a new score;
// the new-part form from the score window; and a new score made from the
// File menu.

#include <cairo.h>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/application/Varentolio4App.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/MidiConsole.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/TrackStrips.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditController.h"
#include "editing/controller/EditHost.h"
#include "editing/undo/CommandIds.h"
#include "formatting/ui/DialogDocumentPageSetup.h"
#include "formatting/ui/NewDizDlg.h"
#include "formatting/ui/TempoCtrl.h"
#include "formatting/ui/TempoDialog.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/ui/ProgramMessages.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"
#include "midi/MidiTrack.h"
#include "support/OpenScoreView.h"
#include "support/ScreenShot.h"

namespace {

// Works the dialogs through their own controls, by simulated clicks and keys or by hand-made
// choice events, and reads the results from the controls, the dialog objects, the program's
// settings and the documents made. Each helper ends its action with Settle, so that the handlers
// have run before anything is checked. The fixtures put the templates in place before the program
// starts, and settings are written before the dialog that reads them is made. DriveDialog takes
// two functions: one opens the dialog and blocks while it is up, the other acts on it meanwhile
// and must close it. Such calls nest where one dialog opens another.
void Click(wxWindow* window) {
  ASSERT_NE(window, nullptr);
  ClickOn(*window);
  Settle();
}

void Type(wxWindow* field, const std::string& text) {
  Click(field);
  wxUIActionSimulator keys;
  // Selecting everything first makes the keys replace the old text; otherwise \"96\" would be
  // added to the \"120\" already there.
  keys.Char('a', wxMOD_CONTROL);
  keys.Text(text.c_str());
  Settle();
}

// A list entry chosen as the toolkit reports a choice.
void Choose(wxWindow* window, int entry) {
  auto* choice = dynamic_cast<wxChoice*>(window);
  ASSERT_NE(choice, nullptr);
  // Setting the selection in code raises no event, so the event below tells the dialog, with the
  // entry's index as its number.
  choice->SetSelection(entry);
  wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
  event.SetInt(entry);
  event.SetEventObject(choice);
  choice->ProcessWindowEvent(event);
  Settle();
}

// The cast is unchecked: the window must exist and be a text control. Entries asks the same of a
// choice.
std::string Text(wxWindow* window) { return static_cast<wxTextCtrl*>(window)->GetValue().utf8_string(); }

std::vector<std::string> Entries(wxWindow* window) {
  auto* choice = static_cast<wxChoice*>(window);
  std::vector<std::string> entries;
  for (unsigned i = 0; i < choice->GetCount(); ++i) entries.push_back(choice->GetString(i).utf8_string());
  return entries;
}

// The columns of the picture that hold dark ink, as a string of '#' and '.'.
std::string InkColumns(const CDeviceContext& picture) {
  std::string columns;
  for (int32_t x = 0; x < picture.GetWidth(); ++x) {
    bool ink = false;
    for (int32_t y = 0; y < picture.GetHeight() && !ink; ++y) {
      const COLORREF c = picture.GetPixel(x, y);
      // A pixel is dark when its three channels add up to less than 384, an average below 128:
      // (200, 100, 50) adds up to 350 and counts, (128, 128, 128) makes exactly 384 and does not.
      // The inner loop stops at the first dark pixel of a column.
      ink = RedOf(c) + GreenOf(c) + BlueOf(c) < 3 * 128;
    }
    // One character a column, so a position in the string is an x in the picture.
    columns += ink ? '#' : '.';
  }
  return columns;
}

}  // namespace

// The tempo dialog needs no running program: its parent is the desktop.
class TempoDialogTest : public RunningAppTest {};

// The kinds of system, and the scores of the templates beside the program.
void ProvideSystemTemplates(const std::filesystem::path& programFolder) {
  std::filesystem::create_directories(programFolder / "resources");
  // These calls throw if the link is already there, so each test needs a program folder without
  // them.
  std::filesystem::create_symlink(std::filesystem::path(TEST_RESOURCE_DIR) / "SysTempl.dat",
                                  programFolder / "resources" / "SysTempl.dat");
  std::filesystem::create_directory_symlink(std::filesystem::path(TEST_RESOURCE_DIR) / "Templates",
                                            programFolder / "Templates");
}

class NewScoreDialogsTest : public RunningAppTest {
 protected:
  void SetUp() override {
    // The templates must be linked before Start, so that the program finds them from its first
    // moment.
    ProvideSystemTemplates(ProgramFolder());
    ASSERT_TRUE(Start(""));
  }
  wxWindow* Frame() { return App().GetMainFrame(); }
  CVarentolio4App& Settings() { return *App().GetSettingsApp(); }
  void SetCustomNumbers(std::vector<int32_t> values) {
    // The settings' ids in the order of the dialog's fields, which is not their numeric order:
    // staves per system (225), systems (226), measures (230), staff spacing (227), system spacing
    // (228), and a last one (229). No more than six values may be passed, as the loop indexes this
    // array by them.
    const int32_t ids[] = {225, 226, 230, 227, 228, 229};
    for (size_t i = 0; i < values.size(); ++i) ASSERT_TRUE(Settings().SetSettingInt(ids[i], values[i]));
  }
  static std::vector<std::string> Numbers(CNewDizDlg& shown) {
    std::vector<std::string> numbers;
    // Follows kFieldIds, the same order in which SetCustomNumbers takes its values, so the two
    // lists can be compared directly.
    for (int id : CNewDizDlg::kFieldIds) numbers.push_back(Text(shown.FindWindow(id)));
    return numbers;
  }
};

class NewPartDialogTest : public OpenScoreViewTest {
 protected:
  void SetUp() override {
    ProvideSystemTemplates(ProgramFolder());
    // Opens a score with its view, since a part can be inserted only into a score that is there.
    OpenSample(false);
  }
  wxWindow* Frame() { return App().GetMainFrame(); }
};

TEST_F(TempoDialogTest, TheTempoKeepsItsSpeedAcrossBaseNotesAndThePreviewShowsTheMark) {
  CTempoDialog dialog(nullptr);
  // ShowModal returns only after the second function has clicked OK, so its result is checked last
  // although it is written first.
  EXPECT_TRUE(DriveDialog<CTempoDialog>([&] { EXPECT_EQ(dialog.ShowModal(), wxID_OK); }, [&](CTempoDialog& shown) {
    wxWindow* value = shown.FindWindow(CTempoDialog::kIdValue);
    wxWindow* base = shown.FindWindow(CTempoDialog::kIdBaseNote);
    EXPECT_EQ(Text(value), "120");
    EXPECT_EQ(static_cast<wxChoice*>(base)->GetSelection(), 1);
    // The slider moves in steps of ten beats: 120 stands at 12.
    EXPECT_EQ(static_cast<wxSlider*>(shown.FindWindow(CTempoDialog::kIdSlider))->GetValue(), 12);
    EXPECT_FALSE(shown.FindWindow(CTempoDialog::kIdVisible)->IsShown());

    // The preview: the quarter's glyph at the left, then " = 120".
    const auto quarter = shown.GetPreview().RenderPicture();
    ASSERT_NE(quarter, nullptr);
    std::filesystem::create_directories(UI_SCREENSHOT_DIR);
    const std::string png = std::string(UI_SCREENSHOT_DIR) + "/tempo-preview.png";
    ASSERT_EQ(cairo_surface_write_to_png(quarter->GetImageSurface(), png.c_str()), CAIRO_STATUS_SUCCESS);
    const std::string ink = InkColumns(*quarter);
    const size_t glyph = ink.find('#');
    ASSERT_NE(glyph, std::string::npos) << ink;
    // Bounds where the glyph starts: a little in from the left edge, neither cut off by it nor
    // drifting towards the middle.
    EXPECT_GE(glyph, 6u) << ink;
    EXPECT_LE(glyph, 14u) << ink;
    // The first empty column after the glyph ends it, and the next ink starts the text. If there
    // is no gap, both searches give npos and the assertion below stops the test.
    const size_t gap = ink.find('.', glyph);
    const size_t text = ink.find('#', gap);
    ASSERT_NE(text, std::string::npos) << ink;
    // "=", "1", "2", "0": at least four more runs of ink.
    int runs = 0;
    // A run starts where '#' follows '.', and the one at text counts as well: \"#..##.#\" read
    // from index 3 gives 2. Since text lies beyond the glyph and the gap, x - 1 is never below
    // zero.
    for (size_t x = text; x < ink.size(); ++x) runs += ink[x] == '#' && ink[x - 1] == '.';
    EXPECT_GE(runs, 3) << ink;
    (void)ScreenShotOf(shown, "tempo-dialog.png");

    Choose(base, 2);  // dotted quarter
    // A dotted quarter lasts one and a half quarters, so the same speed is 120 / 1.5 = 80 beats a
    // minute. Going back gives 80 * 1.5 = 120.
    EXPECT_EQ(Text(value), "80");
    const auto dotted = shown.GetPreview().RenderPicture();
    EXPECT_EQ(shown.GetPreview().GetDots(), 1);
    EXPECT_EQ(shown.GetPreview().GetBeatsPerMinute(), 80);
    EXPECT_NE(InkColumns(*dotted), ink);
    Choose(base, 1);
    EXPECT_EQ(Text(value), "120");
    Choose(base, 0);  // eighth: 240, kept to 200
    EXPECT_EQ(Text(value), "200");
    // The unit is a code, not a fraction: 4 is the quarter, 5 the eighth and 6 the sixteenth. The
    // dot is counted apart from it.
    EXPECT_EQ(shown.GetPreview().GetBeatUnit(), 5);
    Click(shown.FindWindow(wxID_OK));
  }));
  // The dialog object outlives its window's showing, so the values it took can be read here.
  EXPECT_EQ(dialog.beatsPerMinute, 200);
  EXPECT_EQ(dialog.beatUnit, 5);
  EXPECT_EQ(dialog.dots, 0);
}

TEST_F(TempoDialogTest, TypedNumbersAndTheSliderSetTheTempoAndCancelKeepsIt) {
  CTempoDlg values;
  values.beatUnit = 6;  // a sixteenth: none of the four
  EXPECT_TRUE(DriveDialog<CTempoDialog>([&] { EXPECT_FALSE(RunTempoDialog(nullptr, values)); },
                                        [&](CTempoDialog& shown) {
    wxWindow* value = shown.FindWindow(CTempoDialog::kIdValue);
    auto* slider = static_cast<wxSlider*>(shown.FindWindow(CTempoDialog::kIdSlider));
    // A unit that the list does not offer is shown as a quarter, but that must not change the
    // caller's value unless OK is pressed.
    EXPECT_EQ(static_cast<wxChoice*>(shown.FindWindow(CTempoDialog::kIdBaseNote))->GetSelection(), 1);
    const struct {
      const char* typed;
      int32_t tempo;
      int position;
    } cases[] = {{"10", 30, 3}, {"250", 200, 20}, {"199", 199, 20}, {"200", 200, 20}, {"64", 64, 6}};
    for (const auto& c : cases) {
      Type(value, c.typed);
      EXPECT_EQ(shown.beatsPerMinute, c.tempo) << c.typed;
      EXPECT_EQ(slider->GetValue(), c.position) << c.typed;
      EXPECT_EQ(shown.GetPreview().GetBeatsPerMinute(), c.tempo) << c.typed;
    }
    // As with a choice, moving the slider in code sends nothing; the event carries the position
    // 12, which the dialog turns into 120.
    slider->SetValue(12);
    wxCommandEvent moved(wxEVT_SLIDER, CTempoDialog::kIdSlider);
    moved.SetInt(12);
    moved.SetEventObject(slider);
    slider->ProcessWindowEvent(moved);
    Settle();
    EXPECT_EQ(Text(value), "120");
    EXPECT_EQ(shown.beatsPerMinute, 120);
    // Changes the base note once more, so that Cancel has something to throw away.
    Choose(shown.FindWindow(CTempoDialog::kIdBaseNote), 0);
    Click(shown.FindWindow(wxID_CANCEL));
  }));
  // Still the sixteenth passed in, neither the quarter shown at first nor the eighth chosen last.
  EXPECT_EQ(values.beatUnit, 6);
  EXPECT_EQ(values.dots, 0);
  EXPECT_EQ(values.beatsPerMinute, 120);
}

TEST_F(NewScoreDialogsTest, CustomNumbersAreCheckedAndKeptWithTheTempoAndPageLayoutChosen) {
  // Setting 224 keeps the index of the system kind, so the dialog opens on entry 1. It and the
  // custom numbers must be set before the dialog is made.
  ASSERT_TRUE(Settings().SetSettingInt(224, 1));
  SetCustomNumbers({3, 4, 2, 250, 500, 60});
  CNewDizDlg dialog(Frame());
  EXPECT_TRUE(DriveDialog<CNewDizDlg>([&] { EXPECT_EQ(dialog.DoModal(), wxID_OK); }, [&](CNewDizDlg& shown) {
    wxWindow* type = shown.FindWindow(CNewDizDlg::kIdSystemType);
    EXPECT_EQ(shown.GetTitle(), "New Varentolio Document");
    EXPECT_EQ(Entries(type).size(), 18u);
    EXPECT_EQ(Entries(type)[17], "Custom");
    EXPECT_EQ(static_cast<wxChoice*>(type)->GetSelection(), 1);
    // A fixed kind shows its template's numbers, not the custom ones stored above, and locks the
    // staves and the clefs.
    EXPECT_EQ(Numbers(shown), (std::vector<std::string>{"2", "5", "4", "200", "300", "50"}));
    EXPECT_FALSE(shown.FindWindow(CNewDizDlg::kIdStaves)->IsEnabled());
    EXPECT_FALSE(shown.FindWindow(CNewDizDlg::kIdInsertClefs)->IsEnabled());

    Choose(type, 17);
    EXPECT_TRUE(shown.FindWindow(CNewDizDlg::kIdStaves)->IsEnabled());
    EXPECT_EQ(Numbers(shown), (std::vector<std::string>{"3", "4", "2", "250", "500", "60"}));
    Choose(type, 0);
    EXPECT_EQ(Numbers(shown), (std::vector<std::string>{"1", "8", "4", "300", "300", "50"}));
    Choose(type, 17);
    // Passing through another kind must not overwrite the custom numbers with that kind's own.
    EXPECT_EQ(Numbers(shown), (std::vector<std::string>{"3", "4", "2", "250", "500", "60"}));

    // Out of range: the message names the range and the dialog stays.
    const struct {
      int field;
      const char* typed;
      const char* message;
    } refused[] = {{CNewDizDlg::kIdSystems, "33", "Systems must be a whole number from 1 to 32."},
                   {CNewDizDlg::kIdMeasures, "17", "Measures per system must be a whole number from 1 to 16."},
                   {CNewDizDlg::kIdStaves, "65", "Staves per system must be a whole number from 1 to 64."}};
    for (const auto& r : refused) {
      // The old text is kept and put back after the refusal, so that the next round has one wrong
      // field and brings up one message.
      const std::string before = Text(shown.FindWindow(r.field));
      Type(shown.FindWindow(r.field), r.typed);
      // Emptied so that the comparison below sees the messages of this click and no earlier ones.
      m_dialogs.shown.clear();
      Click(shown.FindWindow(wxID_OK));
      ASSERT_EQ(MessagesShown(), std::vector<std::string>{r.message});
      EXPECT_TRUE(shown.IsModal());
      Type(shown.FindWindow(r.field), before);
    }
    Type(shown.FindWindow(CNewDizDlg::kIdSystems), "5");
    Type(shown.FindWindow(CNewDizDlg::kIdMeasures), "3");
    Type(shown.FindWindow(CNewDizDlg::kIdStaffSpacing), "300");
    // Less than the staff spacing of 300 typed just before, which is the case the result is
    // checked for at the end.
    Type(shown.FindWindow(CNewDizDlg::kIdSystemSpacing), "200");

    // The click opens the tempo dialog on top of this one and does not return until that is
    // closed, so a second DriveDialog runs inside the first.
    EXPECT_TRUE(DriveDialog<CTempoDialog>([&] { Click(shown.FindWindow(CNewDizDlg::kIdTempo)); },
                                          [&](CTempoDialog& tempo) {
      Choose(tempo.FindWindow(CTempoDialog::kIdBaseNote), 2);
      Click(tempo.FindWindow(wxID_OK));
    }));
    // The page set-up: Cancel keeps the layout, OK replaces it.
    const TPageLayout before = shown.GetChoice().pageLayout;
    EXPECT_TRUE(DriveDialog<CDialogDocumentPageSetup>([&] { Click(shown.FindWindow(CNewDizDlg::kIdPageSetup)); },
                                                      [&](CDialogDocumentPageSetup& setup) {
      auto* kind = static_cast<wxChoice*>(setup.FindWindow(CDialogDocumentPageSetup::kIdKind));
      // Found by its label, with case respected, so the test does not depend on the entry's place
      // in the list.
      Choose(kind, kind->FindString("Facing", true));
      Click(setup.FindWindow(wxID_CANCEL));
    }));
    // Cancel is tried before OK, while the layout is still the one first copied; after OK there
    // would be no untouched layout to compare with.
    EXPECT_TRUE(shown.GetChoice().pageLayout == before);
    EXPECT_TRUE(DriveDialog<CDialogDocumentPageSetup>([&] { Click(shown.FindWindow(CNewDizDlg::kIdPageSetup)); },
                                                      [&](CDialogDocumentPageSetup& setup) {
      auto* kind = static_cast<wxChoice*>(setup.FindWindow(CDialogDocumentPageSetup::kIdKind));
      Choose(kind, kind->FindString("Facing", true));
      Click(setup.FindWindow(wxID_OK));
    }));
    EXPECT_EQ(shown.GetChoice().pageLayout.Mode, kLayoutFacing);
    (void)ScreenShotOf(shown, "new-score-custom.png");
    Click(shown.FindWindow(wxID_OK));
  }));
  const TNewScoreInfo& info = dialog.GetNewScoreInfo();
  EXPECT_EQ(info.part.lineCount, 5);
  EXPECT_EQ(info.part.barsPerLine, 3);
  EXPECT_EQ(info.part.staffSpacing, 300);
  // Typed as 200, it comes back as 300, no less than the staff spacing. The stored setting 228
  // below holds the raised number too.
  EXPECT_EQ(info.part.systemSpacing, 300);
  EXPECT_EQ(info.templateIndex, TNewScoreInfo::kCustomTemplate);
  // A quarter with one dot at 80: the default of 120 quarters, carried over when the base note was
  // changed.
  EXPECT_EQ(info.tempoBeatUnit, 4);
  EXPECT_EQ(info.tempoDots, 1);
  EXPECT_EQ(info.tempoBeatsPerMinute, 80);
  EXPECT_EQ(info.pageLayout.Mode, kLayoutFacing);
  // The kind taken with OK replaces the 1 set at the start and is what the next dialog will open
  // on.
  EXPECT_EQ(Settings().GetSettingInt(224), 17);
  EXPECT_EQ(Settings().GetSettingInt(228), 300);
  EXPECT_EQ(Settings().GetSettingInt(226), 5);
}

TEST_F(NewPartDialogTest, ANewPartOffersSoloAndPianoUnderTheScoresTitle) {
  CScore& score = *m_view->GetScore();
  const int parts = score.GetPartCount();
  // PostCommand only queues the command. Settle then runs it, and the dialog comes up and is
  // driven inside that call.
  EXPECT_TRUE(DriveDialog<CNewDizDlg>([&] { PostCommand(Frame(), cmd::kInsertPartBelow); Settle(); },
                                      [&](CNewDizDlg& shown) {
    EXPECT_EQ(shown.GetTitle(), "New Part Settings");
    EXPECT_EQ(static_cast<wxStaticText*>(shown.FindWindow(CNewDizDlg::kIdSystemTypeLabel))->GetLabel(),
              "System Type in Part");
    EXPECT_EQ(Entries(shown.FindWindow(CNewDizDlg::kIdSystemType)),
              (std::vector<std::string>{"Solo / Part", "Piano"}));
    // The title belongs to the score, so it is shown for reading and locked, as are the composer
    // and the tempo.
    EXPECT_EQ(Text(shown.FindWindow(CNewDizDlg::kIdTitle)), score.GetTitle());
    EXPECT_FALSE(shown.FindWindow(CNewDizDlg::kIdTitle)->IsEnabled());
    EXPECT_FALSE(shown.FindWindow(CNewDizDlg::kIdComposer)->IsEnabled());
    EXPECT_FALSE(shown.FindWindow(CNewDizDlg::kIdTempo)->IsEnabled());
    Choose(shown.FindWindow(CNewDizDlg::kIdSystemType), 1);
    EXPECT_EQ(Text(shown.FindWindow(CNewDizDlg::kIdStaves)), "2");
    Click(shown.FindWindow(wxID_OK));
  }));
  ASSERT_EQ(score.GetPartCount(), parts + 1);
  // The inserted part becomes the current one, which is how the test reaches it without knowing
  // its index.
  const CPart* added = m_view->GetController()->GetCurrentPart();
  ASSERT_NE(added, nullptr);
  ASSERT_NE(added->GetGrid(), nullptr);
  EXPECT_EQ(added->GetGrid()->GetStaffCount(), 2);
}

TEST_F(NewScoreDialogsTest, ANewPianoScoreFromTheFileMenuHasTwoStavesTheTitleAndTheTempo) {
  // Starts the dialog on the solo kind, so that choosing entry 1 below is a real change to the
  // piano.
  ASSERT_TRUE(Settings().SetSettingInt(224, 0));
  const size_t before = App().GetDocManager()->GetDocumentsVector().size();
  EXPECT_TRUE(DriveDialog<CNewDizDlg>([&] { PostCommand(Frame(), cmd::kNew); Settle(); }, [&](CNewDizDlg& shown) {
    // The title takes what is typed first, in place of the proposed one.
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == shown.FindWindow(CNewDizDlg::kIdTitle); }));
    wxUIActionSimulator keys;
    // Typed with neither a click nor Ctrl+A, so the proposed title has to be selected already when
    // the field gets the focus.
    keys.Text("Sonatina");
    Settle();
    Choose(shown.FindWindow(CNewDizDlg::kIdSystemType), 1);
    EXPECT_TRUE(DriveDialog<CTempoDialog>([&] { Click(shown.FindWindow(CNewDizDlg::kIdTempo)); },
                                          [&](CTempoDialog& tempo) {
      Type(tempo.FindWindow(CTempoDialog::kIdValue), "96");
      Click(tempo.FindWindow(wxID_OK));
    }));
    Click(shown.FindWindow(wxID_OK));
  }));
  Settle();
  const wxDocVector documents = App().GetDocManager()->GetDocumentsVector();
  ASSERT_EQ(documents.size(), before + 1);
  // New documents are added at the end of the list, and the count above has shown that there is
  // exactly one more.
  auto* made = dynamic_cast<CScoreDocument*>(documents.back());
  ASSERT_NE(made, nullptr);
  ASSERT_TRUE(made->HasScore());
  const CScore& score = *made->GetScore();
  EXPECT_EQ(score.GetTitle(), "Sonatina");
  // Its window is named by the title, as its file will be, not by a number.
  EXPECT_EQ(made->GetTitle().utf8_string(), "Sonatina");
  // With no view, or with a frame of another kind, tab is null and the next assertion reports it
  // instead of a crash.
  auto* tab = made->GetFirstView() ? dynamic_cast<CChildFrame*>(made->GetFirstView()->GetFrame()) : nullptr;
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->ComposeTitle(), "Sonatina");
  int32_t unit = 0;
  int32_t dots = 0;
  int32_t bpm = 0;
  score.GetDefaultTempo(unit, dots, bpm);
  // Compared as one list so that a failure prints all three: a quarter, no dot, 96 beats a minute.
  EXPECT_EQ(std::vector<int32_t>({unit, dots, bpm}), std::vector<int32_t>({4, 0, 96}));
  const CPart* part = score.GetPartAt(0);
  ASSERT_NE(part, nullptr);
  const CPage* page = part->GetFirstPage();
  ASSERT_NE(page, nullptr);
  // Without a line the loop below would check nothing and still pass.
  ASSERT_GT(page->GetLineCount(), 0);
  for (int32_t i = 0; i < page->GetLineCount(); ++i) EXPECT_EQ(page->GetLine(i)->GetRowCount(), 2) << i;

}

TEST_F(NewScoreDialogsTest, TheConsoleOfANewSoloScoreShowsItsInstrumentBeforeANoteIsWritten) {
  ASSERT_TRUE(Settings().SetSettingInt(224, 0));
  // OK is pressed with nothing changed, so the score is made from the kind set above and the
  // dialog's own proposals.
  EXPECT_TRUE(DriveDialog<CNewDizDlg>([&] { PostCommand(Frame(), cmd::kNew); Settle(); },
                                      [&](CNewDizDlg& shown) { Click(shown.FindWindow(wxID_OK)); }));
  Settle();
  auto* made = dynamic_cast<CScoreDocument*>(App().GetDocManager()->GetDocumentsVector().back());
  ASSERT_NE(made, nullptr);
  ASSERT_NE(made->GetMidi(), nullptr);
  made->OnPlaybackConsole();
  Settle();
  CMidiConsole* console = CMidiConsole::GetInstance();
  ASSERT_NE(console, nullptr);
  // The console is a single shared window, so it must be seen to hold this document's MIDI before
  // its strips are read.
  ASSERT_EQ(console->GetMidi(), made->GetMidi());
  ASSERT_NE(console->GetStrips(), nullptr);
  const auto& strips = console->GetStrips()->GetStrips();
  ASSERT_EQ(strips.size(), 1u) << "the solo staff's strip";
  CStaff* staff = strips[0]->GetTrack()->GetScoreStaff();
  ASSERT_NE(staff, nullptr);
  // The strip's instrument is compared with that of the staff's first voice, reached through the
  // strip's own track, so no note is needed to link them.
  EXPECT_EQ(strips[0]->GetInstrument(), staff->GetVoiceInstrument(0));
}
