// Copying bars of one part into the clipboard's own score and pasting them
// into other documents: at a barline and inside a measure, with the options
// dialog, the instruments and text styles that come along, and undo.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "editing/controller/ScoreClipboard.h"
#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditLevel.h"
#include "notation/TextChunk.h"
#include "score/MeasureTestSupport.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/TagCast.h"

namespace {

// A document of one part whose measures take events by staff and column.
struct ClipDocument : MeasureDocument {
  // Every measure shown, as in a score read from a file.
  ClipDocument(int32_t staves, int32_t columns) : MeasureDocument(staves, columns) {
    // GetStaffCount and GetSystemCount give the grid's height and width in these tests: a row is a
    // staff and a column is a system, both counted from 0.
    for (int32_t c = 0; c < columns; ++c) {
      for (int32_t s = 0; s < staves; ++s) Measure(s, c)->SetVisibleDirect(true);
    }
  }
  // Adds one event at the position and puts a rest into it, so that GetVoiceChunk(0) has something
  // a test can select. Calls for the same bar add up, and the tests make them in rising order of
  // position.
  CVerticalEventChunk* Event(int32_t staff, int32_t column, int32_t position) {
    CVerticalEventChunk* event = AddColumn(*Measure(staff, column), doc.NewObjectId(), position);
    (void)AddRest(*event, doc.NewObjectId(), 0);
    return event;
  }
  // Both ends count and every staff is taken: SelectColumns(1, 2) on two staves selects four
  // measures.
  void SelectColumns(int32_t first, int32_t last) {
    for (int32_t c = first; c <= last; ++c) {
      for (int32_t s = 0; s < grid->GetStaffCount(); ++s) Measure(s, c)->SelectMeasure();
    }
  }
};

// The positions come in the order the measure holds its chunks and are not sorted here, so a test
// that pastes between existing events sorts them before comparing. Clefs and texts are passed
// over, so a bar holding only those gives an empty list.
std::vector<int32_t> ClipEvents(const CMeasure* measure) {
  std::vector<int32_t> positions;
  for (const CMeasureChunk* chunk : measure->GetChunks()) {
    if (dynamic_cast<const CVerticalEventChunk*>(chunk)) positions.push_back(chunk->GetPosition());
  }
  return positions;
}

// Goes through the grid column by column, and through the staves from the top within each column.
// The ids show whether two events are the same object or clones, which positions alone cannot.
std::vector<uint32_t> ClipEventIds(const CSystemManager& grid) {
  std::vector<uint32_t> ids;
  for (int32_t c = 0; c < grid.GetSystemCount(); ++c) {
    for (int32_t s = 0; s < grid.GetStaffCount(); ++s) {
      for (const CMeasureChunk* chunk : grid.GetSystem(c)->GetMeasure(s)->GetChunks()) {
        if (dynamic_cast<const CVerticalEventChunk*>(chunk)) ids.push_back(chunk->GetId());
      }
    }
  }
  return ids;
}

// Answers the paste options dialog, counting its calls.
struct AnsweringPasteDialog : IPasteOptionsDialog {
  // Leaves the clipboard's options as they are, so a paste that is let through runs with what the
  // test had set. The count goes up whatever the answer, so a cancelled run is counted too.
  bool Run(CScoreClipboard&) override {
    ++runs;
    return answer;
  }
  bool answer = true;
  int runs = 0;
};

}  // namespace

