// The property dialogs of notes, rests and symbols and the bracketing window
// on the screen, set and confirmed with keys and clicks as the user does:
// what each shows for a symbol's values and what OK hands back.

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <array>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "app/settings/AppSettings.h"
#include "formatting/ui/BracketDlgWindow.h"
#include "formatting/ui/DynaChunkPropWindow.h"
#include "formatting/ui/StemPropWindow.h"
#include "formatting/ui/SymbolPropWindows.h"
#include "support/SettingsScope.h"
#include "support/WindowActions.h"

namespace {

// Runs the window; once it is on the screen act() drives it. A window still
// open afterwards is ended with -2.
template <typename TWindow>
int RunDriven(TWindow& window, const std::function<void(TWindow&)>& act) {
  // Queued before ShowModal, because that call does not return until the window has ended. The
  // queued call then runs inside the window's own modal loop, while RunDriven is still waiting
  // below, so the references it captures are alive.
  wxTheApp->CallAfter([&] {
    EXPECT_TRUE(WaitShown(window));
    act(window);
    Settle();
    // When act() has already confirmed the window it is no longer modal, and EndModal must not be
    // called a second time. The check also covers an act() that left early on a failed ASSERT: the
    // window still ends and the test does not hang.
    if (window.IsModal()) window.EndModal(-2);
  });
  // The result is the code the window ended with: wxID_OK after a confirmed OK, -2 when the driver
  // left it open. Tests that expect wxID_OK therefore also prove that the button closed the
  // window.
  return window.ShowModal();
}

// Finds a control by id below the given window and checks its type. Articulation pages use the
// same ids for their controls, so for those pass the page and not the whole dialog, or another
// tab's control may be found.
template <typename T>
T& Control(wxWindow& window, int id) {
  // The cast gives null both for an id that is not there and for a control of another class, so
  // the check below reports either case with the id.
  T* control = dynamic_cast<T*>(window.FindWindow(id));
  EXPECT_NE(control, nullptr) << id;
  return *control;
}

// Goes through the button rather than EndModal, so the window's own OK handling runs. That
// handling may refuse to close, as the bracketing window does on a wrong sequence.
void PressOk(wxDialog& dialog) { ClickOn(*dialog.FindWindow(wxID_OK)); }

// Keys to the control, as typed with it focused.
void Keys(wxWindow& control, const std::vector<int>& keys) {
  // The simulator sends keys to whatever has the focus, so the focus change has to be processed
  // before the first key is typed.
  control.SetFocus();
  Settle();
  wxUIActionSimulator typing;
  for (const int key : keys) typing.Char(key);
  // Lets the typed keys reach the control's handlers, so that the caller reads the value after
  // them and not before.
  Settle();
}

// Clicks a check box's box.
void Tick(wxCheckBox& box) { ClickOn(box, wxPoint(8, box.GetSize().y / 2)); }

// Picks the list entry with the keys the user would: the list opened, then
// moved to the entry.
void Pick(wxChoice& list, int entry) {
  list.SetFocus();
  Settle();
  // Read once, before any key: both loops below count their steps from this entry.
  const int from = list.GetSelection();
  wxUIActionSimulator typing;
  // The distance is walked one entry per key. From entry 4 to entry 7, for example, Down is sent
  // three times; from 7 to 4 it would be Up three times.
  const int key = entry > from ? WXK_DOWN : WXK_UP;
  for (int i = 0; i < std::abs(entry - from); ++i) typing.Char(key);
  Settle();
  // Tells whether the closed list took the arrows. If it did, the menu must not be opened, since
  // the same steps would then be walked twice.
  if (list.GetSelection() != entry) {
    // A closed GTK combo does not move with the arrows: its menu does.
    ClickOn(list);
    for (int i = 0; i < std::abs(entry - from); ++i) typing.Char(key);
    // Moving in the open menu only marks an entry; Return chooses it and closes the menu, so that
    // later clicks reach the dialog again.
    typing.Char(WXK_RETURN);
    Settle();
  }
}

// A note dialog for a duration code that counts from 1, while durationIndex counts from 0:
// Chord(4), the quarter, gets index 3 and Chord(5), the eighth, gets index 4.
CStemPropDlg Chord(int32_t code) {
  CStemPropDlg dialog;
  dialog.hasNote = true;
  dialog.durationIndex = code - 1;
  return dialog;
}

// ---- the note and rest dialog ----

TEST(StemPropWindow, ARestHasOnlyTheFermataTabAndNoHeadOrOrnament) {
  // Only the value of the fermata row is set. The row's fourth member, which the tests with a
  // working slider set to true, keeps its default, and that is what leaves the tab's controls
  // disabled.
  CStemPropDlg rest;
  rest.isRest = true;
  rest.rows[CStemPropDlg::kFermataRow].value = 50;
  CStemPropWindow window(nullptr, rest);
  RunDriven<CStemPropWindow>(window, [](CStemPropWindow& w) {
    // A failed ASSERT returns from this lambda alone, not from the test. RunDriven then ends the
    // window, and the checks after it still run.
    ASSERT_EQ(w.GetTabs()->GetPageCount(), 1u);
    EXPECT_EQ(w.GetTabs()->GetPageText(0), "Fermata");
    EXPECT_FALSE(w.FindWindow(CStemPropWindow::kIdHeadType)->IsShown());
    EXPECT_FALSE(w.FindWindow(CStemPropWindow::kIdOrnamentGroup)->IsShown());
    EXPECT_FALSE(w.FindWindow(CStemPropWindow::kIdHalfBeam)->IsShown());
    // The rest carries no fermata: its tab's controls do not work.
    CArticulationTabPage* page = w.GetTabPage(EArticulationTab::kFermata);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->FindWindow(CArticulationTabPage::kIdSlider)->IsEnabled());
    EXPECT_FALSE(page->FindWindow(CArticulationTabPage::kIdDontUse)->IsEnabled());
  });
}

