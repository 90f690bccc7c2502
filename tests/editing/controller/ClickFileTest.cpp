// The sample score opened from its file, clicked as the view clicks it,
// saved and opened again: the clicks' changes are in the file, and the page
// draws them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestEditHost.h"
#include "TestViewServices.h"
#include "app/document/Varentolio4Doc.h"
#include "editing/controller/EditController.h"
#include "editing/undo/UndoHistory.h"
#include "midi/Midi.h"
#include "midi/MidiTempo.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/System.h"
#include "score/model/TagCast.h"
#include "support/ScratchUserFolders.h"

namespace {

std::string ChoraleFile() {
  return (std::filesystem::path(TEST_DATA_DIR).parent_path().parent_path() / "resources" / "samples" / "Chorale.zid")
      .string();
}

int32_t CountChords(const CMeasure& measure) {
  int32_t chords = 0;
  for (CMeasureChunk* chunk : measure.GetChunks()) {
    if (auto* column = DynCast<CVerticalEventChunk>(chunk)) chords += column->CountVoices(true);
  }
  return chords;
}

TEST(ClickFile, ANoteClickedIntoTheChoraleIsSavedAndDrawn) {
  ScratchUserFolders folders;
  CVarentolio4Doc doc;
  ASSERT_TRUE(doc.OnOpenDocument(ChoraleFile()));
  CScore* score = doc.GetScore();
  (void)score->RebuildPages(nullptr);  // it answers 1
  TestViewServices view;
  TestEditHost host;
  CEditController c(score, doc.GetTransaction(), &view);
  c.SetEditHost(&host);
  c.SetZoom(400);
  c.SetCursor(0, 0, 0);
  c.Draw(&view.dc, {-(1 << 24), -(1 << 24), 1 << 24, 1 << 24});
  CStaffRow* row = c.GetCurrentRow();
  ASSERT_NE(row, nullptr);
  CMeasure* measure = row->GetFirstMeasure();
  const int32_t chords = CountChords(*measure);
  // The click lays the part out again: the row goes.
  const int32_t staff = row->GetStaffIndex();

  // A half note high on the staff, near the bar's end, in a voice of its own.
  (void)view.tools.Toggle(16402);
  view.palette.modeFlags = TEditMode::kInsert;
  CScorePainter& painter = c.GetPainter();
  painter.SetCurrentObject(row);
  const int32_t width = measure->GetSystem()->GetLayoutWidth();
  const TViewPoint point =
      c.MakePoint(TruncToInt((row->GetStartX() + width * 9 / 10) * painter.GetZoom() / 100), painter.PositionToY(0x8800a));
  (void)c.HitTest(point, false, false);
  c.InsertWithTool(point, true);
  ASSERT_EQ(doc.GetUndoHistory().GetUndoCount(), 1u);
  EXPECT_EQ(CountChords(*measure), chords + 1);

  const std::string path = (folders.Root() / "clicked.zid").string();
  ASSERT_TRUE(doc.OnSaveDocument(path));
  CVarentolio4Doc reopened;
  ASSERT_TRUE(reopened.OnOpenDocument(path));
  CMeasure* again = reopened.GetScore()->GetPartAt(0)->GetGrid()->GetSystem(0)->GetMeasure(staff);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(CountChords(*again), chords + 1);

  // Undone, the click leaves the score as it was read.
  ASSERT_TRUE(doc.GetUndoHistory().Undo());
  EXPECT_EQ(CountChords(*measure), chords);
}

// Cut time clicked into the first bar: the piece then counts in half notes
// at 60, which the file keeps and the MIDI twin plays at 120 quarters.
TEST(ClickFile, CutTimeClickedIntoTheChoralesFirstBarKeepsAHalfNoteTempoInTheFile) {
  ScratchUserFolders folders;
  CVarentolio4Doc doc;
  ASSERT_TRUE(doc.OnOpenDocument(ChoraleFile()));
  CScore* score = doc.GetScore();
  (void)score->RebuildPages(nullptr);  // it answers 1
  TestViewServices view;
  TestEditHost host;
  CEditController c(score, doc.GetTransaction(), &view);
  c.SetEditHost(&host);
  c.SetZoom(400);
  c.SetCursor(0, 0, 0);
  c.Draw(&view.dc, {-(1 << 24), -(1 << 24), 1 << 24, 1 << 24});
  CStaffRow* row = c.GetCurrentRow();
  ASSERT_NE(row, nullptr);
  const CMeasure* measure = row->GetFirstMeasure();
  (void)view.tools.Toggle(16475);
  view.palette.modeFlags = TEditMode::kInsert;
  CScorePainter& painter = c.GetPainter();
  painter.SetCurrentObject(row);
  const int32_t width = measure->GetSystem()->GetLayoutWidth();
  const TViewPoint point =
      c.MakePoint(TruncToInt((row->GetStartX() + width / 2) * painter.GetZoom() / 100), painter.PositionToY(0x88004));
  c.SetTouchedItem(nullptr);
  c.InsertWithTool(point, true);
  ASSERT_EQ(doc.GetUndoHistory().GetUndoCount(), 1u);

  const std::string path = (folders.Root() / "cut.zid").string();
  ASSERT_TRUE(doc.OnSaveDocument(path));
  CVarentolio4Doc reopened;
  ASSERT_TRUE(reopened.OnOpenDocument(path));
  int32_t noteValue = 0;
  int32_t dots = 0;
  int32_t beatsPerMinute = 0;
  reopened.GetScore()->GetDefaultTempo(noteValue, dots, beatsPerMinute);
  EXPECT_EQ(noteValue, 3);
  EXPECT_EQ(dots, 0);
  EXPECT_EQ(beatsPerMinute, 60);
  CMidi* midi = reopened.GetScore()->GetMidi();
  ASSERT_NE(midi, nullptr);
  ASSERT_NE(midi->GetTempoEvent(), nullptr);
  EXPECT_EQ(midi->GetTempoEvent()->GetMicrosecondsPerQuarter(), 500000);
}

}  // namespace