TEST(ScoreClipboard, BarsCopiedFromAClosedDocumentArriveInAnother) {
  CScoreClipboard clipboard;
  {
    // Held by pointer in a block of its own so that the source document is destroyed before the
    // paste. The clipboard's score must therefore own all it needs, and a reference kept into the
    // source would dangle from here on.
    auto source = std::make_unique<ClipDocument>(2, 4);
    source->Event(0, 0, 0x0800);
    source->Event(0, 1, 0x1000);
    source->Event(1, 1, 0x2000);
    source->Event(0, 2, 0x3000);
    source->Event(0, 3, 0x4000);
    source->SelectColumns(1, 2);
    clipboard.CopyPart(*source->part, true, true);
  }
  ASSERT_FALSE(clipboard.IsEmpty());
  const CSystemManager* held = clipboard.GetHeldPart()->GetGrid();
  // Columns 1 and 2 of the four were selected, so the held grid has two columns, numbered from 0
  // again.
  EXPECT_EQ(held->GetSystemCount(), 2);
  EXPECT_EQ(held->GetStaffCount(), 2);
  EXPECT_EQ(CheckGrid(*held), "");

  ClipDocument target(2, 3);
  // The options are still the constructed ones, which merge: the two held bars go into the
  // existing columns 1 and 2 and the target keeps its three columns.
  clipboard.PasteBars(*target.grid, 1, target.Transaction(), 0);
  EXPECT_EQ(CheckGrid(*target.grid), "");
  ASSERT_EQ(target.grid->GetSystemCount(), 3);
  EXPECT_EQ(ClipEvents(target.Measure(0, 0)), std::vector<int32_t>{});
  EXPECT_EQ(ClipEvents(target.Measure(0, 1)), std::vector<int32_t>{0x1000});
  EXPECT_EQ(ClipEvents(target.Measure(1, 1)), std::vector<int32_t>{0x2000});
  EXPECT_EQ(ClipEvents(target.Measure(0, 2)), std::vector<int32_t>{0x3000});

  // One step, undone and redone whole.
  EXPECT_EQ(target.History().GetUndoCount(), 1U);
  // The target had no events of its own, so after the undo the whole grid must be without any.
  ASSERT_TRUE(target.History().Undo());
  EXPECT_TRUE(ClipEventIds(*target.grid).empty());
  ASSERT_TRUE(target.History().Redo());
  EXPECT_EQ(ClipEvents(target.Measure(1, 1)), std::vector<int32_t>{0x2000});
}

