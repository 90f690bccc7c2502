// Every number field of every dialog, walked as a user who types wrongly
// would: letters, an empty field, and a number just past each end of the
// field's range. Each time OK (or the button that takes the values) must
// show a message naming the field and its range, give the field the focus
// back and leave what the dialog acts on as it was. A field whose typing
// filter undoes the text at once (with its beep) never holds it for OK.
//
// One row a dialog: how the program opens it, what it acts on, and what
// makes its number fields take input (a box to tick, a kind to choose).

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/application/ProgramGlobals.h"
#include "app/application/Varentolio4App.h"
#include "app/ui/CheckedMessageBox.h"
#include "app/ui/PaletteCountDialogs.h"
#include "app/ui/PaletteDialogs.h"
#include "app/ui/ProgressWindow.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/dialogs/MidiPlayRangeDialog.h"
#include "app/ui/preferences/DialogPropertiesManager.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditController.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/UndoHistory.h"
#include "formatting/symbols/SymbolPropValues.h"
#include "formatting/ui/FormatScoreDialog.h"
#include "formatting/ui/NewDizDlg.h"
#include "formatting/ui/PageTemplateSettings.h"
#include "formatting/ui/StaffPropDlg.h"
#include "formatting/ui/SymbolPropWindows.h"
#include "images/ui/ImageDialogs.h"
#include "instruments/ui/CustTabDlg.h"
#include "instruments/ui/TransposePages.h"
#include "instruments/ui/TransposeSheet.h"
#include "midi/Midi.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "midi/MidiTrackEvent.h"
#include "midiui/ui/MidiEditDialogs.h"
#include "midiui/ui/MidiEventDialogs.h"
#include "midiui/ui/MidiSettingsDialogs.h"
#include "platform/registry/RegistryLocation.h"
#include "platform/ui/NumberField.h"
#include "score/model/Score.h"
#include "support/OpenScoreView.h"
#include "support/RichSampleScore.h"
#include "support/WindowActions.h"

