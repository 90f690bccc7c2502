// A MIDI file in the running program: it opens in a MIDI frame whose grid
// shows the first part, a row a track, and follows the document's updates;
// the new-view chooser lists tracks or parts by kind and opens only the
// overview.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ui/MidiNewView.h"
#include "app/ui/ScoreDocument.h"
#include "editing/undo/CommandIds.h"
#include "midi/Midi.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midiui/ui/MidiBaseFrame.h"
#include "midiui/ui/MidiGridWindow.h"
#include "midiui/ui/MidiOverView.h"
#include "platform/gfx/DeviceContext.h"
#include "support/RunningApp.h"

namespace {

namespace fs = std::filesystem;

// Opens a copied MIDI file in the running program and reads back what the views on it show. SetUp
// keeps the document in m_document; the helpers find its overviews, their frames and titles, and
// drive the chooser through the events a user would cause. The tests change the model, call one of
// the document's updates and then read the view's grid, because the grid keeps its old layout
// until an update reaches it. Views opened by a command are counted after Settle, so that a late
// one is not missed.
class MidiGridWindowTest : public RunningAppTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start(""));
    const fs::path file = fs::path(Folder("files")) / "Chords4.mid";
    // The program opens a copy in the test's own folder, so nothing it does to its open file
    // reaches the shared test data.
    fs::copy_file(fs::path(TEST_DATA_DIR) / "midi" / "varied-chords-four-tracks.mid", file);
    m_document = dynamic_cast<CScoreDocument*>(App().OpenDocumentFile(file.string()));
    ASSERT_NE(m_document, nullptr);
    Settle();
    ASSERT_NE(m_document->GetMidi(), nullptr);
  }
  std::vector<CMidiOverView*> Overviews() const {
    std::vector<CMidiOverView*> views;
    for (wxView* view : m_document->GetViewsVector()) {
      if (auto* overview = dynamic_cast<CMidiOverView*>(view)) views.push_back(overview);
    }
    return views;
  }
  static CMidiGridWindow* GridWindow(CMidiOverView& view) {
    auto* frame = dynamic_cast<CMidiBaseFrame*>(view.GetFrame());
    return frame ? frame->GetGridWindow() : nullptr;
  }
  static std::string FrameTitle(CMidiOverView& view) {
    auto* frame = dynamic_cast<CMidiBaseFrame*>(view.GetFrame());
    return frame ? frame->GetTitle().utf8_string() : std::string();
  }
  // Row 0 stands for the whole grid: an appended bar adds one cell to it. The row must exist, so
  // this is not called once the parts are removed.
  static size_t CellCount(const CMidiOverView& view) { return view.GetGrid().GetRowCells(0).size(); }
  // The chooser of the command, driven by act.
  bool Choose(void (CScoreDocument::*command)(), const std::function<void(CMidiNewView&)>& act) {
    return DriveDialog<CMidiNewView>([&] { (m_document->*command)(); }, act);
  }
  static void SelectKind(CMidiNewView& dialog, int kind) {
    wxChoice& combo = *dialog.GetKindCombo();
    // SetSelection sends no event, so the choice is reported by hand; otherwise the dialog would
    // not learn of the new kind and its list would stay as it was.
    combo.SetSelection(kind);
    wxCommandEvent event(wxEVT_CHOICE, combo.GetId());
    event.SetEventObject(&combo);
    event.SetInt(kind);
    combo.GetEventHandler()->ProcessEvent(event);
  }
  static void Press(CMidiNewView& dialog, int id) {
    auto* button = dynamic_cast<wxButton*>(dialog.FindWindow(id));
    ASSERT_NE(button, nullptr);
    ClickOn(*button);
  }

  CScoreDocument* m_document = nullptr;
};

