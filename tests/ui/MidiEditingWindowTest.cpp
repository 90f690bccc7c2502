// Editing a MIDI document in the running program: the parameter editors'
// keys, the event and track dialogs, the overview's commands with their
// dialogs and undo steps, and the options of the conversion to notation.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/scrolbar.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/ui/Midi2ScoreDialog.h"
#include "app/ui/ScoreDocument.h"
#include "display/ui/Varentolio4View.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "midi/Midi.h"
#include "midi/MidiChannelEvents.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiParam.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "midiui/MidiEventServices.h"
#include "midiui/ui/MidiBaseFrame.h"
#include "midiui/ui/MidiEditDialogs.h"
#include "midiui/ui/MidiEventDialogs.h"
#include "midiui/ui/MidiGridWindow.h"
#include "midiui/ui/MidiOverView.h"
#include "midiui/ui/MidiParamEditors.h"
#include "score/model/Score.h"
#include "platform/ui/MessageBeep.h"
#include "support/RunningApp.h"

namespace {

namespace fs = std::filesystem;

class MidiEditingWindowTest : public RunningAppTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start(""));
    const fs::path file = fs::path(Folder("files")) / "Chords4.mid";
    fs::copy_file(fs::path(TEST_DATA_DIR) / "midi" / "varied-chords-four-tracks.mid", file);
    m_document = dynamic_cast<CScoreDocument*>(App().OpenDocumentFile(file.string()));
    ASSERT_NE(m_document, nullptr);
    Settle();
    for (wxView* view : m_document->GetViewsVector()) {
      if (auto* overview = dynamic_cast<CMidiOverView*>(view)) m_view = overview;
    }
    ASSERT_NE(m_view, nullptr);
    auto* frame = dynamic_cast<CMidiBaseFrame*>(m_view->GetFrame());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return frame->GetGridWindow() && frame->GetGridWindow()->GetPicture(); }));
  }
  CMidi& Midi() { return *m_document->GetMidi(); }
  CUndoHistory& History() { return m_document->GetUndoHistory(); }
  std::string LastUndoLabel() {
    std::vector<std::string> labels;
    History().FillList(labels, cmd::kUndo);
    return labels.empty() ? std::string() : labels.front();
  }
  void Command(int id) {
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(m_view->GetFrame());
    (void)m_view->GetFrame()->ProcessWindowEvent(command);
  }
  int CountNotes() {
    int count = 0;
    CMidiPart* part = Midi().GetPart(0);
    for (int t = 0; t < part->GetTrackCount(); ++t) {
      for (CMidiMeasure* m = part->GetTrack(t)->GetFirstMeasure(); m; m = m->GetNext()) {
        for (CMidiTrackEvent* event : m->GetEvents()) count += event->GetStatusField() == kMidiNoteOn;
      }
    }
    return count;
  }
  static void Press(wxWindow& window, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(window.FindWindow(id));
    window.ProcessWindowEvent(click);
  }
  // Clicks into the edit and types with the keyboard. Without a window
  // manager the toolkit may not count the click's window as active on a busy
  // machine, so the edit is also given the focus the click gives a user.
  static void TypeInto(wxTextCtrl& edit, const std::string& text, bool replace = true) {
    ClickOn(edit);
    if (!PumpUntil([&] { return edit.HasFocus(); }, std::chrono::seconds(2))) edit.SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return edit.HasFocus(); }));
    wxUIActionSimulator keys;
    if (replace) keys.Char('a', wxMOD_CONTROL);
    if (!text.empty()) keys.Text(text.c_str());
    Settle();
  }

  CScoreDocument* m_document = nullptr;
  CMidiOverView* m_view = nullptr;
};