namespace {

class NumberFieldsTest;

struct TDialogRow {
  const char* name;
  // Brings the dialog up as the program does; returns once it has gone.
  std::function<void(NumberFieldsTest&)> open;
  // What the dialog may change, written out; compared before and after.
  std::function<std::string(NumberFieldsTest&)> state;
  // Makes the number fields take input.
  std::function<void(wxDialog&)> prepare = nullptr;
  // The button that takes the values.
  int ok = wxID_OK;
  // A dialog of pages the user turns: how many, and how one is shown.
  std::function<int(wxDialog&)> pages = nullptr;
  std::function<void(wxDialog&, int)> showPage = nullptr;
};

// The values a dialog that only collects them hands back, kept where the
// rows' state reads them.
struct TCollected {
  std::string text;
};

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void SendClick(wxWindow& dialog, int id) {
  wxWindow* button = dialog.FindWindow(id);
  ASSERT_NE(button, nullptr) << id;
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(click);
  Settle();
}

void Tick(wxDialog& dialog, int id) {
  auto* box = dynamic_cast<wxCheckBox*>(dialog.FindWindow(id));
  ASSERT_NE(box, nullptr) << id;
  box->SetValue(true);
  wxCommandEvent tick(wxEVT_CHECKBOX, id);
  tick.SetEventObject(box);
  tick.SetInt(1);
  box->GetEventHandler()->ProcessEvent(tick);
  Settle();
}

void Pick(wxWindow& parent, int id) {
  auto* button = dynamic_cast<wxRadioButton*>(parent.FindWindow(id));
  ASSERT_NE(button, nullptr) << id;
  button->SetValue(true);
  wxCommandEvent picked(wxEVT_RADIOBUTTON, id);
  picked.SetEventObject(button);
  picked.SetInt(1);
  button->GetEventHandler()->ProcessEvent(picked);
  Settle();
}

void ChooseEntry(wxDialog& dialog, int id, int entry) {
  auto* choice = dynamic_cast<wxChoice*>(dialog.FindWindow(id));
  ASSERT_NE(choice, nullptr) << id;
  choice->SetSelection(entry);
  wxCommandEvent changed(wxEVT_CHOICE, id);
  changed.SetEventObject(choice);
  changed.SetInt(entry);
  choice->GetEventHandler()->ProcessEvent(changed);
  Settle();
}

// The number fields the dialog takes, in the order they are checked.
void CollectNumberFields(wxWindow& window, std::vector<wxWindow*>& fields) {
  if (GetNumberValidator(&window) && window.IsShown() && window.IsEnabled()) fields.push_back(&window);
  for (wxWindow* child : window.GetChildren()) {
    if (!child->IsTopLevel()) CollectNumberFields(*child, fields);
  }
}

// A number as a field's range is written: its decimals without the zeros
// they end in.
std::string FormatBoundary(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string shown = text;
  if (decimals > 0) {
    while (shown.back() == '0') shown.pop_back();
    if (shown.back() == '.') shown.pop_back();
  }
  return shown;
}

void SetFieldText(wxWindow& field, const std::string& text) {
  if (auto* entry = dynamic_cast<wxTextEntry*>(&field)) entry->SetValue(wxString::FromUTF8(text));
  Settle();
}

// The row's name in the test's name and its messages.
void PrintTo(const TDialogRow& row, std::ostream* out) { *out << row.name; }

class NumberFieldsTest : public OpenScoreViewTest, public ::testing::WithParamInterface<TDialogRow> {
 public:
  CScoreDocument& Document() { return *m_document; }
  CScore& Score() { return *m_document->GetDoc().GetScore(); }
  CEditController& Controller() { return *m_view->GetController(); }
  wxWindow* Frame() { return App().GetMainFrame(); }
  std::string ScoreState() {
    const std::vector<uint8_t> bytes = ScoreBytes(Score());
    return std::string(bytes.begin(), bytes.end()) + "|undo " +
           std::to_string(m_document->GetDoc().GetUndoHistory().GetUndoCount());
  }
  std::string SettingsState() { return FileText(GetRegistryFilePath(kCompanyName, kApplicationName)); }
  void PostToFrame(int command) {
    wxCommandEvent event(wxEVT_MENU, command);
    wxPostEvent(Frame(), event);
  }
  void RunOnDocument(int command) {
    wxCommandEvent event(wxEVT_MENU, command);
    (void)m_document->ProcessEvent(event);
  }
  // The press the context menu's commands start from lands on a staff.
  void AnchorOnAStaff() {
    m_document->GetDoc().SetBusy(true);
    bool placed = false;
    const wxSize size = m_view->GetWindow()->GetClientSize();
    for (int y = 0; y < size.y && !placed; y += 4) {
      m_view->OnButtonDown(true, 0, TGfxPoint{size.x / 2, y});
      const TGfxPoint at = m_view->GetDragAnchorInDocument();
      int32_t lineX = 0;
      placed = Controller().PlaceCursorAt(Controller().MakePoint(at.x, at.y), lineX) != nullptr;
    }
    m_document->GetDoc().SetBusy(false);
    ASSERT_TRUE(placed);
  }
  CMidiPart& MidiPart() { return *m_document->GetMidi()->GetPart(0); }
  CMidiTrackEvent* FirstNote() {
    CMidi& midi = *m_document->GetMidi();
    for (CMidiTrack* track = midi.GetNextTrack(nullptr); track; track = midi.GetNextTrack(track)) {
      for (CMidiMeasure* measure = track->GetFirstMeasure(); measure; measure = measure->GetNext()) {
        for (CMidiTrackEvent* event : measure->GetEvents()) {
          if (event->GetStatusField() == kMidiNoteOn) return event;
        }
      }
    }
    return nullptr;
  }

  std::shared_ptr<TCollected> collected = std::make_shared<TCollected>();

 protected:
  void SetUp() override {
    OpenSample(false);
    if (HasFatalFailure()) return;
    m_document->GetDoc().GetUndoHistory().DeleteAll();
    Controller().SetCursor(0, 0, 0);
    (void)Controller().ResyncCursor();
  }

  // Every field of the shown dialog (of each of its pages), every wrong
  // input, one OK each.
  // before receives what the dialog acts on once it is prepared.
  void Walk(wxDialog& dialog, const TDialogRow& row, std::string& before) {
    if (row.prepare) row.prepare(dialog);
    before = row.state(*this);
    const int pages = row.pages ? row.pages(dialog) : 1;
    size_t walked = 0;
    for (int page = 0; page < pages; ++page) {
      SCOPED_TRACE("page " + std::to_string(page));
      if (row.showPage) row.showPage(dialog, page);
      walked += WalkFields(dialog, row, before);
    }
    EXPECT_GT(walked, 0u) << "no number field takes input";
  }