// What each kind of selection puts in as new bars at a barline, and what
// replacing the bars there leaves: the copy keeps the bars and staves that
// hold the selection.
TEST(ScoreClipboard, EachSelectionPastesItsBarsAsNewBarsOrOverTheBarsThere) {
  // The kinds differ in which staves they touch as well as in which bars. kBandOverBars takes bars
  // 1 and 2 of staff 0 alone, kAcrossStaves the same bars on both staves, so only the latter
  // brings the event at 0x2000.
  enum ESelection { kNone, kOneNote, kBandOverBars, kAll, kAcrossStaves };
  // Take kOneNote: the target has three columns with its own event 0x500 in column 2. One bar goes
  // in at column 1, so from there on staff 0 reads 0x1000, the old empty bar, then 0x500, now in
  // column 3. In the replacing row two bars go over columns 1 and 2, so the count stays at three
  // and 0x500 is gone.
  const struct {
    ESelection selection;
    bool replace;
    int32_t columnsAdded;
    // Events of the target's staves 0 and 1 in the columns from 1 on.
    std::vector<std::vector<int32_t>> staff0;
    // Needs as many entries as staff0, since one index runs over both lists.
    std::vector<std::vector<int32_t>> staff1;
  } rows[] = {
      {kNone, false, 0, {{}, {0x500}}, {{}, {}}},
      {kOneNote, false, 1, {{0x1000}, {}, {0x500}}, {{}, {}, {}}},
      {kBandOverBars, false, 2, {{0x1000}, {0x3000}, {}, {0x500}}, {{}, {}, {}, {}}},
      {kAll, false, 4, {{0x0800}, {0x1000}, {0x3000}, {0x4000}, {}, {0x500}}, {{}, {0x2000}, {}, {}, {}, {}}},
      {kAcrossStaves, false, 2, {{0x1000}, {0x3000}, {}, {0x500}}, {{0x2000}, {}, {}, {}}},
      {kAcrossStaves, true, 0, {{0x1000}, {0x3000}}, {{0x2000}, {}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.selection << (row.replace ? " replacing" : " inserting"));
    CScoreClipboard clipboard;
    ClipDocument source(2, 4);
    source.Event(0, 0, 0x0800);
    CVerticalEventChunk* note = source.Event(0, 1, 0x1000);
    source.Event(1, 1, 0x2000);
    source.Event(0, 2, 0x3000);
    source.Event(0, 3, 0x4000);
    switch (row.selection) {
      case kNone: break;
      // Selects what is in the event, not the measure. The copy still becomes a bar of its own
      // when pasted, with the note at its old position 0x1000.
      case kOneNote: note->GetVoiceChunk(0)->Select(); break;
      case kBandOverBars:
        for (int32_t c = 1; c <= 2; ++c) source.Measure(0, c)->SelectMeasure();
        break;
      case kAll: source.SelectColumns(0, 3); break;
      case kAcrossStaves: source.SelectColumns(1, 2); break;
    }
    clipboard.CopyPart(*source.part, true, true);
    EXPECT_EQ(clipboard.IsEmpty(), row.selection == kNone);

    ClipDocument target(2, 3);
    target.Event(0, 2, 0x0500);
    // With the flag off no dialog can step in, so the paste uses the options set on the next line.
    clipboard.SetShowDialog(false);
    // Replacing runs with insert at 0, as new bars would leave the old ones in place. The
    // replacing itself is asked for by the last argument of PasteBars.
    clipboard.GetOptions().insert = row.replace ? 0 : 1;
    clipboard.PasteBars(*target.grid, 1, target.Transaction(), row.replace ? 1 : 0);
    EXPECT_EQ(CheckGrid(*target.grid), "");
    // Asserted before the columns are read, because the loop below addresses measures by column.
    ASSERT_EQ(target.grid->GetSystemCount(), 3 + row.columnsAdded);
    // An empty clipboard must not leave an empty step in the history, while a paste with content
    // makes exactly one.
    EXPECT_EQ(target.History().GetUndoCount(), row.selection == kNone ? 0U : 1U);
    // Starts at column 1, the barline pasted at; the column before it is not compared.
    for (size_t c = 0; c < row.staff0.size() && 1 + c < static_cast<size_t>(target.grid->GetSystemCount()); ++c) {
      EXPECT_EQ(ClipEvents(target.Measure(0, static_cast<int32_t>(1 + c))), row.staff0[c]) << "column " << 1 + c;
      EXPECT_EQ(ClipEvents(target.Measure(1, static_cast<int32_t>(1 + c))), row.staff1[c]) << "column " << 1 + c;
    }
  }
}

// The held score is a master from which each paste makes new objects. Sharing chunks between
// pastes, or reusing their ids, would let an edit in one place show up in another.
TEST(ScoreClipboard, TwoPastesAreIndependentClonesWithFreshIds) {
  CScoreClipboard clipboard;
  ClipDocument source(1, 2);
  source.Event(0, 0, 0x1000);
  source.Event(0, 1, 0x2000);
  source.SelectColumns(0, 1);
  clipboard.CopyPart(*source.part, true, true);
  ASSERT_FALSE(clipboard.IsEmpty());
  // Taken before the pastes, to show at the end that neither they nor the later edit touched the
  // held score.
  const std::string heldBefore = DescribeGrid(*clipboard.GetHeldPart()->GetGrid());
  const std::vector<uint32_t> heldIds = ClipEventIds(*clipboard.GetHeldPart()->GetGrid());

  ClipDocument target(1, 4);
  clipboard.PasteBars(*target.grid, 0, target.Transaction(), 0);
  // The copy is two bars wide, so this paste fills columns 2 and 3 and leaves the first one in
  // columns 0 and 1.
  clipboard.PasteBars(*target.grid, 2, target.Transaction(), 0);
  EXPECT_EQ(target.History().GetUndoCount(), 2U);
  const std::vector<uint32_t> ids = ClipEventIds(*target.grid);
  ASSERT_EQ(ids.size(), 4U);
  // A set drops duplicates, so four entries here mean that no id was given twice across the two
  // pastes.
  const std::set<uint32_t> distinct(ids.begin(), ids.end());
  EXPECT_EQ(distinct.size(), 4U);
  for (uint32_t id : heldIds) EXPECT_EQ(distinct.count(id), 0U) << id;
  // Changing one clone leaves the other and the copy alone.
  target.Measure(0, 0)->GetChunks().front()->SetPosition(0x1800);
  // Column 2 holds the second clone of the source's first bar, the counterpart of the event just
  // moved to 0x1800.
  EXPECT_EQ(ClipEvents(target.Measure(0, 2)), std::vector<int32_t>{0x1000});
  EXPECT_EQ(DescribeGrid(*clipboard.GetHeldPart()->GetGrid()), heldBefore);
}

// The copy has events at 0x1000 and 0x2000. With the click at 0x3000 both move by 0x2000, to
// 0x3000 and 0x4000. Of the target's events only 0x3800 lies between these, so replace removes
// that one and keeps 0x0800, 0x2800 and 0x6000.
TEST(ScoreClipboard, ReplaceInsideAMeasureTakesOutOnlyWhatLiesUnderThePastedRange) {
  CScoreClipboard clipboard;
  ClipDocument source(1, 1);
  source.Event(0, 0, 0x1000);
  source.Event(0, 0, 0x2000);
  source.SelectColumns(0, 0);
  clipboard.CopyPart(*source.part, true, true);

  // Each pass has its own target because a paste changes it, while the one copy serves both.
  for (int replace : {0, 1}) {
    ClipDocument target(1, 1);
    for (int32_t at : {0x0800, 0x2800, 0x3800, 0x6000}) target.Event(0, 0, at);
    {
      // PasteAtPosition is called inside a level opened by the caller, whereas the PasteBars calls
      // stand alone. The braces close the level before the undo count is read, so the paste is
      // then a finished step.
      CEditLevel level(target.Transaction(), cmd::kStepPaste);
      clipboard.PasteAtPosition(*target.Measure(0, 0), 0x3000, target.Transaction(), replace);
    }
    // The copy's first event lands on the click; replace takes out what lay
    // between the first and the last pasted event.
    const std::vector<int32_t> expected = replace ? std::vector<int32_t>{0x0800, 0x2800, 0x3000, 0x4000, 0x6000}
                                                  : std::vector<int32_t>{0x0800, 0x2800, 0x3000, 0x3800, 0x4000, 0x6000};
    std::vector<int32_t> got = ClipEvents(target.Measure(0, 0));
    // Pasted and old events interleave here, and the test checks which positions are present, not
    // the order of the chunks.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected) << "replace " << replace;
    EXPECT_EQ(target.History().GetUndoCount(), 1U);
  }
}

// A bar is 0x8000 positions wide here. The click at 0x0800 moves the copy back by 0x0800, from
// 0x1000 and 0x7000 to 0x0800 and 0x6800. The copy's own barline then falls at 0x7800 of the bar
// before, just where the target has an event.
TEST(ScoreClipboard, AClickBeforeTheCopysFirstContentStillLandsItThere) {
  CScoreClipboard clipboard;
  ClipDocument source(1, 1);
  source.Event(0, 0, 0x1000);
  source.Event(0, 0, 0x7000);
  source.SelectColumns(0, 0);
  clipboard.CopyPart(*source.part, true, true);
  ClipDocument target(1, 3);
  target.Event(0, 0, 0x7800);
  {
    CEditLevel level(target.Transaction(), cmd::kStepPaste);
    // Replace is on, so the event in bar 0 would be lost if the range were counted from the copy's
    // barline instead of its first event.
    clipboard.PasteAtPosition(*target.Measure(0, 1), 0x0800, target.Transaction(), 1);
  }
  // The bar before the click is left as it was; the copy's range runs on
  // into the bar after it.
  EXPECT_EQ(ClipEvents(target.Measure(0, 0)), std::vector<int32_t>{0x7800});
  EXPECT_EQ(ClipEvents(target.Measure(0, 1)), (std::vector<int32_t>{0x0800, 0x6800}));
  EXPECT_TRUE(ClipEvents(target.Measure(0, 2)).empty());
}

// Notes selected from the middle of one bar into the next: the copy starts
// at the first selected note and ends at the last, so the paste puts the
// first one at the click and brings none of the notes around the selection.
TEST(ScoreClipboard, ACopyStartsAndEndsWithItsSelectedNotes) {
  CScoreClipboard clipboard;
  ClipDocument source(1, 2);
  std::vector<CVerticalEventChunk*> events;
  // The list runs on over the barline: indexes 0 to 2 are the events of the first bar and 3 and 4
  // those of the second. Selecting 1, 2 and 3 leaves out one event at either end.
  for (int32_t at : {0x1000, 0x3000, 0x5000}) events.push_back(source.Event(0, 0, at));
  for (int32_t at : {0x1000, 0x3000}) events.push_back(source.Event(0, 1, at));
  for (size_t i : {1, 2, 3}) events[i]->GetVoiceChunk(0)->Select();
  clipboard.CopyPart(*source.part, true, true);
  ASSERT_FALSE(clipboard.IsEmpty());
  const CSystemManager& held = *clipboard.GetHeldPart()->GetGrid();
  ASSERT_EQ(held.GetSystemCount(), 2);
  // The trimmed copy keeps its bars and the positions in them: 0x3000 is not moved to the start,
  // and the paste works out the shift later.
  EXPECT_EQ(ClipEvents(held.GetSystem(0)->GetMeasure(0)), (std::vector<int32_t>{0x3000, 0x5000}));
  EXPECT_EQ(ClipEvents(held.GetSystem(1)->GetMeasure(0)), std::vector<int32_t>{0x1000});
  // The source keeps every note.
  EXPECT_EQ(ClipEvents(source.Measure(0, 0)).size(), 3u);

  ClipDocument target(1, 3);
  {
    CEditLevel level(target.Transaction(), cmd::kStepPaste);
    // The first event moves from 0x3000 to 0x0800, a shift of -0x2800. So 0x5000 lands at 0x2800,
    // and 0x1000 of the second bar at 0x8000 + 0x1000 - 0x2800 = 0x6800, which is still inside the
    // clicked bar.
    clipboard.PasteAtPosition(*target.Measure(0, 1), 0x0800, target.Transaction(), 0);
  }
  std::vector<int32_t> got = ClipEvents(target.Measure(0, 1));
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<int32_t>{0x0800, 0x2800, 0x6800}));
  EXPECT_TRUE(ClipEvents(target.Measure(0, 0)).empty());
  EXPECT_TRUE(ClipEvents(target.Measure(0, 2)).empty());
}

