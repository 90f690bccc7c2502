// The part overview's rows and its editing commands on the marked notes,
// each one undo step (or none) of the document's history.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/undo/CommandIds.h"
#include "editing/undo/UndoHistory.h"
#include "midi/MidiClipboard.h"
#include "midiui/MidiDialogRules.h"
#include "midiui/MidiGridFixture.h"

namespace {

// The overview with its dialogs answered by the test.
class CAnsweringGrid : public CMidiOverGrid {
 public:
  // This is the answer the paste dialog gives. A negative tick stands for leaving the grid's
  // proposed tick as it is; the other values are handed over unchanged.
  TMidiPasteChoice paste;
  bool pasteAnswer = true;
  int32_t velocityPercent = 100;
  int32_t durationPercent = 100;
  int dialogs = 0;

 protected:
  // The whole choice is overwritten with the test's answer, so the tick the grid proposed is saved
  // first and put back when the answer's own tick is negative. The answer is written even when
  // pasteAnswer is false, so a cancelled paste can be told only by the return value.
  bool RunPasteDialog(TMidiPasteChoice& choice) override {
    ++dialogs;
    const int32_t tick = choice.tick;
    choice = paste;
    if (paste.tick < 0) choice.tick = tick;
    return pasteAnswer;
  }
  // The grid's starting percentages are replaced by the test's, and the dialog is always
  // confirmed. With both left at 100 the command has nothing to change.
  bool RunVelocityDurationDialog(int32_t& first, int32_t& second) override {
    ++dialogs;
    first = velocityPercent;
    second = durationPercent;
    return true;
  }
};

// Two 4/4 bars at division 120, three tracks, the overview answering.
struct Overview {
  Overview() : model({}) {
    model.root->SetDivision(120);
    // The model's part already has its track 0, so adding tracks 1 and 2 makes three.
    for (int i = 1; i < 3; ++i)
      (void)model.part->InsertTrack(i, std::make_unique<CMidiTrack>(model.root->NewObjectId()));
    AppendBars(*model.part, {{4, 4}, {4, 4}});
    grid.SetDocument(&model.doc);
    grid.SetClientSize({640, 400});
  }
  // The grid lets go of the part while model and grid both still exist; the members are destroyed
  // only after this body has run.
  ~Overview() { grid.SetPart(nullptr); }
  // The tick counts from the start of the bar, not of the piece. The measure receives the bare
  // pointer and nothing here deletes it; the pointer returned is for reading the note after a
  // command.
  CMidiNote* AddNote(int track, int bar, int32_t tick, int32_t length, int32_t pitch = 60, int32_t velocity = 80) {
    auto* note = new CMidiNote(model.root->NewObjectId(), pitch, velocity, tick, length);
    model.part->GetSystem(bar)->GetTrackMeasureAt(track)->InsertEvent(note);
    return note;
  }
  // The track's measures are walked by their next links and only note-on events are counted, so a
  // tempo or other event in the track does not change the result.
  int Notes(int track) const {
    int count = 0;
    for (CMidiMeasure* m = model.part->GetTrack(track)->GetFirstMeasure(); m; m = m->GetNext()) {
      for (CMidiTrackEvent* event : m->GetEvents()) count += event->GetStatusField() == kMidiNoteOn;
    }
    return count;
  }
  // FillList puts the newest step first, so the front entry is the step just made. An empty
  // history gives an empty string.
  std::string LastUndoLabel() {
    std::vector<std::string> lines;
    model.History().FillList(lines, cmd::kUndo);
    return lines.empty() ? std::string() : lines.front();
  }