// Covers two separate states of the list: hidden together with its label for a quarter, and shown
// but disabled for an eighth that has no beam set here.
TEST(StemPropWindow, TheHalfBeamListByDurationAndBeam) {
  CStemPropWindow quarter(nullptr, Chord(4));
  RunDriven<CStemPropWindow>(quarter, [](CStemPropWindow& w) {
    EXPECT_FALSE(w.FindWindow(CStemPropWindow::kIdHalfBeam)->IsShown());
    EXPECT_FALSE(w.FindWindow(CStemPropWindow::kIdHalfBeamLabel)->IsShown());
    EXPECT_EQ(w.GetTabs()->GetPageCount(), 4u);
  });
  // Both values of the flag are tried, because the list cannot be changed by the user: OK has to
  // hand back what came in, and a fixed result would pass with one of the two.
  for (const bool right : {false, true}) {
    CStemPropDlg eighth = Chord(5);
    eighth.stemFlag = right;
    CStemPropWindow window(nullptr, eighth);
    EXPECT_EQ(RunDriven<CStemPropWindow>(window,
                                         [](CStemPropWindow& w) {
                                           wxWindow* list = w.FindWindow(CStemPropWindow::kIdHalfBeam);
                                           EXPECT_TRUE(list->IsShown());
                                           EXPECT_FALSE(list->IsEnabled());
                                           PressOk(w);
                                         }),
              wxID_OK);
    EXPECT_EQ(window.GetValues().stemFlag, right);
  }
}