TEST_F(MidiEditingWindowTest, TheParameterEditorsFilterCommitAndCancel) {
  int beeps = 0;
  CHookInstaller<std::function<void(unsigned)>> beep(MessageBeepHook(), [&beeps](unsigned) { ++beeps; });
  CMidiNumericParam param(42, nullptr, 0, "Value");
  auto* host = new wxDialog(m_view->GetFrame(), wxID_ANY, "Editors", wxDefaultPosition, wxSize(400, 200));
  int commits = 0;
  int pageDowns = 0;
  host->Bind(EVT_MIDI_PARAM_COMMIT, [&](wxCommandEvent& event) {
    EXPECT_EQ(event.GetId(), kMidiParamCommitId);
    EXPECT_EQ(event.GetClientData(), &param);
    ++commits;
  });
  host->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& event) { pageDowns += event.GetKeyCode() == WXK_PAGEDOWN; });
  auto* edit = dynamic_cast<wxTextCtrl*>(CreateEditor(param, host, 100, wxRect(10, 10, 120, 30)));
  ASSERT_NE(edit, nullptr);
  host->Show();
  ASSERT_TRUE(WaitShown(*host));
  EXPECT_EQ(edit->GetValue(), "42");

  // A letter beeps and inserts nothing; a digit goes in.
  TypeInto(*edit, "a");
  EXPECT_EQ(edit->GetValue(), "");
  EXPECT_EQ(beeps, 1);
  TypeInto(*edit, "7", false);
  EXPECT_EQ(edit->GetValue(), "7");
  // Page Down moves the surrounding window, not the caret.
  wxUIActionSimulator keys;
  keys.Char(WXK_PAGEDOWN);
  ASSERT_TRUE(PumpUntil([&] { return pageDowns == 1; }));
  // Escape goes back to the value; Enter takes the typed one and tells the
  // owner.
  keys.Char(WXK_ESCAPE);
  ASSERT_TRUE(PumpUntil([&] { return edit->GetValue() == "42"; }));
  EXPECT_EQ(commits, 0);
  TypeInto(*edit, "17");
  keys.Char(WXK_RETURN);
  ASSERT_TRUE(PumpUntil([&] { return commits == 1; }));
  EXPECT_EQ(param.GetValue(), 17);

  // A colour combo box closed shows its chosen item plain.
  auto* combo = new CColorCombo(host, 101, wxPoint(10, 60), wxSize(160, 30));
  combo->AddItem(0x0000FF, "red");
  combo->AddItem(0x00FF00, "green");
  combo->SetSelection(1);
  combo->Refresh();
  ASSERT_TRUE(PumpUntil([&] { return combo->GetItem(1) && !combo->IsPopupShown(); }));
  Settle();
  EXPECT_FALSE(combo->WasDrawnHighlighted(1));
  host->Destroy();
  Settle();
}

TEST_F(MidiEditingWindowTest, EventAndTrackDialogsRecordOnlyChanges) {
  int beeps = 0;
  CHookInstaller<std::function<void(unsigned)>> beep(MessageBeepHook(), [&beeps](unsigned) { ++beeps; });
  CMidiPart* part = Midi().GetPart(0);
  ASSERT_GE(part->GetTrackCount(), 2);
  CMidiTrack* track = part->GetTrack(1);
  const size_t steps = History().GetUndoCount();

  // A program change inserted for the dialog and cancelled goes again.
  CEditTransaction* opened = nullptr;
  bool created = false;
  CMidiTrackEvent* change = FindOrInsertProgramChange(&Midi(), track, 0, &opened, 7, &created);
  ASSERT_NE(change, nullptr);
  ASSERT_TRUE(created);
  bool shown = DriveDialog<CMidiEventDialog>(
      [&] { EditMidiEvent(&Midi(), change, m_view->GetFrame(), opened, !created); },
      [&](CMidiEventDialog& dialog) {
        // Three parameters: three rows, the dialog ending below the third,
        // no Delete for a new program change.
        EXPECT_EQ(dialog.GetRowsInUse(), 3);
        const int height = dialog.GetClientSize().y;
        EXPECT_GT(height, dialog.GetRowRect(3).GetBottom());
        EXPECT_LT(height, dialog.GetRowRect(5).GetBottom());
        EXPECT_FALSE(dialog.FindWindow(CMidiEventDialog::kDeleteId)->IsShown());
        ASSERT_NE(dialog.GetEditor(1), nullptr);
        EXPECT_NE(dynamic_cast<CMidiColorParamCombo*>(dialog.GetEditor(1)), nullptr);
      });
  ASSERT_TRUE(shown);
  Settle();
  EXPECT_EQ(track->FindEventAt(7, kMidiProgramChange, 0), nullptr);
  EXPECT_EQ(History().GetUndoCount(), steps);

  // OK without a change records nothing.
  CMidiNote* note = nullptr;
  for (CMidiMeasure* m = track->GetFirstMeasure(); m && !note; m = m->GetNext()) {
    for (CMidiTrackEvent* event : m->GetEvents()) {
      if (!note) note = dynamic_cast<CMidiNote*>(event);
    }
  }
  ASSERT_NE(note, nullptr);
  bool changed = true;
  shown = DriveDialog<CMidiEventDialog>([&] { EditMidiEvent(&Midi(), note, m_view->GetFrame(), nullptr, false); },
                                        [&](CMidiEventDialog& dialog) {
                                          Press(dialog, wxID_OK);
                                          changed = dialog.HasChanged();
                                        });
  ASSERT_TRUE(shown);
  EXPECT_FALSE(changed);
  EXPECT_EQ(History().GetUndoCount(), steps);

  // The track dialog: the same name records nothing; the leading track has
  // no piano roll; a typed 65 goes back with a beep.
  CMidiTrack* leading = part->GetTrack(0);
  ASSERT_TRUE(leading->IsFirstTrack());
  CMidiTrackDialog dialog(m_view->GetFrame());
  dialog.SetTrack(leading);
  dialog.Prepare();
  EXPECT_FALSE(dialog.FindWindow(CMidiTrackDialog::kPianoRollId)->IsEnabled());
  EXPECT_FALSE(dialog.GetOffsetEdit()->IsEnabled());
  dialog.GetOffsetEdit()->SetValue("12");
  EXPECT_EQ(dialog.GetOffsetEdit()->GetValue(), "12");
  dialog.GetOffsetEdit()->SetValue("65");
  EXPECT_EQ(dialog.GetOffsetEdit()->GetValue(), "12");
  EXPECT_EQ(beeps, 1);
  Press(dialog, wxID_OK);
  EXPECT_EQ(History().GetUndoCount(), steps);
  CMidiTrackDialog other(m_view->GetFrame());
  other.SetTrack(track);
  other.Prepare();
  EXPECT_TRUE(other.FindWindow(CMidiTrackDialog::kPianoRollId)->IsEnabled());
  other.GetNameEdit()->SetValue("Melody");
  Press(other, wxID_OK);
  EXPECT_EQ(History().GetUndoCount(), steps + 1);
  EXPECT_EQ(LastUndoLabel(), "Change staff name");
  EXPECT_EQ(track->GetName(), "Melody");
}