TEST(ScoreClipboard, EmptyLeadingColumnsMoveThePasteBackABarEach) {
  CScoreClipboard clipboard;
  ClipDocument source(1, 3);
  // A clef alone does not count as the content that is lined up with the click, so this column is
  // treated like the empty one before it.
  AddClef(*source.Measure(0, 1), source.doc.NewObjectId(), 0x0400, CClefChunk::kBass);
  source.Event(0, 2, 0x1000);
  source.SelectColumns(0, 2);
  clipboard.CopyPart(*source.part, true, true);
  // The empty columns stay in the copy, since the distance from its start to the first event
  // depends on them.
  ASSERT_EQ(clipboard.GetHeldPart()->GetGrid()->GetSystemCount(), 3);

  ClipDocument target(1, 4);
  {
    CEditLevel level(target.Transaction(), cmd::kStepPaste);
    // The event is in held column 2 and the click in target column 3, so held column 0 goes to
    // column 3 - 2 = 1.
    clipboard.PasteAtPosition(*target.Measure(0, 3), 0x1800, target.Transaction(), 0);
  }
  // Two columns without content before the event: the paste starts two bars
  // before the clicked one, and the event lands at the click.
  EXPECT_EQ(ClipEvents(target.Measure(0, 3)), std::vector<int32_t>{0x1800});
  for (int32_t c = 0; c < 3; ++c) EXPECT_TRUE(ClipEvents(target.Measure(0, c)).empty()) << c;
}