TEST(StemPropWindow, TenutoAtOneHundredThirtyStoresThirtyAndWithDontUseOneHundredFiftyEight) {
  CStemPropDlg chord = Chord(4);
  // The row stores tenuto as the part above one hundred, so 10 is shown as 110 on the slider.
  chord.rows[CStemPropDlg::kTenutoRow] = {10, false, false, true};
  CStemPropWindow window(nullptr, chord);
  ASSERT_EQ(RunDriven<CStemPropWindow>(window,
                                       [](CStemPropWindow& w) {
                                         // The first tab with its articulation is chosen.
                                         EXPECT_EQ(w.GetTabs()->GetPageText(w.GetTabs()->GetSelection()), "Tenuto");
                                         CArticulationTabPage* page = w.GetTabPage(EArticulationTab::kTenuto);
                                         auto& slider = Control<wxSlider>(*page, CArticulationTabPage::kIdSlider);
                                         EXPECT_EQ(slider.GetValue(), 110);
                                         // Home first makes the result independent of the starting
                                         // 110. With steps of one, 25 presses that end at 130 put
                                         // the left end of the scale at 105.
                                         std::vector<int> keys{WXK_HOME};
                                         keys.insert(keys.end(), 25, WXK_RIGHT);
                                         Keys(slider, keys);
                                         EXPECT_EQ(Control<wxTextCtrl>(*page, CArticulationTabPage::kIdPercent).GetValue(),
                                                   "130");
                                         // Ticked after the slider was moved, since the box
                                         // disables the slider. The percentage set before it must
                                         // survive in the stored value.
                                         Tick(Control<wxCheckBox>(*page, CArticulationTabPage::kIdDontUse));
                                         EXPECT_FALSE(slider.IsEnabled());
                                         PressOk(w);
                                       }),
            wxID_OK);
  // 130 is stored as 30, and the ticked box adds 128: 30 + 128 = 158.
  EXPECT_EQ(window.GetValues().rows[CStemPropDlg::kTenutoRow].value, 158);
}

TEST(StemPropWindow, TheFermataSliderAtItsRightEndShowsTwentyFivePercent) {
  CStemPropDlg rest;
  rest.isRest = true;
  rest.rows[CStemPropDlg::kFermataRow] = {50, false, false, true};
  CStemPropWindow window(nullptr, rest);
  ASSERT_EQ(RunDriven<CStemPropWindow>(window,
                                       [](CStemPropWindow& w) {
                                         CArticulationTabPage* page = w.GetTabPage(EArticulationTab::kFermata);
                                         // The right end is the lower number here: the slider
                                         // starts at 50 percent and End takes it to 25.
                                         Keys(Control<wxSlider>(*page, CArticulationTabPage::kIdSlider), {WXK_END});
                                         EXPECT_EQ(Control<wxTextCtrl>(*page, CArticulationTabPage::kIdPercent).GetValue(),
                                                   "25");
                                         PressOk(w);
                                       }),
            wxID_OK);
  // Unlike tenuto, the fermata row holds the shown percentage itself, with no hundred taken off.
  EXPECT_EQ(window.GetValues().rows[CStemPropDlg::kFermataRow].value, 25);
}

TEST(StemPropWindow, ResetDefaultsThenBackToDefaultShowsTheFactoryValue) {
  // Three different numbers tell the sources apart: 70 is the chord's own value, 80 the user's
  // default in setting 1068, and 50 the factory value.
  SettingsScope settings{{1068, 80}};
  CStemPropDlg chord = Chord(4);
  chord.rows[CStemPropDlg::kStaccatoRow] = {70, false, false, true};
  CStemPropWindow window(nullptr, chord);
  RunDriven<CStemPropWindow>(window, [](CStemPropWindow& w) {
    CArticulationTabPage* page = w.GetTabPage(EArticulationTab::kStaccato);
    auto& percent = Control<wxTextCtrl>(*page, CArticulationTabPage::kIdPercent);
    ClickOn(*page->FindWindow(CArticulationTabPage::kIdBackToDefault));
    EXPECT_EQ(percent.GetValue(), "80");
    // Resetting changes the default and not the value on show, so the field stays at 80 until the
    // default is asked for again.
    ClickOn(*page->FindWindow(CArticulationTabPage::kIdResetDefaults));
    EXPECT_EQ(percent.GetValue(), "80");
    ClickOn(*page->FindWindow(CArticulationTabPage::kIdBackToDefault));
    EXPECT_EQ(percent.GetValue(), "50");
  });
  // The window was ended with -2 and not with OK, so the reset default is stored even when the
  // dialog is not confirmed.
  EXPECT_EQ(GetAppSettingInt(1068), 50);
}