// The Delete key erases what is marked in the part overview, as Erase does.
TEST_F(MidiEditingWindowTest, TheDeleteKeyErasesWhatTheOverviewMarks) {
  ASSERT_GT(CountNotes(), 0);
  Command(cmd::kSelectAll);
  wxWindow* grid = dynamic_cast<CMidiBaseFrame*>(m_view->GetFrame())->GetGridWindow();
  grid->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return grid->HasFocus(); }));
  wxUIActionSimulator keys;
  keys.Char(WXK_DELETE);
  ASSERT_TRUE(PumpUntil([&] { return CountNotes() == 0; }));
}

TEST_F(MidiEditingWindowTest, OverviewCommandsAndTheirDialogs) {
  const int notes = CountNotes();
  ASSERT_GT(notes, 0);
  const size_t steps = History().GetUndoCount();
  // Cut, then Undo, brings the notes back.
  Command(cmd::kSelectAll);
  Command(cmd::kCut);
  Settle();
  EXPECT_EQ(CountNotes(), 0);
  EXPECT_EQ(History().GetUndoCount(), steps + 1);
  Command(cmd::kUndo);
  Settle();
  EXPECT_EQ(CountNotes(), notes);

  // Selection by range, tracks and channels.
  bool shown = DriveDialog<CMidiSelectionDialog>([&] { Command(cmd::kSelectRange); },
                                                 [&](CMidiSelectionDialog& dialog) {
    EXPECT_EQ(dialog.GetChannelList()->GetItemCount(), 16);
    EXPECT_FALSE(dialog.GetChannelList()->IsShown());
    ClickOn(*dialog.GetAllChannelsBox());
    ASSERT_TRUE(PumpUntil([&] { return dialog.GetChannelList()->IsShown(); }));
    EXPECT_TRUE(dialog.GetChannelList()->IsSelected(0));
    dialog.GetChannelList()->DeselectAll();
    dialog.OnChannelListChanged();
    EXPECT_TRUE(dialog.GetAllChannelsBox()->GetValue());
    EXPECT_FALSE(dialog.GetChannelList()->IsShown());
    // The whole piece with no track chosen chooses them all.
    for (unsigned i = 0; i < dialog.GetTrackList()->GetCount(); ++i) dialog.GetTrackList()->Deselect(i);
    dialog.OnTrackListChanged();
    ClickOn(*dialog.GetWholePieceBox());
    ASSERT_TRUE(PumpUntil([&] { return dialog.GetState().wholePiece; }));
    EXPECT_EQ(dialog.GetState().start, 0);
    EXPECT_EQ(dialog.GetState().end, Midi().GetEndTick());
    EXPECT_TRUE(dialog.GetAllTracksBox()->GetValue());
    Press(dialog, wxID_OK);
  });
  ASSERT_TRUE(shown);
  Settle();
  EXPECT_TRUE(Midi().GetPart(0)->HasMark());

  // Velocities and durations: 250 widens the bar, 0 stays as typed for OK to refuse.
  const size_t before = History().GetUndoCount();
  shown = DriveDialog<CMidiVelocityDurationDialog>([&] { Command(cmd::kVelocitiesAndDurations); },
                                                   [&](CMidiVelocityDurationDialog& dialog) {
    TypeInto(*dialog.GetEdit(0), "250");
    dialog.LeaveEdit(0);
    EXPECT_EQ(dialog.GetFirst(), 250);
    EXPECT_EQ(dialog.GetSetting(0).high, 250);
    EXPECT_EQ(dialog.GetScrollBar(0)->GetRange(), 251);
    dialog.GetEdit(1)->ChangeValue("0");
    dialog.LeaveEdit(1);
    EXPECT_EQ(dialog.GetEdit(1)->GetValue(), "0");
    EXPECT_EQ(dialog.GetSecond(), 100);
    // Both back to 100: OK changes nothing.
    dialog.GetEdit(0)->ChangeValue("100");
    dialog.GetEdit(1)->ChangeValue("100");
    Press(dialog, wxID_OK);
  });
  ASSERT_TRUE(shown);
  Settle();
  EXPECT_EQ(History().GetUndoCount(), before);

  // Paste Special keeps its repeat count within 1 to 100.
  Command(cmd::kCopy);
  shown = DriveDialog<CMidiPasteDialog>([&] { Command(cmd::kPasteSpecial); },
                                        [&](CMidiPasteDialog& dialog) {
    dialog.StepRepeatCount(-1);
    EXPECT_EQ(dialog.GetRepeat(), 1);
    EXPECT_EQ(dialog.GetRepeatEdit()->GetValue(), "1");
    for (int i = 0; i < 120; ++i) dialog.StepRepeatCount(1);
    EXPECT_EQ(dialog.GetRepeat(), 100);
    dialog.GetRepeatEdit()->SetValue("0");
    EXPECT_EQ(dialog.GetRepeatEdit()->GetValue(), "100");
  });
  ASSERT_TRUE(shown);
  EXPECT_EQ(History().GetUndoCount(), before);
}