TEST(ScoreClipboard, ABarPasteKeepsTheTargetsTablesAndAddsOnlyWhatThePasteUses) {
  CScoreClipboard clipboard;
  ClipDocument source(2, 1);
  CInstrumentTemplates instruments = source.score->GetInstrumentTable();
  const int violin = instruments.AddRecord();
  instruments.SetName(violin, "Violin");
  instruments.SetProgram(violin, 40);
  // No staff refers to the flute, so it must stay behind, while the violin is used by staff 1
  // below and has to come along.
  const int flute = instruments.AddRecord();
  instruments.SetName(flute, "Flute");
  instruments.SetProgram(flute, 73);
  source.score->SetInstrumentTable(instruments);
  source.grid->GetStaff(1)->SetStaffTemplate(DirectTransaction(), violin);
  tagETextStyle unused = source.score->GetTextStyles().GetAt(0);
  unused.SetName("Unused");
  // The three added styles get different heights as well as names, so none of them can pass for
  // another by its font.
  unused.lf.SetNumber(TFontRecord::kHeight, -31);
  (void)source.score->GetTextStyles().Add(unused);
  tagETextStyle used = unused;
  used.SetName("Used");
  used.lf.SetNumber(TFontRecord::kHeight, -37);
  // The index is kept because the text below refers to its style by number, and a pasted text
  // needs a number that fits the target's table.
  const int usedIndex = source.score->GetTextStyles().Add(used);
  auto text = std::make_unique<CTextChunk>(source.doc.NewObjectId());
  text->SetPosition(0x1000);
  text->SetTextData(CTextData(std::vector<std::string>{"dolce"}, usedIndex));
  source.Measure(1, 0)->AddChunk(std::move(text));
  source.Event(1, 0, 0x2000);
  source.SelectColumns(0, 0);
  clipboard.CopyPart(*source.part, true, true);

  // One staff fewer than the source, so the paste has to add a staff, and with it the instrument
  // that staff uses.
  ClipDocument target(1, 2);
  tagETextStyle own = target.score->GetTextStyles().GetAt(0);
  own.SetName("Own");
  own.lf.SetNumber(TFontRecord::kHeight, -41);
  (void)target.score->GetTextStyles().Add(own);
  // Copies, not references, because the paste changes the tables in the score and these must still
  // show the state before it.
  const CInstrumentTemplates ownInstruments = target.score->GetInstrumentTable();
  const CETextStyleMgr ownStyles = target.score->GetTextStyles();
  clipboard.GetOptions().insert = 1;
  clipboard.PasteBars(*target.grid, 1, target.Transaction(), 0);
  EXPECT_EQ(CheckGrid(*target.grid), "");

  const CInstrumentTemplates& table = target.score->GetInstrumentTable();
  ASSERT_EQ(table.GetCount(), ownInstruments.GetCount() + 1);
  for (int i = 0; i < ownInstruments.GetCount(); ++i) EXPECT_EQ(table.GetName(i), ownInstruments.GetName(i)) << i;
  // New records go to the end. The first new one thus has the old count as its index, and the
  // numbers already used by the target's staves keep their meaning.
  EXPECT_EQ(table.GetName(ownInstruments.GetCount()), "Violin");
  ASSERT_EQ(target.grid->GetStaffCount(), 2);
  EXPECT_EQ(target.grid->GetStaff(0)->GetInstrumentIndex(), 0);
  EXPECT_EQ(target.grid->GetStaff(1)->GetInstrumentIndex(), ownInstruments.GetCount());

  const CETextStyleMgr& styles = target.score->GetTextStyles();
  ASSERT_EQ(styles.GetSize(), ownStyles.GetSize() + 1);
  for (int i = 0; i < ownStyles.GetSize(); ++i) EXPECT_EQ(styles.GetAt(i).GetName(), ownStyles.GetAt(i).GetName()) << i;
  EXPECT_EQ(styles.GetAt(ownStyles.GetSize()).GetName(), "Used");
  // Stays null if the paste brought no text, which the assertion after the loop catches before the
  // pointer is used.
  const CTextChunk* pasted = nullptr;
  for (const CMeasureChunk* chunk : target.Measure(1, 1)->GetChunks()) {
    if (const auto* found = DynCast<CTextChunk>(chunk)) pasted = found;
  }
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->GetText().GetStyleIndex(), ownStyles.GetSize());

  // Undone, the target has its own tables again.
  ASSERT_TRUE(target.History().Undo());
  // The added records belong to the same step as the bars, so a single undo takes back both.
  EXPECT_EQ(target.score->GetInstrumentTable().GetCount(), ownInstruments.GetCount());
  EXPECT_EQ(target.score->GetTextStyles().GetSize(), ownStyles.GetSize());
}