// ---- the two-value dialog ----

CDynaChunkPropDlg GrowingHairpin() {
  // Start and end of a hairpin growing from 60 to 90 within 10 to 127. The caption and labels are
  // given as numbers; the window turns the caption into the title that the test reads.
  CDynaChunkPropDlg dialog;
  dialog.caption = 61450;
  dialog.labels = {61448, 61449};
  dialog.minimum = 10;
  dialog.maximum = 127;
  dialog.values = {60, 90};
  // This rule makes the two sliders depend on each other: without it the end could be moved under
  // the start and the start would stay at 60.
  dialog.endNotBelowStart = true;
  return dialog;
}

TEST(DynaChunkPropWindow, DraggingAGrowingHairpinsEndBelowItsStartPullsTheStart) {
  CDynaChunkPropWindow window(nullptr, GrowingHairpin());
  ASSERT_EQ(RunDriven<CDynaChunkPropWindow>(window,
                                            [](CDynaChunkPropWindow& w) {
                                              EXPECT_EQ(w.GetTitle(), "Hairpin Properties");
                                              // Home takes the end from 90 to the minimum 10,
                                              // which is below the start at 60, so the start has
                                              // to follow down to 10.
                                              Keys(*w.SliderOf(1), {WXK_HOME});
                                              EXPECT_EQ(w.SliderOf(0)->GetValue(), 10);
                                              EXPECT_EQ(Control<wxTextCtrl>(w, CDynaChunkPropWindow::kIdEdit1).GetValue(),
                                                        "10");
                                              PressOk(w);
                                            }),
            wxID_OK);
  EXPECT_EQ(window.GetValues().values, (std::array<int32_t, 2>{10, 10}));
}

TEST(DynaChunkPropWindow, ASlurWithNoneDisablesItsSliderAndHandsNoneBack) {
  CDynaChunkPropDlg slur;
  slur.caption = 61482;
  slur.labels = {61479, 0};
  // With a single value the first slider is hidden. SliderOf(0) still gives the slider in use, so
  // reach it by index and not by kIdSlider1.
  slur.valueCount = 1;
  slur.minimum = 10;
  slur.maximum = 50;
  slur.values = {33, 0};
  slur.showNone = true;
  CDynaChunkPropWindow window(nullptr, slur);
  ASSERT_EQ(RunDriven<CDynaChunkPropWindow>(window,
                                            [](CDynaChunkPropWindow& w) {
                                              EXPECT_EQ(w.GetTitle(), "Slur Properties");
                                              EXPECT_FALSE(w.FindWindow(CDynaChunkPropWindow::kIdSlider1)->IsShown());
                                              EXPECT_TRUE(w.SliderOf(0)->IsEnabled());
                                              Tick(Control<wxCheckBox>(w, CDynaChunkPropWindow::kIdNone));
                                              EXPECT_FALSE(w.SliderOf(0)->IsEnabled());
                                              PressOk(w);
                                            }),
            wxID_OK);
  EXPECT_TRUE(window.GetValues().none);
  // The number is kept beside the none flag, so a caller must look at none first: 33 alone does
  // not mean that the value applies.
  EXPECT_EQ(window.GetValues().values[0], 33);
}