TEST_F(MidiEditingWindowTest, MidiToZidOffersCoupledQuantization) {
  bool shown = DriveDialog<CMidi2ScoreDialog>([&] { Command(cmd::kMidiToScore); },
                                              [&](CMidi2ScoreDialog& dialog) {
    auto* noteOn = dynamic_cast<wxChoice*>(dialog.FindWindow(CMidi2ScoreDialog::kNoteOnListId));
    auto* noteEnd = dynamic_cast<wxChoice*>(dialog.FindWindow(CMidi2ScoreDialog::kNoteEndListId));
    auto* none = dynamic_cast<wxCheckBox*>(dialog.FindWindow(CMidi2ScoreDialog::kNoneId));
    auto* label = dynamic_cast<wxStaticText*>(dialog.FindWindow(CMidi2ScoreDialog::kNoteEndLabelId));
    auto* byChannel = dynamic_cast<wxCheckBox*>(dialog.FindWindow(CMidi2ScoreDialog::kByChannelId));
    ASSERT_TRUE(noteOn && noteEnd && none && label && byChannel);
    EXPECT_EQ(noteOn->GetStringSelection(), "1/16");
    EXPECT_EQ(label->GetLabel(), "NoteOff");
    // The file's parts are arranged already.
    EXPECT_EQ(byChannel->IsEnabled(), Midi().GetTracksSplit() == 0);
    noteOn->SetSelection(0);
    dialog.OnNoteOnList();
    EXPECT_TRUE(none->GetValue());
    EXPECT_EQ(noteOn->GetStringSelection(), "1/128");
    EXPECT_EQ(noteEnd->GetStringSelection(), "1/128");
    EXPECT_FALSE(noteOn->IsEnabled());
    EXPECT_FALSE(noteEnd->IsEnabled());
    ClickOn(*none);
    ASSERT_TRUE(PumpUntil([&] { return !none->GetValue() && noteOn->IsEnabled(); }));
    EXPECT_EQ(noteOn->GetStringSelection(), "1/16");
    EXPECT_EQ(noteEnd->GetStringSelection(), "1/16");
    auto* duration = dynamic_cast<wxRadioButton*>(dialog.FindWindow(CMidi2ScoreDialog::kNoteDurationId));
    ASSERT_NE(duration, nullptr);
    ClickOn(*duration);
    ASSERT_TRUE(PumpUntil([&] { return label->GetLabel() == "NoteDuration"; }));
    noteOn->SetSelection(7);
    dialog.OnNoteOnList();
    EXPECT_EQ(noteOn->GetStringSelection(), "1/16 Triplet");
    EXPECT_EQ(noteEnd->GetStringSelection(), "1/16 Triplet");
    EXPECT_EQ(dialog.GetNoteOnQuantum(), Midi().GetDivision() / 4 * 2 / 3);
    EXPECT_EQ(dialog.m_nNoteOnGrid, dialog.GetNoteOnQuantum());
    EXPECT_EQ(dialog.m_nDurationGrid, dialog.GetNoteEndQuantum());
  });
  ASSERT_TRUE(shown);
}