TEST(ScoreClipboard, TheOptionsDialogIsAskedOnlyWhenBothSayAndCancelChangesNothing) {
  CScoreClipboard clipboard;
  ClipDocument source(1, 1);
  source.Event(0, 0, 0x1000);
  source.SelectColumns(0, 0);
  clipboard.CopyPart(*source.part, true, true);
  AnsweringPasteDialog dialog;
  clipboard.SetDialog(&dialog);

  ClipDocument target(1, 1);
  // A description of the whole grid, so that any change by the cancelled paste shows, not just a
  // new event.
  const std::string before = DescribeGrid(*target.grid);
  {
    IPropertiesOwner app;
    app.CreatePropertySet(false);
    app.DeclareBool(CScoreClipboard::kAskOptionsOption, false, true);
    // The call returns the owner set until now. It has to be put back before the block ends,
    // because app is local to it and the settings would otherwise point to a destroyed object.
    IPropertiesOwner* previous = SetAppSettings(&app);
    dialog.answer = false;
    clipboard.PasteBars(*target.grid, 0, target.Transaction(), 0);
    EXPECT_EQ(dialog.runs, 1);
    EXPECT_EQ(target.History().GetUndoCount(), 0U);
    // A depth of 0 shows that the cancelled paste left no level open, which would swallow the
    // steps that follow.
    EXPECT_EQ(target.Transaction().GetNestingDepth(), 0);
    EXPECT_EQ(DescribeGrid(*target.grid), before);
    // Without the clipboard's flag the dialog is not asked.
    clipboard.SetShowDialog(false);
    // The dialog would still answer with a cancel, so the paste going through proves that it was
    // not asked.
    clipboard.PasteBars(*target.grid, 0, target.Transaction(), 0);
    EXPECT_EQ(dialog.runs, 1);
    EXPECT_EQ(target.History().GetUndoCount(), 1U);
    SetAppSettings(previous);
  }
  // Without the program's option neither.
  clipboard.SetShowDialog(true);
  // The test's settings are gone and the flag is on again, so only the program's option is now
  // missing.
  clipboard.PasteBars(*target.grid, 0, target.Transaction(), 0);
  EXPECT_EQ(dialog.runs, 1);
}