TEST(DynaChunkPropWindow, ATempoWordNineAfterResetAndBackShowsTheScoresTempoWithNone) {
  CDynaChunkPropDlg word;
  word.caption = 61456;
  word.labels = {61455, 0};
  word.valueCount = 1;
  word.minimum = 20;
  word.maximum = 400;
  // The word's own 150, the default 180 and the factory 96 all differ, so the slider shows which
  // of them was taken.
  word.values = {150, 0};
  word.defaults = {180, 0};
  word.factory = {96, 0};
  word.factoryNone = true;
  word.showNone = true;
  CDynaChunkPropWindow window(nullptr, word);
  ASSERT_EQ(RunDriven<CDynaChunkPropWindow>(window,
                                            [](CDynaChunkPropWindow& w) {
                                              // Leaves the slider at 150 and changes what the next
                                              // button goes back to: 96 from the factory values
                                              // instead of 180.
                                              ClickOn(*w.FindWindow(CDynaChunkPropWindow::kIdResetDefaults));
                                              EXPECT_EQ(w.SliderOf(0)->GetValue(), 150);
                                              ClickOn(*w.FindWindow(CDynaChunkPropWindow::kIdBackToDefault));
                                              EXPECT_EQ(w.SliderOf(0)->GetValue(), 96);
                                              EXPECT_EQ(Control<wxTextCtrl>(w, CDynaChunkPropWindow::kIdEdit2).GetValue(),
                                                        "96");
                                              // factoryNone comes along with the factory number,
                                              // so going back ticks the box, and the ticked box
                                              // disables the slider although it shows 96.
                                              EXPECT_TRUE(Control<wxCheckBox>(w, CDynaChunkPropWindow::kIdNone).GetValue());
                                              EXPECT_FALSE(w.SliderOf(0)->IsEnabled());
                                              PressOk(w);
                                            }),
            wxID_OK);
  // Here the reset is handed back as a flag in the values, next to the none state.
  EXPECT_TRUE(window.GetValues().resetDefaults);
  EXPECT_TRUE(window.GetValues().none);
}

// ---- the symbols' dialogs ----

TEST(SymbolPropWindows, AnArpeggioByteOpensOnItsStepAndStoresTheStepsByte) {
  // Each case is the byte given, the slider position and the byte stored. 64 and 128 sit on steps
  // 2 and 4; 50 lies between steps, opens on 2 and comes back as 64, so OK alone can change the
  // byte.
  for (const auto& [byte, position, stored] : {std::tuple{64, 2, 64}, {50, 2, 64}, {128, 4, 128}}) {
    CArpeggioPropDlg arpeggio;
    arpeggio.value = byte;
    CArpeggioPropWindow window(nullptr, arpeggio);
    ASSERT_EQ(RunDriven<CArpeggioPropWindow>(window,
                                             [position = position](CArpeggioPropWindow& w) {
                                               EXPECT_EQ(Control<wxSlider>(w, kIdPropSlider).GetValue(), position);
                                               PressOk(w);
                                             }),
              wxID_OK);
    EXPECT_EQ(window.GetValues().value, stored) << byte;
  }
}

TEST(SymbolPropWindows, TheTimeSignatureTextAsTyped) {
  // Blanks around the text are ignored. "6/7" and "/8" are not accepted and leave the 3/4 the
  // dialog came with, yet OK still closes it. "c|" is stored as 2 over 0, so a denominator of zero
  // is a possible result.
  const struct {
    const char* typed;
    int32_t numerator, denominator;
  } cases[] = {{" 6/8 ", 6, 8}, {"6/7", 3, 4}, {"/8", 3, 4}, {"c|", 2, 0}};
  for (const auto& c : cases) {
    CTimeSignaturePropertiesDlg time;
    time.numerator = 3;
    time.denominator = 4;
    CTimeSignaturePropertiesWindow window(nullptr, time);
    ASSERT_EQ(RunDriven<CTimeSignaturePropertiesWindow>(window,
                                                        [&c](CTimeSignaturePropertiesWindow& w) {
                                                          auto& text = Control<wxComboBox>(w, kIdPropList1);
                                                          EXPECT_EQ(text.GetValue(), "3/4");
                                                          text.SetFocus();
                                                          // Everything is selected so that the typed text
                                                          // replaces "3/4" instead of being added to it.
                                                          text.SelectAll();
                                                          Settle();
                                                          wxUIActionSimulator typing;
                                                          typing.Text(c.typed);
                                                          Settle();
                                                          PressOk(w);
                                                        }),
              wxID_OK)
        << c.typed;
    EXPECT_EQ(window.GetValues().numerator, c.numerator) << c.typed;
    EXPECT_EQ(window.GetValues().denominator, c.denominator) << c.typed;
  }
}