// After a recording (the step the recorder makes, as its tests simulate it),
// its undo and a cut and paste of everything, MIDI To ZID builds the new
// score on the progress window's job while the windows go on: the new
// document is busy meanwhile, and its window does not read the half-built
// score (its cursor would walk pages that the job is changing) however often
// it is asked to show it; once the score stands, the window shows it.
TEST_F(MidiEditingWindowTest, MidiToZidAfterRecordingUndoCutAndPasteBuildsTheScoreUnreadUntilItStands) {
  CMidiTrack* track = Midi().GetPart(0)->GetTrack(1);
  ASSERT_NE(track, nullptr);
  CEditTransaction& transaction = m_document->GetTransaction();
  transaction.Begin(cmd::kStepRecordMidi);
  for (int32_t tick = 0; tick < 480; tick += 60) {
    ASSERT_NE(CMidiNote::InsertNoteUndoable(transaction, track->GetFirstMeasure(), track->GetInstrument(), tick, 60,
                                            60 + tick / 60, 90),
              nullptr);
  }
  transaction.End();
  const int recorded = CountNotes();
  ASSERT_TRUE(History().Undo());
  ASSERT_LT(CountNotes(), recorded);
  Command(cmd::kSelectAll);
  Command(cmd::kCut);
  Command(cmd::kPaste);
  Settle();
  ASSERT_GT(CountNotes(), 0) << "the cut notes are back";

  bool sawBusy = false;
  bool readWhileBusy = false;
  wxTimer ask;
  ask.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    for (wxDocument* each : App().GetDocManager()->GetDocumentsVector()) {
      auto* document = dynamic_cast<CScoreDocument*>(each);
      if (!document || document == m_document || !document->IsBusy()) continue;
      sawBusy = true;
      document->UpdateAllViews();
      for (wxView* view : document->GetViewsVector()) {
        if (auto* score = dynamic_cast<CVarentolio4View*>(view); score && score->GetController()) readWhileBusy = true;
      }
    }
  });
  ask.Start(2);
  const size_t before = App().GetDocManager()->GetDocumentsVector().size();
  EXPECT_TRUE(DriveDialog<CMidi2ScoreDialog>([&] { Command(cmd::kMidiToScore); }, [&](CMidi2ScoreDialog& dialog) {
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dialog.FindWindow(wxID_OK));
    (void)dialog.ProcessWindowEvent(ok);
  }));
  ASSERT_TRUE(PumpUntil([&] { return App().GetDocManager()->GetDocumentsVector().size() == before + 1; }));
  Settle();
  ask.Stop();
  EXPECT_TRUE(sawBusy) << "the new document is busy while its score is built";
  EXPECT_FALSE(readWhileBusy) << "its window read the score the job was building";
  auto* made = dynamic_cast<CScoreDocument*>(App().GetDocManager()->GetDocumentsVector().back());
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(made->IsBusy());
  ASSERT_TRUE(made->HasScore());
  EXPECT_GT(made->GetScore()->GetPartCount(), 0);
  auto* view = dynamic_cast<CVarentolio4View*>(made->GetFirstView());
  ASSERT_NE(view, nullptr);
  EXPECT_NE(view->GetController(), nullptr) << "the window shows the score once it stands";
}

}  // namespace
