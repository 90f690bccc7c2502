// Bars copied out of one score file and pasted into another, saved and opened
// again; and a paste into the rich sample score undone and redone exactly.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "editing/controller/ScoreClipboard.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/UndoHistory.h"
#include "midi/MidiInstrument.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "support/RichSampleScore.h"
#include "support/SampleEdits.h"
#include "support/ScratchUserFolders.h"

namespace {

// Climbs two levels from TEST_DATA_DIR and goes down into resources/samples. The directory must be
// given without a trailing slash, since parent_path would spend one of its two steps on removing
// that.
std::string ClipSamplePath() {
  return (std::filesystem::path(TEST_DATA_DIR).parent_path().parent_path() / "resources" / "samples" / "Chorale.zid")
      .string();
}

// Each staff's time columns of a bar column: position and the voices' tags.
std::string DescribeClipColumn(const CSystem& column) {
  // Builds one line of text for comparing bars by value. A staff opens with a bar sign, and each
  // time column adds its position and its number of filled voices: two staves, the first with two
  // voices at position 0 and the second empty, give "| 0:2|". Pitches and lengths are not part of
  // the text.
  std::string out;
  for (int32_t s = 0; s < column.GetMeasureCount(); ++s) {
    out += "|";
    for (const CMeasureChunk* chunk : column.GetMeasure(s)->GetChunks()) {
      const auto* event = dynamic_cast<const CVerticalEventChunk*>(chunk);
      // Chunks of other kinds add nothing, so a colon in the result means that at least one time
      // column was found.
      if (!event) continue;
      int voices = 0;
      for (int32_t v = 0; v < CVerticalEventChunk::kVoiceCount; ++v) voices += event->GetVoiceChunk(v) ? 1 : 0;
      out += " " + std::to_string(event->GetPosition()) + ":" + std::to_string(voices);
    }
  }
  return out;
}

// Sorting makes a comparison blind to the order of the lines but not to their number: a line that
// is missing or doubled still shows as a difference.
std::vector<std::string> SortedClipLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Both ends are included, and last must be below the grid's system count because the columns are
// fetched unchecked. Every staff of a column is selected, so whole bars are copied.
void SelectClipColumns(CSystemManager& grid, int32_t first, int32_t last) {
  for (int32_t c = first; c <= last; ++c) {
    for (int32_t s = 0; s < grid.GetSystem(c)->GetMeasureCount(); ++s) grid.GetSystem(c)->GetMeasure(s)->SelectMeasure();
  }
}

}  // namespace

TEST(ScoreClipboardFile, BarsOfOneScoreFilePastedIntoAnotherAreThereWhenItOpensAgain) {
  ScratchUserFolders folders;
  CScoreClipboard clipboard;
  std::vector<std::string> copied;
  {
    // The source document lives only in this block. It is gone before the paste, so the clipboard
    // has to carry the bars without it.
    CVarentolio4Doc source;
    ASSERT_TRUE(source.OnOpenDocument(ClipSamplePath()));
    CSystemManager& grid = *source.GetScore()->GetPartAt(0)->GetGrid();
    // Columns 1 and 2 are copied, which takes at least three columns.
    ASSERT_GE(grid.GetSystemCount(), 3);
    for (int32_t c = 1; c <= 2; ++c) copied.push_back(DescribeClipColumn(*grid.GetSystem(c)));
    SelectClipColumns(grid, 1, 2);
    clipboard.CopyPart(*grid.GetPart(), true, true);
  }
  ASSERT_FALSE(clipboard.IsEmpty());
  // Without this, two empty bars would match each other at the end and the test would prove
  // nothing.
  ASSERT_NE(copied.front().find(':'), std::string::npos) << "the copied bars hold music";

  CVarentolio4Doc target;
  ASSERT_TRUE(target.OnOpenDocument(ClipSamplePath()));
  CSystemManager& grid = *target.GetScore()->GetPartAt(0)->GetGrid();
  // Taken before the paste, this is both the place just past the last bar and the index of the
  // first pasted one: with 10 bars, the paste goes to 10 and the new bars are 10 and 11.
  const int32_t columns = grid.GetSystemCount();
  clipboard.SetShowDialog(false);
  clipboard.GetOptions().insert = 1;
  clipboard.PasteBars(grid, columns, target.GetTransaction(), 0);
  ASSERT_EQ(grid.GetSystemCount(), columns + 2);
  (void)target.GetScore()->RebuildPages(nullptr);  // the layout counter is not needed
  const std::string path = (folders.Root() / "pasted.zid").string();
  ASSERT_TRUE(target.OnSaveDocument(path));

  // A third document reads the saved file, so the comparison covers saving and loading as well as
  // the paste in memory.
  CVarentolio4Doc reopened;
  ASSERT_TRUE(reopened.OnOpenDocument(path));
  const CSystemManager& back = *reopened.GetScore()->GetPartAt(0)->GetGrid();
  ASSERT_EQ(back.GetSystemCount(), columns + 2);
  EXPECT_EQ(DescribeClipColumn(*back.GetSystem(columns)), copied[0]);
  EXPECT_EQ(DescribeClipColumn(*back.GetSystem(columns + 1)), copied[1]);
}