TEST(SymbolPropWindows, ATrillLevelShowsItsSubnoteExamples) {
  CTrillPropDlg trill;
  trill.value = 4;
  CTrillPropWindow window(nullptr, trill);
  RunDriven<CTrillPropWindow>(window, [](CTrillPropWindow& w) {
    Keys(Control<wxSlider>(w, kIdPropSlider), {WXK_RIGHT});
    EXPECT_EQ(Control<wxTextCtrl>(w, kIdPropEdit).GetValue(), "5");
    std::vector<std::string> shown;
    // The five example labels have consecutive ids, starting at kIdPropFirstExample.
    for (int i = 0; i < 5; ++i) shown.push_back(w.FindWindow(kIdPropFirstExample + i)->GetLabel().utf8_string());
    EXPECT_EQ(shown, (std::vector<std::string>{"20", "10", "6", "4", "2"}));
    PressOk(w);
  });
  EXPECT_EQ(window.GetValues().value, 5);
}

TEST(SymbolPropWindows, ThreeFlatsOpenOnTheirEntryAndTheDashStoresNone) {
  CKeySignaturePropertiesDlg key;
  // Positions count from the dash at 7, flats downwards: 7 - 3 = 4 is the entry "3b".
  key.position = 4;
  CKeySignaturePropertiesWindow window(nullptr, key);
  ASSERT_EQ(RunDriven<CKeySignaturePropertiesWindow>(window,
                                                     [](CKeySignaturePropertiesWindow& w) {
                                                       auto& list = Control<wxChoice>(w, kIdPropList1);
                                                       EXPECT_EQ(list.GetStringSelection(), "3b");
                                                       Pick(list, 7);
                                                       EXPECT_EQ(list.GetStringSelection(), "-");
                                                       PressOk(w);
                                                     }),
            wxID_OK);
  EXPECT_EQ(window.GetValues().position, 7);
}

TEST(SymbolPropWindows, ATupletDivisionStepsDownToOne) {
  CTupletPropertiesDlg tuplet;
  CTupletPropertiesWindow window(nullptr, tuplet);
  ASSERT_EQ(RunDriven<CTupletPropertiesWindow>(window,
                                               [](CTupletPropertiesWindow& w) {
                                                 auto& division = Control<wxTextCtrl>(w, kIdPropSpinDivision);
                                                 // The arrow keys go to the text field itself, and
                                                 // Down lowers its number. The field and the value
                                                 // handed back are both checked, so they cannot drift
                                                 // apart.
                                                 Keys(division, {WXK_DOWN, WXK_DOWN, WXK_DOWN, WXK_DOWN});
                                                 EXPECT_EQ(division.GetValue(), "1");
                                                 PressOk(w);
                                               }),
            wxID_OK);
  EXPECT_EQ(window.GetValues().first, 1);
}

TEST(SymbolPropWindows, EndingsOneAndThreeStoreTheMaskFive) {
  CAltEndRepDlg endings;
  CAltEndRepWindow window(nullptr, endings);
  ASSERT_EQ(RunDriven<CAltEndRepWindow>(window,
                                        [](CAltEndRepWindow& w) {
                                          Tick(Control<wxCheckBox>(w, kIdPropFirstEnding));
                                          // Ending n has the box id kIdPropFirstEnding + n - 1 and
                                          // bit n - 1 of the mask: endings 1 and 3 give 1 + 4 = 5.
                                          Tick(Control<wxCheckBox>(w, kIdPropFirstEnding + 2));
                                          PressOk(w);
                                        }),
            wxID_OK);
  EXPECT_EQ(window.GetValues().endings, 5u);
}

// ---- the bracketing window ----

