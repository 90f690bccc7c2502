// The MIDI grid in the running program, driven by the mouse: a border of
// the ruler dragged, a band that selects, the play cursor from playback, and
// the bar and file settings dialogs with their steps of undo.

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/scrolbar.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ui/ScoreDocument.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/UndoHistory.h"
#include "midi/Midi.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midiui/ui/MidiBaseFrame.h"
#include "midiui/ui/MidiGridWindow.h"
#include "midiui/ui/MidiOverView.h"
#include "midiui/ui/MidiSettingsDialogs.h"
#include "platform/gfx/DeviceContext.h"
#include "playback/PlayHints.h"
#include "support/RunningApp.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Drives the MIDI grid of a running program with simulated mouse and keys, with menu commands and
// with playback hints handed to the document, then checks the grid, the dialogs and the undo
// history. SetUp must succeed first: it opens a copy of a MIDI file and finds the document, its
// overview and the grid window, which the helpers and tests then use without checking them for
// null. Input goes through the window system, so the helpers let the program settle between steps.
// Tests that edit count the undo steps beforehand, expect exactly one more afterwards, and then
// undo it.
class MidiGridInputWindowTest : public RunningAppTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start(""));
    // Each run opens a copy in the test's own folder, so the shared test data is not the document
    // being edited.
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
    m_window = frame->GetGridWindow();
    ASSERT_NE(m_window, nullptr);
    // The picture can still be missing once the document is open. The playback test reads a pixel
    // from it, so wait here until it exists.
    ASSERT_TRUE(PumpUntil([&] { return m_window->GetPicture() != nullptr; }));
  }
  CMidiWindowGrid& Grid() { return m_view->GetGrid(); }
  std::vector<std::string> UndoLabels() {
    std::vector<std::string> labels;
    m_document->GetUndoHistory().FillList(labels, cmd::kUndo);
    return labels;
  }
  // Presses at one client point and releases at the other. Settling after each event lets the
  // window handle it before the next is sent, and the stop halfway gives a move with the button
  // down before the last one. With equal points this is a plain click.
  void Drag(wxPoint from, wxPoint to) {
    wxUIActionSimulator mouse;
    mouse.MouseMove(m_window->ClientToScreen(from));
    Settle();
    mouse.MouseDown();
    Settle();
    mouse.MouseMove(m_window->ClientToScreen((from + to) / 2));
    Settle();
    mouse.MouseMove(m_window->ClientToScreen(to));
    Settle();
    mouse.MouseUp();
    Settle();
  }
  void DoubleClick(wxPoint at) {
    // Clicks closer than the desktop's double-click time to the last ones
    // would count as more: a time keeps them apart.
    PumpFor(600ms);
    wxUIActionSimulator mouse;
    mouse.MouseMove(m_window->ClientToScreen(at));
    Settle();
    mouse.MouseDblClick();
    Settle();
  }
  // Sends the menu event straight to the frame, whose handlers run before this returns; callers
  // settle afterwards for whatever is still queued.
  void Command(int id) {
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(m_view->GetFrame());
    (void)m_view->GetFrame()->ProcessWindowEvent(command);
  }
  // The edit's text replaced by what is typed, then the focus moved on.
  static void TypeTempo(CMidiSettingsDialog& dialog, const std::string& text) {
    wxTextCtrl& edit = *dialog.GetTempoEdit();
    ClickOn(edit);
    wxUIActionSimulator keys;
    keys.Char('a', wxMOD_CONTROL);
    keys.Text(text.c_str());
    Settle();
    // The typed text is judged when the edit loses the focus, so moving to another control is what
    // makes the dialog take it or put the old one back.
    dialog.GetKeyList()->SetFocus();
    Settle();
  }
  static void Ok(CMidiSettingsDialog& dialog) {
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dialog.FindWindow(wxID_OK));
    dialog.ProcessWindowEvent(ok);
  }

  CScoreDocument* m_document = nullptr;
  CMidiOverView* m_view = nullptr;
  CMidiGridWindow* m_window = nullptr;
};

TEST_F(MidiGridInputWindowTest, TheMouseResizesTheRulerAndMovesTheResumePoint) {
  const int ruler = Grid().GetRulerHeight();
  Drag({300, ruler}, {300, 3});
  // The button is released at y = 3, yet the height stops at 5: the ruler cannot be dragged
  // smaller than that.
  EXPECT_EQ(Grid().GetRulerHeight(), 5);
  EXPECT_FALSE(Grid().IsBusy());
  // A click in the grid moves the resume point to the snapped tick there.
  CMidi& midi = *m_document->GetMidi();
  Drag({300, 200}, {300, 200});
  // The expected tick comes from the grid's own conversion and snapping, so the check holds at
  // whatever scale the grid has.
  const int32_t tick = Grid().ClientToModel(300, 200).x;
  EXPECT_EQ(midi.GetResumeTick(), Grid().SnapTick(tick, 0));
}