  size_t WalkFields(wxDialog& dialog, const TDialogRow& row, const std::string& before) {
    std::vector<wxWindow*> fields;
    CollectNumberFields(dialog, fields);
    for (wxWindow* field : fields) {
      CNumberValidator& checker = *GetNumberValidator(field);
      const std::string original = CNumberValidator::TextOf(*field);
      const double step = std::pow(10.0, -checker.GetDecimals());
      const std::string low = FormatBoundary(checker.GetLow(), checker.GetDecimals());
      const std::string high = FormatBoundary(checker.GetHigh(), checker.GetDecimals());
      // A field that takes any number is told to hold one; past its ends
      // there is nothing to try.
      const bool bounded = checker.GetLow() > -1.0e9 || checker.GetHigh() < 1.0e9;
      std::vector<std::string> inputs = {"abc", ""};
      if (bounded) {
        inputs.push_back(FormatBoundary(checker.GetLow() - step, checker.GetDecimals()));
        inputs.push_back(FormatBoundary(checker.GetHigh() + step, checker.GetDecimals()));
      }
      for (const std::string& typed : inputs) {
        SCOPED_TRACE(checker.GetName() + ": \"" + typed + "\"");
        SetFieldText(*field, typed);
        // Undone as typed (with a beep): the field never holds it for OK.
        if (CNumberValidator::TextOf(*field) != typed) continue;
        const size_t shown = m_dialogs.shown.size();
        SendClick(dialog, row.ok);
        EXPECT_EQ(m_dialogs.shown.size(), shown + 1) << "no message";
        if (m_dialogs.shown.size() != shown + 1 || !dialog.IsShown()) return fields.size();
        const std::string& message = m_dialogs.shown.back().message;
        EXPECT_NE(message.find(checker.GetName()), std::string::npos) << message;
        if (bounded) {
          EXPECT_NE(message.find(low), std::string::npos) << message;
          EXPECT_NE(message.find(high), std::string::npos) << message;
        }
        EXPECT_TRUE(dialog.IsShown());
        EXPECT_TRUE(PumpUntil([field] { return wxWindow::FindFocus() == field; }, std::chrono::seconds(5)))
            << "the focus is elsewhere";
        EXPECT_EQ(row.state(*this), before);
      }
      SetFieldText(*field, original);
    }
    return fields.size();
  }