// Answers the message boxes in order and keeps their texts.
class CAnswerBoxes : public wxModalDialogHook {
 public:
  // The hook is in force for as long as the object lives, so it must be created before the window
  // runs and go out of scope with the test.
  CAnswerBoxes() { Register(); }
  ~CAnswerBoxes() override { Unregister(); }
  std::deque<int> answers;
  std::vector<std::string> asked;

 protected:
  int Enter(wxDialog* dialog) override {
    auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
    // The driven window passes through this hook too. wxID_NONE lets it open as usual; another
    // value would be taken as its result without showing it.
    if (!box) return wxID_NONE;
    asked.push_back(box->GetMessage().utf8_string());
    // A box beyond the prepared answers gets Cancel, so an unexpected question cannot wait for a
    // user; its text is still in asked.
    const int answer = answers.empty() ? wxID_CANCEL : answers.front();
    if (!answers.empty()) answers.pop_front();
    return answer;
  }
  void Exit(wxDialog*) override {}
};

TEST(BracketDlgWindow, OkOnAWrongSequenceSelectsTheStaffAndAsks) {
  TBracketTable table{{nullptr, 0x37}, {nullptr, 0x17}, {nullptr, 0x17}};
  // One answer for each press of OK below: the first box is told to retry, the second to give up,
  // which ends the window with wxID_CANCEL.
  CAnswerBoxes boxes;
  boxes.answers = {wxID_OK, wxID_CANCEL};
  CBracketDlgWindow window(nullptr, table);
  std::vector<int32_t> selected;
  const int result = RunDriven<CBracketDlgWindow>(window, [&](CBracketDlgWindow& w) {
    // Retry keeps the window open.
    PressOk(w);
    EXPECT_TRUE(w.IsModal());
    // Copied while the window is open, after the first box was answered and before the second
    // press of OK.
    selected = w.GetSelectedStaves();
    PressOk(w);
  });
  EXPECT_EQ(result, wxID_CANCEL);
  // The selection counts staves from 0 and the message counts parts from 1, so staff 2 is "part
  // 3". The quoted name is empty for this entry, whose pointer is null.
  EXPECT_EQ(selected, std::vector<int32_t>{2});
  ASSERT_EQ(boxes.asked.size(), 2u);
  EXPECT_EQ(boxes.asked[0], "Error at part 3 (\"\")");
}

TEST(BracketDlgWindow, TheButtonsWorkOnTheSelectedStaves) {
  TBracketTable table{{nullptr, 7}, {nullptr, 7}, {nullptr, 7}};
  // The window works on the caller's table: the results are read from table itself after OK, so it
  // has to outlive the window.
  CBracketDlgWindow window(nullptr, table);
  ASSERT_EQ(RunDriven<CBracketDlgWindow>(window,
                                         [](CBracketDlgWindow& w) {
                                           // With no staff selected there is nothing to bracket,
                                           // so the button is disabled until SelectStaves is
                                           // called.
                                           EXPECT_FALSE(w.FindWindow(CBracketDlgWindow::kIdAddBracket)->IsEnabled());
                                           w.SelectStaves({0, 1});
                                           ClickOn(*w.FindWindow(CBracketDlgWindow::kIdAddBracket));
                                           // Overlaps the bracket on purpose: staff 1 is the last
                                           // of the bracket and the first of the grand staff, the
                                           // case the repair has to mend.
                                           w.SelectStaves({1, 2});
                                           ClickOn(*w.FindWindow(CBracketDlgWindow::kIdAddGrandStaff));
                                           PressOk(w);
                                         }),
            wxID_OK);
  // The repair box, ticked at start, mended the bracket ending inside the
  // grand staff.
  EXPECT_EQ(table[0].flags, 0x37u);
  // Written out, the flags are 0x757 here and 0x707 for the last staff. The 7 that each staff
  // started with is still in all three results, so the buttons add to the flags and do not replace
  // them.
  EXPECT_EQ(table[1].flags, 0x357u | 0x400u);
  EXPECT_EQ(table[2].flags, 0x507u | 0x200u);
}

}  // namespace