TEST_F(MidiGridWindowTest, AMidiFileOpensAsAGridOfItsFirstPartThatFollowsTheDocument) {
  std::vector<CMidiOverView*> views = Overviews();
  ASSERT_EQ(views.size(), 1u);
  CMidiOverView& view = *views[0];
  CMidi& midi = *m_document->GetMidi();
  CMidiPart* part = midi.GetPart(0);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(view.GetGrid().GetPart(), part);
  EXPECT_EQ(view.GetGrid().GetRowCount(), part->GetTrackCount());
  const std::string suffix = " : " + part->GetTitle(false);
  const std::string title = FrameTitle(view);
  // Guards the subtraction below: with a title of 3 characters and a suffix of 8, the unsigned 3 -
  // 8 would wrap round and substr would throw.
  ASSERT_GE(title.size(), suffix.size());
  EXPECT_EQ(title.substr(title.size() - suffix.size()), suffix);

  CMidiGridWindow* window = GridWindow(view);
  ASSERT_NE(window, nullptr);
  // The picture is null until the window has painted, and that takes a turn of the event loop.
  ASSERT_TRUE(PumpUntil([&] { return window->GetPicture() != nullptr; }));
  const CDeviceContext& picture = *window->GetPicture();
  int background = 0;
  int notes = 0;
  // Every second pixel of every second row is read, so a solid patch of 2 by 2 pixels inside the
  // area cannot be missed. The left 50 columns and the top 20 rows are left out.
  for (int y = 20; y < picture.GetHeight(); y += 2) {
    for (int x = 50; x < picture.GetWidth(); x += 2) {
      const COLORREF c = picture.GetPixel(x, y);
      background += c == view.GetGrid().GetGridBackground();
      notes += c == MakeRgb(255, 0, 0);
    }
  }
  EXPECT_GT(background, 0);
  EXPECT_GT(notes, 0);

  // The window's grid commands: the snap grid is the model's, and a MIDI
  // file has no notation times to show.
  wxWindow* frame = view.GetFrame();
  // The command's id is also the mode the model keeps: sending 22407 makes GetSnapMode return
  // 22407.
  wxCommandEvent snap(wxEVT_MENU, 22407);
  snap.SetEventObject(frame);
  EXPECT_TRUE(frame->ProcessWindowEvent(snap));
  EXPECT_EQ(midi.GetSnapMode(), 22407);
  wxUpdateUIEvent snapState(22407);
  EXPECT_TRUE(frame->ProcessWindowEvent(snapState));
  EXPECT_TRUE(snapState.GetChecked());
  wxUpdateUIEvent timeBase(cmd::kNotationTimes);
  // A fresh update event already reads as not enabled, so the result below means something only
  // because a handler took the event.
  EXPECT_TRUE(frame->ProcessWindowEvent(timeBase));
  EXPECT_FALSE(timeBase.GetEnabled());

  // A bar more: the document's updates lay the grid out again, but never
  // the sender's.
  const size_t cells = CellCount(view);
  ASSERT_NE(part->AppendSystem(true), nullptr);
  // The view is named as the sender and is passed over, although the part has already grown. With
  // 8 cells at the start the count stays 8 here, goes to 9 with no sender, and to 10 after the
  // second bar.
  m_document->UpdateMidiViews(static_cast<CMidiView*>(&view), 0, nullptr);
  EXPECT_EQ(CellCount(view), cells);
  m_document->UpdateMidiViews(nullptr, 0, nullptr);
  EXPECT_EQ(CellCount(view), cells + 1);
  ASSERT_NE(part->AppendSystem(true), nullptr);
  m_document->UpdateAllViews();
  EXPECT_EQ(CellCount(view), cells + 2);

  // Without its part the grid shows none and names none.
  midi.RemoveAllParts();
  m_document->UpdateAllViews();
  EXPECT_EQ(view.GetGrid().GetPart(), nullptr);
  EXPECT_EQ(view.GetGrid().GetRowCount(), 0);
  EXPECT_EQ(FrameTitle(view).find(" : "), std::string::npos);
  // Refresh only marks the window for painting; Settle lets the paint happen, now with no part to
  // draw.
  window->Refresh();
  Settle();
}

TEST_F(MidiGridWindowTest, TheChooserListsByKindAndOpensOnlyTheOverview) {
  CMidi& midi = *m_document->GetMidi();
  // A second part makes the list of parts two entries long and gives the last step a choice other
  // than the first entry.
  ASSERT_NE(midi.CreatePart(1), nullptr);
  const size_t before = Overviews().size();
  std::vector<std::string> tracks;
  // Cancel opens nothing.
  ASSERT_TRUE(Choose(&CScoreDocument::OnNewMidiView, [&](CMidiNewView& dialog) {
    EXPECT_EQ(dialog.GetKindCombo()->GetCount(), 3u);
    EXPECT_EQ(dialog.GetKindCombo()->GetSelection(), CMidiView::kPerTrack);
    // The entries are copied before the kind changes, because SelectKind has the list filled anew.
    for (unsigned i = 0; i < dialog.GetList()->GetCount(); ++i) tracks.push_back(dialog.GetList()->GetString(i).utf8_string());
    EXPECT_EQ(dialog.GetList()->GetSelection(), 0);
    SelectKind(dialog, CMidiView::kOverview);
    EXPECT_EQ(dialog.GetList()->GetCount(), 2u);
    EXPECT_EQ(dialog.GetList()->GetString(1).utf8_string(), midi.GetPart(1)->GetTitle(false));
    Press(dialog, wxID_CANCEL);
  }));
  EXPECT_EQ(tracks.size(), static_cast<size_t>(midi.GetPart(0)->GetTrackCount() + 1));
  Settle();
  EXPECT_EQ(Overviews().size(), before);

  // The piano roll has no window: OK opens nothing.
  ASSERT_TRUE(Choose(&CScoreDocument::OnOpenPianoRoll, [&](CMidiNewView& dialog) { Press(dialog, wxID_OK); }));
  Settle();
  EXPECT_EQ(Overviews().size(), before);

  // The overview of the chosen part.
  ASSERT_TRUE(Choose(&CScoreDocument::OnOpenEventList, [&](CMidiNewView& dialog) {
    SelectKind(dialog, CMidiView::kOverview);
    // The kind goes first, since changing it refills the list and would lose this selection. No
    // list event is sent, so OK has to read the selection itself.
    dialog.GetList()->SetSelection(1);
    Press(dialog, wxID_OK);
  }));
  Settle();
  const std::vector<CMidiOverView*> views = Overviews();
  ASSERT_EQ(views.size(), before + 1);
  EXPECT_EQ(views.back()->GetGrid().GetPart(), midi.GetPart(1));
}

}  // namespace