  // Drives the first dialog that comes up (not a message, not a progress
  // window) through the walk, then cancels it.
  void WalkRow(const TDialogRow& row) {
    // What the dialog acts on as it shows (opening it may keep settings).
    std::string before;
    bool walked = false;
    wxDialog* taken = nullptr;
    m_dialogs.drive = [&](wxDialog* shown) {
      if (taken || dynamic_cast<wxMessageDialogBase*>(shown) || dynamic_cast<CCheckedMessageBox*>(shown) ||
          dynamic_cast<CProgressWindow*>(shown)) {
        return false;
      }
      taken = shown;
      shown->CallAfter([&, shown] {
        WaitShown(*shown);
        Walk(*shown, row, before);
        walked = true;
        if (shown->IsModal()) shown->EndModal(wxID_CANCEL);
      });
      return true;
    };
    row.open(*this);
    EXPECT_TRUE(PumpUntil([&] { return walked; }));
    Settle();
    m_dialogs.drive = nullptr;
    EXPECT_EQ(row.state(*this), before);
  }
};

int PreferencePages(wxDialog& dialog) {
  return static_cast<int>(dynamic_cast<CDialogPropertiesManager&>(dialog).GetPageList().GetCount());
}

void ShowPreferencePage(wxDialog& dialog, int page) {
  dynamic_cast<CDialogPropertiesManager&>(dialog).SelectPage(page);
  Settle();
}

std::string Numbers(const std::vector<int32_t>& values) {
  std::ostringstream out;
  for (const int32_t value : values) out << value << ' ';
  return out.str();
}

const TDialogRow kDialogRows[] = {
    {"GoTo", [](NumberFieldsTest& t) { t.PostToFrame(32876); }, [](NumberFieldsTest& t) { return t.ScoreState(); }},
    {"AddEmptyPages", [](NumberFieldsTest& t) { t.PostToFrame(906); },
     [](NumberFieldsTest& t) { return t.ScoreState(); }},
    {"StaffProperties",
     [](NumberFieldsTest& t) {
       t.AnchorOnAStaff();
       t.PostToFrame(35027);
     },
     [](NumberFieldsTest& t) { return t.ScoreState(); }, [](wxDialog& d) { Tick(d, CStaffPropDlg::kIdSetMeasures); }},
    {"Spacing", [](NumberFieldsTest& t) { t.PostToFrame(35025); }, [](NumberFieldsTest& t) { return t.ScoreState(); }},
    {"FormatScore", [](NumberFieldsTest& t) { t.PostToFrame(32947); },
     [](NumberFieldsTest& t) { return t.ScoreState(); },
     [](wxDialog& d) {
       for (const int box : {int(CFormatScoreDialog::kIdSetMeasures), int(CFormatScoreDialog::kIdSetIndents),
                             int(CFormatScoreDialog::kIdSetSpacing), int(CFormatScoreDialog::kIdScaleScore)}) {
         Tick(d, box);
       }
     }},
    {"TransposeClefOverMeasures", [](NumberFieldsTest& t) { t.PostToFrame(32851); },
     [](NumberFieldsTest& t) { return t.ScoreState(); },
     [](wxDialog& d) {
       auto& sheet = dynamic_cast<CTransposeSheet&>(d);
       Pick(sheet.GetTypePage(), CTransposeTypePage::kIdClef);
       Pick(sheet.GetRangePage(), CTransposeRangePage::kIdMeasure);
     }},
    {"TransposePitch", [](NumberFieldsTest& t) { t.PostToFrame(32851); },
     [](NumberFieldsTest& t) { return t.ScoreState(); },
     [](wxDialog& d) { Pick(dynamic_cast<CTransposeSheet&>(d).GetTypePage(), CTransposeTypePage::kIdPitch); }},
    {"DefaultTempo", [](NumberFieldsTest& t) { t.RunOnDocument(cmd::kDefaultTempo); },
     [](NumberFieldsTest& t) { return t.ScoreState(); }},
    {"Metronome", [](NumberFieldsTest& t) { t.RunOnDocument(22474); },
     [](NumberFieldsTest& t) { return t.SettingsState(); }},
    {"AutomaticDrumTrack", [](NumberFieldsTest& t) { t.RunOnDocument(cmd::kAutomaticDrumTrack); },
     [](NumberFieldsTest& t) { return t.ScoreState(); }},
    {"DrumPattern", [](NumberFieldsTest& t) { t.PostToFrame(33174); },
     [](NumberFieldsTest& t) { return t.ScoreState() + t.SettingsState(); }},
    {"ProgramPreferences", [](NumberFieldsTest& t) { t.PostToFrame(35023); },
     [](NumberFieldsTest& t) { return t.SettingsState(); }, nullptr, wxID_OK, PreferencePages, ShowPreferencePage},
    {"DocumentPreferences", [](NumberFieldsTest& t) { t.PostToFrame(35024); },
     [](NumberFieldsTest& t) { return t.ScoreState() + t.SettingsState(); }, nullptr, wxID_OK, PreferencePages,
     ShowPreferencePage},
    {"NewScore", [](NumberFieldsTest& t) { t.PostToFrame(57600); },
     // The new document is there while the dialog asks for its numbers;
     // they are kept in the settings only when taken.
     [](NumberFieldsTest& t) { return t.SettingsState(); },
     [](wxDialog& d) {
       auto* type = dynamic_cast<wxChoice*>(d.FindWindow(CNewDizDlg::kIdSystemType));
       ASSERT_NE(type, nullptr);
       ChooseEntry(d, CNewDizDlg::kIdSystemType, static_cast<int>(type->GetCount()) - 1);
     }},
    {"PageMargins",
     [](NumberFieldsTest& t) {
       CPageTemplateSettings dialog(t.Frame());
       dialog.m_setup.PaperKind = 3;  // Custom: the size takes input too
       if (dialog.ShowModal() != wxID_OK) return;
       t.collected->text = Numbers({dialog.m_setup.Width, dialog.m_setup.Height, dialog.m_setup.LeftMargin,
                                    dialog.m_setup.RightMargin, dialog.m_setup.TopMargin, dialog.m_setup.BottomMargin});
     },
     [](NumberFieldsTest& t) { return t.collected->text; }},
    {"Rotate",
     [](NumberFieldsTest& t) {
       CRotateDlg dialog(t.Frame());
       dialog.angle = 12.5;
       t.collected->text = dialog.ShowModal() == wxID_OK ? "taken" : "";
     },
     [](NumberFieldsTest& t) { return t.collected->text; }},
    {"MultiRestCount",
     [](NumberFieldsTest& t) {
       int32_t count = 4;
       t.collected->text = RunMultiRestCountDialog(t.Frame(), count) ? std::to_string(count) : "";
     },
     [](NumberFieldsTest& t) { return t.collected->text; }},
    {"RhythmicGroup",
     [](NumberFieldsTest& t) {
       CPalCustomRhytmicGroupDlg dialog(t.Frame(), 3, 2);
       t.collected->text = dialog.ShowModal() == wxID_OK ? Numbers({dialog.GetFirst(), dialog.GetSecond()}) : "";
     },
     [](NumberFieldsTest& t) { return t.collected->text; }},
    {"Tuplet",
     [](NumberFieldsTest& t) {
       CTupletPropertiesDlg values;
       CTupletPropertiesWindow dialog(t.Frame(), values);
       t.collected->text =
           dialog.ShowModal() == wxID_OK ? Numbers({dialog.GetValues().first, dialog.GetValues().second}) : "";
     },
     [](NumberFieldsTest& t) { return t.collected->text; }},
    {"CustomTablature",
     [](NumberFieldsTest& t) {
       CCustTabDlg dialog(t.Frame());
       t.collected->text = dialog.ShowModal() == wxID_OK ? std::to_string(dialog.m_tuning.count) : "";
     },
     [](NumberFieldsTest& t) { return t.collected->text; }},
    {"MidiFileSettings",
     [](NumberFieldsTest& t) {
       CMidiFileDialog dialog(&t.MidiPart(), t.Frame());
       t.collected->text = dialog.RunModal() == wxID_OK ? "taken" : "";
     },
     [](NumberFieldsTest& t) { return t.collected->text; }},
    {"MidiPaste",
     [](NumberFieldsTest& t) {
       CMidiPasteDialog dialog(&t.MidiPart(), t.Frame(), nullptr);
       t.collected->text = dialog.RunModal() == wxID_OK ? "taken" : "";
     },
     [](NumberFieldsTest& t) { return t.collected->text; }},
    {"MidiEvent",
     [](NumberFieldsTest& t) {
       CMidiTrackEvent* note = t.FirstNote();
       ASSERT_NE(note, nullptr);
       CMidiEventDialog dialog(note, t.Frame(), false);
       t.collected->text = dialog.RunModal() == wxID_OK ? "taken" : "";
     },
     [](NumberFieldsTest& t) { return t.collected->text; }},
    {"VelocitiesAndDurations",
     [](NumberFieldsTest& t) {
       CMidiVelocityDurationDialog dialog(t.Frame());
       t.collected->text = dialog.ShowModal() == wxID_OK ? "taken" : "";
     },
     [](NumberFieldsTest& t) { return t.collected->text; }},
};

TEST_P(NumberFieldsTest, WrongNumbersAreNamedWithTheirRangeAndTakeNothing) { WalkRow(GetParam()); }

INSTANTIATE_TEST_SUITE_P(EveryDialog, NumberFieldsTest, ::testing::ValuesIn(kDialogRows),
                         [](const ::testing::TestParamInfo<TDialogRow>& info) { return std::string(info.param.name); });

class PlaybackRangeFieldsTest : public NumberFieldsTest {};

// The playback range stays open beside the score: its Play and Close take
// the numbers.
TEST_F(PlaybackRangeFieldsTest, WrongNumbersAreRefusedAndTheModelKeepsItsRange) {
  RunOnDocument(cmd::kMeasureRange);
  CMidiPlayRangeDialog* dialog = CMidiPlayRangeDialog::GetInstance();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(WaitShown(*dialog));
  CMidi& midi = *m_document->GetMidi();
  const auto range = [&midi] {
    return Numbers({midi.GetPlayRangeBarA(), midi.GetPlayRangeBarB(), midi.IsWholePiece() ? 1 : 0});
  };
  TDialogRow row{"PlaybackRange", nullptr, [&range](NumberFieldsTest&) { return range(); }};
  const std::string before = range();
  for (const int button : {int(CMidiPlayRangeDialog::kIdClose), int(CMidiPlayRangeDialog::kIdPlay)}) {
    row.ok = button;
    std::string walked;
    Walk(*dialog, row, walked);
    EXPECT_EQ(walked, before);
  }
  SendClick(*dialog, CMidiPlayRangeDialog::kIdCancel);
}

}  // namespace