TEST_F(MidiGridInputWindowTest, PlaybackHintsDrawTheCursorThatFollowsToTheLeftEdge) {
  CMidi& midi = *m_document->GetMidi();
  const int32_t width = m_window->GetClientSize().x;
  // This tick lies 200 pixels past the right edge, so the grid has to scroll to show it.
  // Afterwards it should stand right beside the header, at the left edge of the cells.
  const int32_t tick = Grid().ClientToModel(width + 200, 0).x;
  CPlayTimeHint hint(&midi, {tick}, tick, true, true, true);
  m_document->UpdateMidiViews(nullptr, kPlayUpdateTime, &hint);
  EXPECT_EQ(Grid().GetPlayCursorTick(), tick);
  EXPECT_EQ(Grid().ModelToClient(tick, 0).x, Grid().GetHeaderWidth());
  // Dividing by the horizontal scale turns 40 pixels into ticks: at 0.5 pixels per tick that is 80
  // ticks. The second cursor thus falls within the visible cells, where its colour can be read.
  const int32_t near = tick + TruncToInt(40 / Grid().GetHScale());
  CPlayTimeHint next(&midi, {near}, near, true, true, true);
  m_document->UpdateMidiViews(nullptr, kPlayUpdateTime, &next);
  // Taken after the hint, since following the cursor may scroll the grid and change where a tick
  // is drawn.
  const int32_t x = Grid().ModelToClient(near, 0).x;
  m_window->Refresh();
  m_window->Update();
  ASSERT_TRUE(PumpUntil([&] { return m_window->GetPicture()->GetPixel(x, 100) == CMidiViewBase::kPlayCursorColor; }));
  // Playing ended: the cursor goes.
  m_document->UpdateMidiViews(nullptr, kPlayUpdateState, nullptr);
  // -1 stands for no play cursor.
  EXPECT_EQ(Grid().GetPlayCursorTick(), -1);
}

TEST_F(MidiGridInputWindowTest, TheBarDialogOfTheRulerIsOneStepOfUndo) {
  CMidiPart& part = *m_document->GetMidi()->GetPart(0);
  CMidiSystem* second = part.GetSystem(1);
  ASSERT_NE(second, nullptr);
  const size_t steps = m_document->GetUndoHistory().GetUndoCount();
  // Ten pixels past the bar's start, so that the double click lands inside the second bar and not
  // on its border.
  const int32_t x = Grid().ModelToClient(second->GetStartTick(), 0).x + 10;
  bool shown = DriveDialog<CMidiSystemDialog>([&] { DoubleClick({x, Grid().GetRulerHeight() / 2}); },
                                              [&](CMidiSystemDialog& dialog) {
                                                EXPECT_EQ(dialog.GetNumeratorList()->GetSelection(),
                                                          second->GetNumerator() - 1);
                                                // The list starts at 1, so index 5 is a numerator of
                                                // 6. Index 3 in the next list is a denominator of 8,
                                                // which makes the bar 6/8.
                                                dialog.GetNumeratorList()->SetSelection(5);
                                                dialog.GetDenominatorList()->SetSelection(3);
                                                // Zeros alone are taken back as typed.
                                                const wxString before = dialog.GetTempoEdit()->GetValue();
                                                TypeTempo(dialog, "0");
                                                EXPECT_EQ(dialog.GetTempoEdit()->GetValue(), before);
                                                TypeTempo(dialog, "400");
                                                EXPECT_EQ(dialog.GetTempoBar().maximum, 400);
                                                // The bar's positions run from 20 to 400.
                                                EXPECT_EQ(dialog.GetTempoScrollBar()->GetRange(), 381);
                                                // Positions count from the lowest tempo: 400 - 20 =
                                                // 380, the last of the 381.
                                                EXPECT_EQ(dialog.GetTempoScrollBar()->GetThumbPosition(), 380);
                                                TypeTempo(dialog, "96");
                                                Ok(dialog);
                                              });
  ASSERT_TRUE(shown);
  Settle();
  EXPECT_EQ(second->GetNumerator(), 6);
  EXPECT_EQ(second->GetDenominator(), 8);
  // Time signature and tempo were both changed, but OK records them together as a single step.
  EXPECT_EQ(m_document->GetUndoHistory().GetUndoCount(), steps + 1);
  ASSERT_FALSE(UndoLabels().empty());
  EXPECT_EQ(UndoLabels().front(), "Change key signature");
  // The view's undo puts the bar back and lays the grid out again.
  Command(cmd::kUndo);
  Settle();
  EXPECT_EQ(second->GetNumerator(), 4);
  // Cell widths are in ticks, so the second cell of the first row matches the bar's length only if
  // the layout followed the undo.
  EXPECT_EQ(Grid().GetRowCells(0)[1]->Width(), second->GetBarTicks());
}

TEST_F(MidiGridInputWindowTest, TheFileSettingsChangeTheDivisionInOneStep) {
  CMidi& midi = *m_document->GetMidi();
  const int32_t division = midi.GetDivision();
  const size_t steps = m_document->GetUndoHistory().GetUndoCount();
  bool shown = DriveDialog<CMidiFileDialog>([&] { Command(cmd::kGlobalSettings); },
                                            [&](CMidiFileDialog& dialog) {
                                              EXPECT_EQ(dialog.GetValues().GetDivision(), division);
                                              dialog.GetDivisionList()->SetValue("960");
                                              // A second setting is changed along with the
                                              // division, to show that one OK still makes one
                                              // step.
                                              dialog.GetNameBankList()->SetSelection(2);
                                              Ok(dialog);
                                            });
  ASSERT_TRUE(shown);
  Settle();
  EXPECT_EQ(midi.GetDivision(), 960);
  EXPECT_EQ(m_document->GetUndoHistory().GetUndoCount(), steps + 1);
  ASSERT_FALSE(UndoLabels().empty());
  EXPECT_EQ(UndoLabels().front(), "Chagne file settings");
  Command(cmd::kUndo);
  Settle();
  EXPECT_EQ(midi.GetDivision(), division);
}

}  // namespace