TEST(ScoreClipboardFile, PastesIntoTheRichSampleUndoAndRedoExactly) {
  // One round pastes whole bars at a bar line, the other pastes at a position inside the first
  // measure.
  for (bool atBarline : {true, false}) {
    CScoreClipboard clipboard;
    {
      std::unique_ptr<FileDocument> source = MakeRichSampleDocument();
      CSystemManager& grid = *source->score->GetPartAt(0)->GetGrid();
      SelectClipColumns(grid, 0, 1);
      clipboard.CopyPart(*grid.GetPart(), true, true);
    }
    ASSERT_FALSE(clipboard.IsEmpty());
    clipboard.SetShowDialog(false);
    clipboard.GetOptions().insert = 1;

    std::unique_ptr<FileDocument> d = MakeRichSampleDocument();
    const ScoreState before = StateOf(*d);
    const std::string describedBefore = DescribeScore(*d->score);
    CSystemManager& grid = *d->score->GetPartAt(0)->GetGrid();
    if (atBarline) {
      clipboard.PasteBars(grid, 2, d->doc.GetTransaction(), 0);
    } else {
      // The level encloses this paste and closes with the block, before the undo steps are
      // counted. PasteBars is called without one and must also come out as a single step.
      CEditLevel level(d->doc.GetTransaction(), cmd::kStepPaste);
      clipboard.PasteAtPosition(*grid.GetSystem(0)->GetMeasure(0), 0x2000, d->doc.GetTransaction(), 1);
    }
    ASSERT_EQ(d->doc.GetUndoHistory().GetUndoCount(), 1U) << atBarline;
    const ScoreState after = StateOf(*d);
    const std::string describedAfter = DescribeScore(*d->score);
    // A paste that changed nothing would pass the undo checks below without testing them.
    ASSERT_FALSE(after == before) << atBarline;

    ASSERT_TRUE(d->doc.GetUndoHistory().Undo());
    // The descriptions are compared as text so that a failure prints what differs; the byte
    // comparison further down only reports that something does.
    EXPECT_EQ(DescriptionDifference(describedBefore, DescribeScore(*d->score)), "") << atBarline;
    EXPECT_EQ(DescribeBeyondFile(d->doc), before.beyond) << atBarline;
    EXPECT_TRUE(StateOf(*d).bytes == before.bytes) << "undo " << atBarline;
    ASSERT_TRUE(d->doc.GetUndoHistory().Redo());
    EXPECT_EQ(DescriptionDifference(describedAfter, DescribeScore(*d->score)), "") << atBarline;
    EXPECT_TRUE(StateOf(*d).bytes == after.bytes) << "redo " << atBarline;
    EXPECT_EQ(DescribeBeyondFile(d->doc), after.beyond) << atBarline;
  }
}

// A staff the paste finds standing plays on through its own instrument; a
// staff the paste makes plays the copied staff's program; and undoing the
// paste leaves the document's instrument set as it was.
TEST(ScoreClipboardFile, StandingStavesKeepTheirInstrumentsAndNewOnesTakeTheCopys) {
  CScoreClipboard clipboard;
  {
    std::unique_ptr<FileDocument> source = MakeRichSampleDocument();
    CSystemManager& grid = *source->score->GetPartAt(0)->GetGrid();
    // The copied staff gets 45 and the standing staff below gets 33, so the program found after a
    // paste tells which side it came from.
    grid.GetStaff(0)->SetVoiceProgram(0, 45);
    SelectClipColumns(grid, 0, 1);
    clipboard.CopyPart(*grid.GetPart(), true, true);
  }
  ASSERT_FALSE(clipboard.IsEmpty());
  clipboard.SetShowDialog(false);
  clipboard.GetOptions().insert = 1;

  std::unique_ptr<FileDocument> d = MakeRichSampleDocument();
  CSystemManager& piano = *d->score->GetPartAt(0)->GetGrid();
  CStaff* standing = piano.GetStaff(0);
  standing->SetVoiceProgram(0, 33);
  // The pointer is kept so that the check after the paste asks for the very same instrument
  // object, not just one with an equal program.
  const CMidiInstrument* own = standing->GetSlotInstrument(0);
  // The violin's staff plays another template than the copied staff.
  CSystemManager& violin = *d->score->GetPartAt(1)->GetGrid();
  // This change goes through a direct transaction and is not among the two undo steps counted at
  // the end.
  violin.GetStaff(0)->SetStaffTemplate(DirectTransaction(), 1);
  // Taken after the set-up changes and before the first paste, so it is the state that undoing
  // both pastes must return to.
  const std::string beyond = DescribeBeyondFile(d->doc);
  clipboard.PasteBars(piano, 2, d->doc.GetTransaction(), 0);
  EXPECT_EQ(standing->GetSlotInstrument(0), own);
  EXPECT_EQ(standing->GetVoiceProgram(0), 33);

  // The violin part has no staff of the copied staff's template: the paste
  // adds one.
  const int32_t staves = violin.GetStaffCount();
  clipboard.PasteBars(violin, 0, d->doc.GetTransaction(), 0);
  ASSERT_GT(violin.GetStaffCount(), staves);
  // The old staff count is the index of the first staff added after the standing ones.
  const CMidiInstrument* made = violin.GetStaff(staves)->GetSlotInstrument(0);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetOwnProgram(), 45);
  // One step for each paste; the two undos below take back the violin's first, then the piano's.
  ASSERT_EQ(d->doc.GetUndoHistory().GetUndoCount(), 2U);
  ASSERT_TRUE(d->doc.GetUndoHistory().Undo());
  ASSERT_TRUE(d->doc.GetUndoHistory().Undo());
  // The set may come back in another order; each instrument is there once
  // and no other is.
  EXPECT_EQ(SortedClipLines(DescribeBeyondFile(d->doc)), SortedClipLines(beyond));
}