TEST(ScoreClipboard, TheOptionsDialogsButtonsSetTheOptions) {
  struct Case {
    CDialogPaste::EControl click;
    // The expected options after the click, where before stands for pasteBeforeBarline.
    uint8_t insert, replace, before;
    // The choice of barline side matters only for new bars, so it is enabled for insert alone.
    bool barlinesEnabled;
  };
  // From the constructed options: before the barline, merge.
  const Case cases[] = {
      {CDialogPaste::kInsertBars, 1, 0, 1, true},
      {CDialogPaste::kMergeBars, 0, 0, 1, false},
      {CDialogPaste::kReplaceBars, 0, 1, 1, false},
      {CDialogPaste::kAfterBarline, 0, 0, 0, false},
      {CDialogPaste::kBeforeBarline, 0, 0, 1, false},
  };
  for (const Case& c : cases) {
    CScoreClipboard clipboard;
    // Insert and merge start with replace on, so that their click has something to switch off. The
    // other three start with it off: for replace the click must then make the change, and for the
    // barline buttons it must stay off.
    clipboard.GetOptions().clearTarget = 1;  // replace set before, undone by insert and merge
    if (c.click == CDialogPaste::kReplaceBars || c.click == CDialogPaste::kAfterBarline ||
        c.click == CDialogPaste::kBeforeBarline)
      clipboard.GetOptions().clearTarget = 0;
    CDialogPaste dialog(clipboard);
    dialog.Click(c.click);
    const TPasteOptions& o = clipboard.GetOptions();
    EXPECT_EQ(o.insert, c.insert) << c.click;
    EXPECT_EQ(o.clearTarget, c.replace) << c.click;
    EXPECT_EQ(o.pasteBeforeBarline, c.before) << c.click;
    EXPECT_EQ(dialog.IsBarlineChoiceEnabled(), c.barlinesEnabled) << c.click;
    EXPECT_EQ(dialog.IsChecked(CDialogPaste::kInsertBars), c.insert == 1) << c.click;
    EXPECT_EQ(dialog.IsChecked(CDialogPaste::kReplaceBars), c.replace == 1) << c.click;
    // Merge has no option of its own; it is the state in which neither insert nor replace is set.
    EXPECT_EQ(dialog.IsChecked(CDialogPaste::kMergeBars), c.insert == 0 && c.replace == 0) << c.click;
    EXPECT_EQ(dialog.IsChecked(CDialogPaste::kAfterBarline), c.before == 0) << c.click;
  }
  // The check box takes the clipboard's flag with it at once.
  CScoreClipboard clipboard;
  CDialogPaste dialog(clipboard);
  EXPECT_TRUE(dialog.IsChecked(CDialogPaste::kShowDialog));
  dialog.Click(CDialogPaste::kShowDialog);
  EXPECT_FALSE(clipboard.GetShowDialog());
}