  MidiDocumentModel model;
  CAnsweringGrid grid;
};

TEST(MidiOverviewRows, ColourItemsHighlightAsTheirControlShows) {
  // Combo box items only while the list is dropped down; list box items
  // whenever selected or focused.
  EXPECT_TRUE(IsColorItemHighlighted(true, true, true));
  // The third argument tells a combo box item, which needs both other arguments true. With it
  // false, the first alone decides, as the last two cases show.
  EXPECT_FALSE(IsColorItemHighlighted(true, false, true));
  EXPECT_FALSE(IsColorItemHighlighted(false, true, true));
  EXPECT_TRUE(IsColorItemHighlighted(true, false, false));
  EXPECT_FALSE(IsColorItemHighlighted(false, false, false));
  // Editors with digits allowed refuse letters; keys that type nothing and
  // editors that allow anything refuse none.
  EXPECT_TRUE(IsCharRefused('a', "0123456789"));
  EXPECT_FALSE(IsCharRefused('7', "0123456789"));
  // Character 8 is the backspace: it is not among the digits, yet refusing it would leave the user
  // unable to correct the text.
  EXPECT_FALSE(IsCharRefused(8, "0123456789"));
  EXPECT_FALSE(IsCharRefused('a', ""));
}

TEST(MidiOverviewRows, PitchScaleAndNoteSpans) {
  struct TCase {
    int32_t lowest, highest, base, top;
    double scale;
  };
  // The scale begins two below the lowest pitch and ends three above the highest, but spans at
  // least 16. For 60 to 64 that is 58 to 74, as 67 would be too near, and 256 / 16 = 16 per pitch.
  // For 48 to 83 it is 46 to 86, so 256 / 40 = 6.4.
  const TCase cases[] = {{60, 64, 58, 74, 16.0}, {-1, -1, -2, 14, 16.0}, {48, 83, 46, 86, 6.4}};
  for (const TCase& c : cases) {
    const TPitchScale s = TPitchScale::ForRange(c.lowest, c.highest, 256);
    EXPECT_EQ(s.base, c.base) << c.lowest;
    EXPECT_EQ(s.top, c.top) << c.lowest;
    EXPECT_DOUBLE_EQ(s.scale, c.scale) << c.lowest;
  }
  const TPitchScale s = TPitchScale::ForRange(60, 64, 256);
  // A note reaches one pitch step to each side of its own line. Pitch 60 is two steps above the
  // base, its line at 256 - 2 * 16 = 224, so it runs from 208 to 240.
  EXPECT_EQ(s.Top(60, 256), 208);
  EXPECT_EQ(s.Bottom(60, 256), 240);
  EXPECT_EQ(s.Top(64, 256), 144);
  EXPECT_EQ(s.Bottom(64, 256), 176);
  // A thin note grows by the minimum height each way, kept in the row.
  struct TSpan {
    int32_t top, bottom, wantTop, wantBottom;
  };
  // The span 1 to 3 would grow to -2 to 6; it is shifted as a whole to 0 to 8 and keeps its height
  // of 8. In the same way 251 to 259 becomes 248 to 256. A height of 6, twice the minimum, is left
  // alone.
  const TSpan spans[] = {{100, 104, 97, 107}, {1, 3, 0, 8}, {254, 256, 248, 256}, {100, 106, 100, 106}};
  for (const TSpan& span : spans) {
    int32_t top = span.top;
    int32_t bottom = span.bottom;
    WidenNoteSpan(top, bottom, 3, 256);
    EXPECT_EQ(top, span.wantTop) << span.top;
    EXPECT_EQ(bottom, span.wantBottom) << span.top;
  }
}

TEST(MidiOverviewRows, MasterTrackHiddenUnlessTheModelHasNone) {
  Overview o;
  o.AddNote(1, 0, 0, 120, 60);
  o.AddNote(1, 0, 120, 0, 62);
  o.AddNote(1, 0, 240, 120, 64);
  o.grid.SetPart(o.model.part);
  EXPECT_EQ(o.grid.GetFirstRow(), 0) << "an ordinary first track";
  o.model.part->GetTrack(0)->SetMasterTrack(true);
  // The flag was set on the track directly, so the update is called by hand to make the grid look
  // at its tracks again.
  o.grid.OnUpdate(nullptr, 0, nullptr);
  EXPECT_EQ(o.grid.GetFirstRow(), 1);
  EXPECT_TRUE(o.grid.GetRowCells(0).empty());
  // The note without length ends its cell: the note after it is not shown.
  const CMidiViewBase::TRow& cells = o.grid.GetRowCells(1);
  ASSERT_FALSE(cells.empty());
  ASSERT_EQ(cells[0]->GetRects().size(), 1u);
  const CMidiRect& first = *cells[0]->GetRects()[0];
  EXPECT_EQ(first.left, 0);
  EXPECT_EQ(first.right, 120);
  // This is the top worked out for pitch 60 in the scale test above, for a row 256 high.
  EXPECT_EQ(first.top, 208);
  EXPECT_EQ(first.GetFillColor(), CMidiOverGrid::kNoInstrumentColor);

  // The part is taken away and set again so that the grid reads the changed model flag. Track 0
  // still carries its own master flag, yet its row is shown.
  o.grid.SetPart(nullptr);
  o.model.root->SetMasterTracks(false);
  o.grid.SetPart(o.model.part);
  EXPECT_TRUE(o.grid.IsShowingMasterTrack());
  EXPECT_EQ(o.grid.GetFirstRow(), 0);
}

TEST(MidiOverviewCommands, CutUndoRestoresAndPasteWaitsForTimeBaseOne) {
  Overview o;
  o.AddNote(1, 0, 0, 120);
  o.AddNote(1, 0, 240, 120);
  o.grid.SetPart(o.model.part);
  o.grid.OnSelectAll();
  ASSERT_TRUE(o.grid.CanEditMarked());
  o.grid.Cut();
  EXPECT_EQ(o.Notes(1), 0);
  EXPECT_EQ(o.LastUndoLabel(), "Cut");
  ASSERT_FALSE(CMidiClipboard::Instance().IsEmpty());
  // Undo brings the notes back but leaves the clipboard filled, and the pastes below rely on that.
  ASSERT_TRUE(o.model.History().Undo());
  EXPECT_EQ(o.Notes(1), 2);

  // In time base 0 nothing is pasted though the clipboard holds notes.
  const size_t steps = o.model.History().GetUndoCount();
  o.grid.SetTimeBase(0);
  EXPECT_FALSE(o.grid.CanPaste());
  o.grid.Paste(0);
  o.grid.PasteSpecial(0, 1);
  EXPECT_EQ(o.model.History().GetUndoCount(), steps);
  // No dialog was counted, so PasteSpecial turns back before it asks anything.
  EXPECT_EQ(o.grid.dialogs, 0);
  EXPECT_EQ(o.Notes(1), 2);

  // Paste Special twice over in one step.
  o.grid.SetTimeBase(1);
  // Each bar has 4 * 120 = 480 ticks, so 960 is the end of the second bar. Two notes pasted twice
  // add four to the two already there, which makes six.
  o.grid.paste.tick = 960;
  o.grid.paste.repeat = 2;
  o.grid.paste.kind = 1;
  o.grid.paste.trackIndex = 1;
  o.grid.PasteSpecial(0, 1);
  EXPECT_EQ(o.model.History().GetUndoCount(), steps + 1);
  EXPECT_EQ(o.LastUndoLabel(), "Paste");
  EXPECT_EQ(o.Notes(1), 6);
  ASSERT_TRUE(o.model.History().Undo());
  EXPECT_EQ(o.Notes(1), 2);
  // Cancelled, nothing happens.
  o.grid.pasteAnswer = false;
  o.grid.PasteSpecial(0, 1);
  EXPECT_EQ(o.Notes(1), 2);
}

TEST(MidiOverviewCommands, DeleteTrackNeedsOneMarkedTrack) {
  Overview o;
  o.grid.SetPart(o.model.part);
  o.grid.OnSelectAll();
  EXPECT_EQ(o.grid.GetSingleMarkedTrack(), nullptr);
  EXPECT_FALSE(o.grid.CanDeleteTrack());
  // The command checks the marks itself, so calling it without asking CanDeleteTrack first changes
  // neither the tracks nor the history.
  o.grid.OnDeleteTrack();
  EXPECT_EQ(o.model.part->GetTrackCount(), 3);
  EXPECT_FALSE(o.model.History().CanUndo());

  // A click on a row's title marks that track alone; then it goes.
  const int32_t y = CMidiViewBase::kInitialRulerHeight + TruncToInt(256 * o.grid.GetVScale()) + 5;
  ASSERT_TRUE(o.grid.OnHeaderLButtonUp(10, y));
  CMidiTrack* marked = o.grid.GetSingleMarkedTrack();
  ASSERT_EQ(marked, o.model.part->GetTrack(1));
  o.grid.OnDeleteTrack();
  EXPECT_EQ(o.model.part->GetTrackCount(), 2);
  ASSERT_TRUE(o.model.History().Undo());
  EXPECT_EQ(o.model.part->GetTrackCount(), 3);
}

TEST(MidiOverviewCommands, SnapAndScaleTheMarkedNotesInOneStep) {
  Overview o;
  CMidiNote* marked = o.AddNote(1, 0, 7, 100, 60, 80);
  CMidiNote* other = o.AddNote(2, 0, 7, 100, 60, 80);
  o.grid.SetPart(o.model.part);
  marked->Mark();
  // Tick 7 is nearer to 0 than to 120 and goes to 0. The unmarked note on the other track starts
  // at the same tick and must stay.
  o.grid.OnOverviewSnapCommand(22406);  // quarter notes, 120 ticks
  EXPECT_EQ(o.model.History().GetUndoCount(), 1u);
  EXPECT_EQ(o.LastUndoLabel(), "Snap notes");
  EXPECT_EQ(marked->GetTick(), 0);
  EXPECT_EQ(other->GetTick(), 7);

  const size_t steps = o.model.History().GetUndoCount();
  o.grid.ChangeVelocitiesDurations();  // both 100 %: nothing
  EXPECT_EQ(o.model.History().GetUndoCount(), steps);
  // The length is read after the snap and not taken to be 100, so the doubling is measured from
  // what the scaling really starts with.
  const int32_t length = marked->GetTiedLength(0);
  o.grid.velocityPercent = 50;
  o.grid.durationPercent = 200;
  o.grid.ChangeVelocitiesDurations();
  EXPECT_EQ(o.model.History().GetUndoCount(), steps + 1);
  EXPECT_EQ(o.LastUndoLabel(), "Change velocities/durations");
  // Half of 80 is 40. The unmarked note keeps both its velocity and its length.
  EXPECT_EQ(marked->GetVelocity(), 40);
  EXPECT_EQ(marked->GetTiedLength(0), length * 2);
  EXPECT_EQ(other->GetVelocity(), 80);
  EXPECT_EQ(other->GetTiedLength(0), 100);
}

}  // namespace
