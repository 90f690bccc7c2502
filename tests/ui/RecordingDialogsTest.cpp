// The transport's two dialogs as the user works them: the playback range
// (From, To, Loop, "|<", ">|", Play, Cancel) and the choice of the track a
// recording goes into, with the model checked after each click.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include "app/ui/DocTemplates.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/dialogs/MidiNewTrackDialog.h"
#include "app/ui/dialogs/MidiPlayRangeDialog.h"
#include "editing/undo/CommandIds.h"
#include "midi/Midi.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "support/RunningApp.h"
#include "support/WindowActions.h"

namespace {

// Drives two dialogs through their real controls inside the running application and compares the
// score model after the clicks. The playback range test opens its dialog with a menu command,
// fetches it through GetInstance and pumps events while the model or the window catches up. The
// track choice test blocks in RunModal, so its clicks are queued beforehand through the
// m_dialogs.drive hook and run inside the modal loop. Both need Start to have succeeded before a
// document can be looked up or created.
class RecordingDialogsTest : public RunningAppTest {
 protected:
  CScoreDocument* Document() const {
    // The document manager appends, so the last entry is the one opened most recently; null comes
    // back when there is none or it is of another class.
    const auto documents = App().GetDocManager()->GetDocumentsVector();
    return documents.empty() ? nullptr : dynamic_cast<CScoreDocument*>(documents.back());
  }
  static void Run(wxEvtHandler& handler, int command) {
    // Sent straight to the handler and processed before Run returns, with no menu or focus
    // involved.
    wxCommandEvent event(wxEVT_MENU, command);
    (void)handler.ProcessEvent(event);
  }
  template <class T>
  static T& Control(wxWindow& dialog, int id) {
    // The cast makes a control of the wrong class fail just as a missing id does.
    T* control = dynamic_cast<T*>(dialog.FindWindow(id));
    EXPECT_NE(control, nullptr) << id;
    return *control;
  }
  static void Click(wxWindow& dialog, int id) { ClickOn(Control<wxButton>(dialog, id)); }
};

TEST_F(RecordingDialogsTest, ThePlaybackRangeIsCheckedAppliedAndResetAsTheButtonsSay) {
  ASSERT_TRUE(Start(SampleScore()));
  CScoreDocument* document = Document();
  ASSERT_NE(document, nullptr);
  CMidi& model = *document->GetMidi();
  const int bars = model.GetBarCount();
  // The steps below type bar 3 and select the second and third bars, so a shorter piece could not
  // carry them.
  ASSERT_GE(bars, 3);
  model.SetWholePiece(true);
  // Loop starts on so that Cancel switching it off can be seen.
  model.SetLoop(true);
  Run(*document, cmd::kMeasureRange);
  CMidiPlayRangeDialog* dialog = CMidiPlayRangeDialog::GetInstance();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(WaitShown(*dialog));
  auto& from = Control<wxTextCtrl>(*dialog, CMidiPlayRangeDialog::kIdFrom);
  auto& to = Control<wxTextCtrl>(*dialog, CMidiPlayRangeDialog::kIdTo);
  EXPECT_EQ(from.GetValue(), "1");
  EXPECT_EQ(to.GetValue(), std::to_string(bars));

  // To below From: refused with a message, and the model keeps its range.
  from.ChangeValue("3");
  to.ChangeValue("2");
  // Counting from here proves that the click raises exactly one message.
  const size_t shownBefore = m_dialogs.shown.size();
  Click(*dialog, CMidiPlayRangeDialog::kIdClose);
  ASSERT_EQ(m_dialogs.shown.size(), shownBefore + 1);
  // The lower bound is the From just typed, 3, not the first bar.
  EXPECT_EQ(m_dialogs.shown.back().message, "To must be a whole number from 3 to " + std::to_string(bars) + ".");
  EXPECT_EQ(CMidiPlayRangeDialog::GetInstance(), dialog) << "still open";
  EXPECT_TRUE(model.IsWholePiece());

  // Cancel: the whole piece, without loop, and the dialog goes.
  model.SetWholePiece(false);
  // Bars count from 0 here and from 1 in the dialog: 1 and 2 appear as 2 and 3 when it is reopened
  // below.
  model.SetPlayRangeBars(1, 2);
  Click(*dialog, CMidiPlayRangeDialog::kIdCancel);
  // wxWidgets deletes top-level windows from the event loop, so events must run before the
  // instance is gone.
  ASSERT_TRUE(PumpUntil([] { return CMidiPlayRangeDialog::GetInstance() == nullptr; }));
  EXPECT_TRUE(model.IsWholePiece());
  EXPECT_FALSE(model.IsLoop());

  // A part of the piece, then "|<", ">|" and Play: the whole piece plays.
  model.SetWholePiece(false);
  model.SetPlayRangeBars(1, 2);
  Run(*document, cmd::kMeasureRange);
  dialog = CMidiPlayRangeDialog::GetInstance();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(WaitShown(*dialog));
  EXPECT_EQ(Control<wxTextCtrl>(*dialog, CMidiPlayRangeDialog::kIdFrom).GetValue(), "2");
  EXPECT_EQ(Control<wxTextCtrl>(*dialog, CMidiPlayRangeDialog::kIdTo).GetValue(), "3");
  Click(*dialog, CMidiPlayRangeDialog::kIdFirst);
  Click(*dialog, CMidiPlayRangeDialog::kIdLast);
  EXPECT_EQ(Control<wxTextCtrl>(*dialog, CMidiPlayRangeDialog::kIdFrom).GetValue(), "1");
  EXPECT_EQ(Control<wxTextCtrl>(*dialog, CMidiPlayRangeDialog::kIdTo).GetValue(), std::to_string(bars));
  Click(*dialog, CMidiPlayRangeDialog::kIdPlay);
  // The flag was false before Play, so a range from 1 to the last bar is stored as the whole
  // piece.
  EXPECT_TRUE(model.IsWholePiece());
  EXPECT_TRUE(PumpUntil([&] { return model.IsPlaying(); }));
  EXPECT_EQ(CMidiPlayRangeDialog::GetInstance(), dialog) << "Play keeps the dialog open";
  document->OnStop();
  // Play left the dialog open, so the test removes it; Settle lets the deferred deletion happen.
  dialog->Destroy();
  Settle();
}

TEST_F(RecordingDialogsTest, TheRecordingTrackIsChosenOrMadeInTheDialog) {
  ASSERT_TRUE(Start(""));
  // Must be set before NewDocument creates the document whose first part is used below.
  App().GetSettingsApp()->m_nDocRequestFlags |= CScoreDocument::kRequestNewMidi;
  auto* document = dynamic_cast<CScoreDocument*>(App().NewDocument(App().m_pMidiTemplate));
  ASSERT_NE(document, nullptr);
  Settle();
  CMidiPart* part = document->GetMidi()->GetPart(0);
  ASSERT_NE(part, nullptr);
  const int tracksBefore = part->GetTrackCount();
  bool checked = false;
  m_dialogs.drive = [&](wxDialog* shown) {
    // Dialogs are recognised by a control they contain; false leaves the others to the usual
    // handling.
    if (!shown->FindWindow(CMidiNewTrackDialog::kIdTrackList)) return false;
    // Queued because the hook runs before the modal loop does. The dialog pointer is captured by
    // value, as the hook's parameter is gone by then, while the test's locals outlive RunModal.
    shown->CallAfter([&, shown] {
      auto& tracks = Control<wxChoice>(*shown, CMidiNewTrackDialog::kIdTrackList);
      // The short form: only the track list and the new-track controls.
      for (const int id : {CMidiNewTrackDialog::kIdSecondList, CMidiNewTrackDialog::kIdNoteList,
                           CMidiNewTrackDialog::kIdSplit, CMidiNewTrackDialog::kIdFirstText,
                           CMidiNewTrackDialog::kIdSplitText, CMidiNewTrackDialog::kIdSecondText}) {
        // The controls exist in the short form too, merely hidden, so FindWindow still finds them.
        EXPECT_FALSE(shown->FindWindow(id)->IsShown()) << id;
      }
      EXPECT_TRUE(shown->FindWindow(CMidiNewTrackDialog::kIdDrumKitText)->IsShown());
      EXPECT_TRUE(shown->FindWindow(CMidiNewTrackDialog::kIdName)->IsShown());
      const int chosen = tracks.GetSelection();
      ASSERT_NE(chosen, wxNOT_FOUND);
      Click(*shown, CMidiNewTrackDialog::kIdNewTrack);
      EXPECT_EQ(static_cast<int>(tracks.GetCount()), tracksBefore + 1);
      // The new track goes directly below the selected one: with index 0 chosen, it becomes index
      // 1.
      EXPECT_EQ(tracks.GetSelection(), chosen + 1) << "after the chosen track, and chosen";
      EXPECT_EQ(tracks.GetStringSelection(), "new track");
      // Without this flag the test could pass with the queued checks never run.
      checked = true;
      shown->EndModal(wxID_OK);
    });
    return true;
  };
  CMidiNewTrackDialog shortForm(document, App().GetMainFrame());
  // The mode has to be set before RunModal; the full form further down keeps the default.
  shortForm.m_nMode = CMidiNewTrackDialog::kDrumKit;
  ASSERT_TRUE(shortForm.RunModal());
  EXPECT_TRUE(checked);
  ASSERT_NE(shortForm.m_pTrack1, nullptr);
  EXPECT_EQ(shortForm.m_pTrack1->GetName(), "new track");
  // The track was added to the part itself, not only to the dialog's list.
  EXPECT_EQ(part->GetTrackCount(), tracksBefore + 1);

  // The full form: the split note list runs from note 127 down.
  m_dialogs.drive = [&](wxDialog* shown) {
    if (!shown->FindWindow(CMidiNewTrackDialog::kIdNoteList)) return false;
    shown->CallAfter([&, shown] {
      auto& notes = Control<wxChoice>(*shown, CMidiNewTrackDialog::kIdNoteList);
      EXPECT_TRUE(notes.IsShown());
      EXPECT_FALSE(notes.IsEnabled()) << "until the split is on";
      EXPECT_EQ(notes.GetCount(), 128u);
      // The list descends, so a note's index is 127 minus its number: note 60 sits at 67 and reads
      // C4.
      EXPECT_EQ(notes.GetSelection(), 127 - 60);
      EXPECT_EQ(notes.GetString(127 - 60), "C4");
      EXPECT_FALSE(shown->FindWindow(CMidiNewTrackDialog::kIdDrumKitText)->IsShown());
      shown->EndModal(wxID_CANCEL);
    });
    return true;
  };
  CMidiNewTrackDialog fullForm(document, App().GetMainFrame());
  // Ending with wxID_CANCEL makes RunModal return false.
  EXPECT_FALSE(fullForm.RunModal());
  // Keeps the hook from ending any dialog shown after this point.
  m_dialogs.drive = nullptr;
}

}  // namespace