TEST(ScoreClipboard, ACopyOfNothingOrOfNoColumnEmptiesOnlyThatCopy) {
  CScoreClipboard clipboard;
  ClipDocument source(1, 2);
  source.Event(0, 0, 0x1000);
  // Nothing selected: nothing held.
  clipboard.CopyPart(*source.part, true, true);
  // The bar does hold an event, but the copy goes by the selection and not by content.
  EXPECT_TRUE(clipboard.IsEmpty());
  // A paste of nothing opens no step.
  ClipDocument target(1, 1);
  clipboard.PasteBars(*target.grid, 0, target.Transaction(), 0);
  EXPECT_EQ(target.History().GetUndoCount(), 0U);
}

TEST(ScoreClipboard, ACopyOfOneStaffKeepsThatStaffAlone) {
  CScoreClipboard clipboard;
  ClipDocument source(3, 2);
  source.Event(0, 0, 0x1000);
  source.Event(1, 0, 0x2000);
  source.Event(2, 1, 0x3000);
  source.SelectColumns(0, 0);
  // The column is selected on all three staves, and the staff argument narrows the copy to staff
  // 1. The held score numbers that staff 0, and column 1 is left out as it was not selected.
  clipboard.CopyStaff(*source.part, 1, true);
  ASSERT_FALSE(clipboard.IsEmpty());
  const CSystemManager* held = clipboard.GetHeldPart()->GetGrid();
  ASSERT_EQ(held->GetStaffCount(), 1);
  ASSERT_EQ(held->GetSystemCount(), 1);
  EXPECT_EQ(ClipEvents(held->GetSystem(0)->GetMeasure(0)), std::vector<int32_t>{0x2000});
}

// Each entry holds from its offset up to the next one of the same key. For key 7 the first measure
// answers from 0x100 to 0x3FFF and the second from 0x4000 on, without an upper end. The measures
// serve only as two pointers that can be told apart.
TEST(PasteAssociationsMap, APositionBelowEveryOffsetFindsNothing) {
  CPasteAssociationsMap map;
  ClipDocument d(1, 2);
  map.AssociatePosition(7, 0x100, d.Measure(0, 0));
  map.AssociatePosition(7, 0x4000, d.Measure(0, 1));
  EXPECT_EQ(map.FindAtPosition(7, 0xFF), nullptr);
  EXPECT_EQ(map.FindAtPosition(7, 0x100), d.Measure(0, 0));
  EXPECT_EQ(map.FindAtPosition(7, 0x3FFF), d.Measure(0, 0));
  EXPECT_EQ(map.FindAtPosition(7, 0x7000), d.Measure(0, 1));
  // Keys are kept apart: 8 has no entries, so it finds nothing at a position where 7 would.
  EXPECT_EQ(map.FindAtPosition(8, 0x7000), nullptr);
  map.ClearAll();
  EXPECT_EQ(map.FindAtPosition(7, 0x7000), nullptr);
}
