// The whole-part and whole-staff services on the shared rich sample: each
// undoable one changes what it says and is undone and redone exactly.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/ChunkOperations.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "notation/KeySignatureChunk.h"
#include "notation/LongChunk.h"
#include "notation/LongChunkEnd.h"
#include "notation/MetaEvChunk.h"
#include "notation/MidiEventChunks.h"
#include "notation/SlurChunkData.h"
#include "notation/TextData.h"
#include "score/file/ScoreFileTestSupport.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/layout/TextMeasure.h"
#include "score/model/PartDescription.h"
#include "score/model/PasteOptions.h"
#include "score/model/Selection.h"

namespace {

// Gives the document's own transaction, the one whose steps reach d.History(). Tests that must
// leave the history empty build a separate CEditTransaction with a null history instead.
CEditTransaction& T(FileDocument& d) { return d.Transaction(); }

// Visits the grid column by column, and within a column staff by staff. A slot without a measure
// is skipped, so a check run through here says nothing about gaps in the grid.
template <typename Check>
void ForEachMeasure(const CSystemManager& grid, Check&& check) {
  for (int32_t c = 0; c < grid.GetSystemCount(); ++c) {
    for (int32_t s = 0; s < grid.GetStaffCount(); ++s) {
      if (const CMeasure* measure = grid.GetSystem(c)->GetMeasure(s)) check(*measure);
    }
  }
}

// One row of the table that drives PartServicesExact. The test calls check twice, once after the
// edit and once after redo, so a check must only look at the score and must hold equally for the
// redone state.
struct Edit {
  // Also becomes the suffix of the generated test name, so it has to be unique in the table and
  // made only of characters that googletest accepts there.
  const char* name;
  // Run before the state is taken; may be empty.
  std::function<void(FileDocument&, RichSample&)> prepare;
  // Runs inside an edit level that the test has already opened, so however many steps it performs
  // they must end up as a single undo step.
  std::function<void(FileDocument&, RichSample&)> apply;
  std::function<void(FileDocument&, RichSample&)> check;
};

const Edit kEdits[] = {
    {"SetLineIndents", nullptr, [](FileDocument& d, RichSample& s) { s.piano->SetLineIndents(T(d), 777); },
     [](FileDocument&, RichSample& s) {
       // Only the first column takes the indent. The other columns must read 0 on both sides, and
       // so must the right indent of column 0.
       const CSystemManager& grid = *s.piano->GetGrid();
       for (int32_t c = 0; c < grid.GetSystemCount(); ++c) {
         EXPECT_EQ(grid.GetSystem(c)->GetParam(kSystemLeftIndent), c == 0 ? 777 : 0) << c;
         EXPECT_EQ(grid.GetSystem(c)->GetParam(kSystemRightIndent), 0) << c;
       }
     }},
    {"SetAllBarParams", nullptr, [](FileDocument& d, RichSample& s) { s.piano->SetAllBarParams(T(d), 1300, 111, 222); },
     [](FileDocument&, RichSample& s) {
       const CSystemManager& grid = *s.piano->GetGrid();
       for (int32_t c = 0; c < grid.GetSystemCount(); ++c) EXPECT_EQ(grid.GetSystem(c)->GetParam(kSystemLineSpace), 1300);
       // The three arguments go to two places: 1300 is a parameter of the column, while 111 and
       // 222 are parameters of each measure in it.
       ForEachMeasure(grid, [](const CMeasure& m) {
         EXPECT_EQ(m.GetParam(CMeasure::kParamTopDistance), 111);
         EXPECT_EQ(m.GetParam(CMeasure::kParamBottomDistance), 222);
       });
     }},
    {"SetAllLineDistances", nullptr, [](FileDocument& d, RichSample& s) { s.piano->SetAllLineDistances(T(d), 301); },
     [](FileDocument&, RichSample& s) {
       ForEachMeasure(*s.piano->GetGrid(),
                      [](const CMeasure& m) { EXPECT_EQ(m.GetParam(CMeasure::kParamLineDistance), 301); });
     }},
    {"UnifyColumnFormat",
     [](FileDocument&, RichSample& s) {
       // Column 1 is the model whose format is spread. These values are set directly on the
       // objects, without a transaction, which is why they belong in prepare: undo has to lead
       // back to this prepared score and not to the untouched sample.
       CSystem* model = s.piano->GetGrid()->GetSystem(1);
       model->SetParam(kSystemLineSpace, 4321);
       model->GetMeasure(0)->SetParam(CMeasure::kParamTopDistance, 999);
       // The two measures of the model differ on purpose. The one on staff 0 is shown and so hands
       // on its 999, while the one on staff 1 is hidden and its 555 must stay where it is.
       model->GetMeasure(0)->SetShownOnLine(true);
       model->GetMeasure(1)->SetParam(CMeasure::kParamTopDistance, 555);
       model->GetMeasure(1)->SetShownOnLine(false);
     },
     [](FileDocument& d, RichSample& s) { s.piano->UnifyColumnFormat(T(d), *s.piano->GetGrid()->GetSystem(1)); },
     [](FileDocument&, RichSample& s) {
       const CSystemManager& grid = *s.piano->GetGrid();
       for (int32_t c = 0; c < grid.GetSystemCount(); ++c) {
         EXPECT_EQ(grid.GetSystem(c)->GetParam(kSystemLineSpace), 4321) << c;
         EXPECT_EQ(grid.GetSystem(c)->GetMeasure(0)->GetParam(CMeasure::kParamTopDistance), 999) << c;
         // A measure hidden from its line gives no format.
         if (c != 1) {
           // The model column itself is left out of this comparison because it still holds the 555
           // that prepare gave it.
           EXPECT_NE(grid.GetSystem(c)->GetMeasure(1)->GetParam(CMeasure::kParamTopDistance), 555) << c;
         }
       }
     }},
    {"ClearStaffContents", nullptr, [](FileDocument& d, RichSample&) { d.grid->GetStaff(0)->ClearContents(T(d)); },
     [](FileDocument& d, RichSample&) {
       // Clearing keeps the staff and its measures in the grid. The spans go, and each measure
       // stays as an invisible one without content, which is the condition under which IsEmpty
       // answers true.
       const CStaff* staff = d.grid->GetStaff(0);
       EXPECT_TRUE(staff->GetSpans().empty());
       for (int32_t c = 0; c < staff->GetMeasureCount(); ++c) {
         EXPECT_FALSE(staff->GetMeasure(c)->IsVisible()) << c;
         EXPECT_TRUE(staff->GetMeasure(c)->HasNoContent()) << c;
       }
       EXPECT_TRUE(staff->IsEmpty());
     }},
    {"InstrumentNameEvent",
     [](FileDocument&, RichSample&) {},
     [](FileDocument& d, RichSample&) { d.grid->GetStaff(1)->UpdateInstrumentNameEvent(T(d)); },
     [](FileDocument& d, RichSample&) {
       // The event belongs in the first measure of the staff and carries the staff's current name
       // as its text.
       const CStaff* staff = d.grid->GetStaff(1);
       const CMetaEvChunk* event = staff->FindInstrumentNameEvent();
       ASSERT_NE(event, nullptr);
       EXPECT_EQ(event->GetMeasure(), staff->GetFirstMeasure());
       EXPECT_EQ(event->GetText(), staff->GetName());
     }},
};

class PartServicesExact : public ::testing::TestWithParam<Edit> {};

// Runs one table row through a full cycle of prepare, edit, undo and redo. Whole score states are
// compared as well as the values named in check, so a side effect that undo fails to take back
// shows up even if the row's own check doesn't look for it.
TEST_P(PartServicesExact, ChangesWhatItSaysAndUndoAndRedoAreExact) {
  FileDocument d;
  RichSample sample = BuildRichSampleScore(d);
  if (GetParam().prepare) GetParam().prepare(d, sample);
  // Taken after prepare, since the state that undo must restore includes the prepared values.
  const ScoreState before = StateOf(d);
  {
    // The inner scope matters: the level has to be closed by its destructor before the history is
    // counted or undone.
    CEditLevel level(T(d), 1);
    GetParam().apply(d, sample);
  }
  // Exactly one step also shows that building and preparing the sample recorded nothing of their
  // own.
  ASSERT_EQ(d.History().GetUndoCount(), 1u);
  GetParam().check(d, sample);
  const ScoreState after = StateOf(d);
  // Without this an edit that did nothing would pass the undo and redo comparisons trivially.
  ASSERT_FALSE(after == before) << "the edit changed nothing";
  ASSERT_TRUE(d.History().Undo());
  EXPECT_TRUE(StateOf(d) == before) << "undo";
  ASSERT_TRUE(d.History().Redo());
  EXPECT_TRUE(StateOf(d) == after) << "redo";
  GetParam().check(d, sample);
}

// The second argument takes the row's name for the test name, so a failure is reported under the
// edit it concerns and not under a bare index.
INSTANTIATE_TEST_SUITE_P(Edits, PartServicesExact, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<Edit>& info) { return info.param.name; });

TEST(PartServices, AnInstrumentNameEventFollowsTheNameAndLeavesAnOssiaStaff) {
  FileDocument d;
  BuildRichSampleScore(d);
  CStaff* staff = d.grid->GetStaff(1);
  staff->UpdateInstrumentNameEvent(DirectTransaction());
  CMetaEvChunk* event = staff->FindInstrumentNameEvent();
  ASSERT_NE(event, nullptr);
  // A second update keeps the one event and gives it the new name.
  staff->SetName("Cello");
  staff->UpdateInstrumentNameEvent(DirectTransaction());
  // The comparison is by pointer: the update must change the text of the existing event and not
  // replace it with a new one.
  EXPECT_EQ(staff->FindInstrumentNameEvent(), event);
  EXPECT_EQ(event->GetText(), "Cello");
  // Turning the staff into an ossia doesn't remove the event by itself in this test; the update
  // that follows is what must find the event unwanted and take it out. The pointer held above is
  // not used after that.
  staff->SetOssiaKind(kOssiaAbove);
  staff->UpdateInstrumentNameEvent(DirectTransaction());
  EXPECT_EQ(staff->FindInstrumentNameEvent(), nullptr);
}

TEST(PartServices, SelectionsGatherTheRangeAsked) {
  FileDocument d;
  RichSample s = BuildRichSampleScore(d);
  CSelection selection;
  s.piano->CollectSelection(selection);
  // Nothing is marked in a freshly built sample, so collecting gives an empty selection.
  EXPECT_TRUE(selection.GetObjects().empty());

  // The arguments are first column, last column and staff, with the last column included: 1 to 2
  // on staff 1 gives two measures. Measure() takes them the other way round, staff first and then
  // column.
  s.piano->SelectRange(selection, 1, 2, 1);
  EXPECT_EQ(selection.GetMeasures(), (std::vector<CMeasure*>{d.Measure(1, 1), d.Measure(1, 2)}));
  selection.Clear();
  // A column of -1 at both ends together with kAllStaves asks for the whole grid, so the expected
  // count is columns times staves.
  s.piano->SelectRange(selection, -1, -1, CPart::kAllStaves);
  EXPECT_EQ(selection.GetMeasures().size(), static_cast<size_t>(d.grid->GetSystemCount() * d.grid->GetStaffCount()));
  selection.Clear();
  // A last column past the end stops at the end.
  s.piano->SelectRange(selection, 3, 99, 0);
  EXPECT_EQ(selection.GetMeasures(), std::vector<CMeasure*>{d.Measure(0, 3)});

  selection.Clear();
  // This marks the measure itself, and CollectSelection gathers what is marked. Expecting just
  // this one measure also shows that the ranges selected above left no marks behind in the score.
  d.Measure(0, 2)->SelectMeasure();
  s.piano->CollectSelection(selection);
  EXPECT_EQ(selection.GetMeasures(), std::vector<CMeasure*>{d.Measure(0, 2)});
  EXPECT_FALSE(selection.GetObjects().empty());
}

TEST(PartServices, CopyingAPartIntoAnEmptyPartFillsItsGrid) {
  FileDocument d;
  RichSample s = BuildRichSampleScore(d);
  // Inserting at the current part count appends the new part after the existing ones.
  CPart* target = d.score->InsertPart(T(d), d.score->GetPartCount());
  ASSERT_NE(target, nullptr);
  // Filled during the copy: it leads from the id of a source object to the object made for it, as
  // the last expectation of this test shows for the staff.
  CPasteAssociationsMap map;
  TPasteOptions whole;
  whole.wholeCopy = 1;
  // A copy takes what is marked for copying: here everything.
  s.violin->SetCopyMark(true);
  {
    CEditLevel level(T(d), 1);
    s.violin->CopyInto(*target->GetGrid(), 0, T(d), map, &whole);
  }
  // The mark lives on the source part and would otherwise stay set after the copy.
  s.violin->SetCopyMark(false);
  // The empty cell the new part began with takes the first bar.
  const CSystemManager& grid = *target->GetGrid();
  // Equal column counts mean that the target's initial column was filled and not left standing in
  // front of the copied bars.
  ASSERT_EQ(grid.GetSystemCount(), s.violin->GetGrid()->GetSystemCount());
  EXPECT_EQ(CheckGrid(grid), "");
  const CSystemManager& source = *s.violin->GetGrid();
  for (int32_t c = 0; c < grid.GetSystemCount(); ++c) {
    const CMeasure* from = source.GetSystem(c)->GetMeasure(0);
    const CMeasure* to = grid.GetSystem(c)->GetMeasure(0);
    EXPECT_EQ(to->IsVisible(), from->IsVisible()) << c;
    EXPECT_EQ(to->HasChunkWithTag(MakeTag("guch")), from->HasChunkWithTag(MakeTag("guch"))) << c;
  }
  // The cast gives both sides of the comparison the same pointer type, as the map deals in the
  // common base class.
  EXPECT_EQ(map.Find(source.GetStaff(0)->GetId()), static_cast<CScoreObject*>(grid.GetStaff(0)));
}

// Every character 10 wide, every line 30 high.
struct FixedWidths : ITextMeasure {
  // Fixed sizes keep the layout independent of the fonts installed on the machine that runs the
  // tests.
  int32_t MeasureLyricText(const std::string& text) const override { return 10 * static_cast<int32_t>(text.size()); }
  // The block is as wide as its widest line and as high as its number of lines: the two lines
  // "abc" and "de" give 30 by 60. A text without lines measures 0 by 0.
  void MeasureTextBlock(const CTextData& text, int32_t& width, int32_t& height) const override {
    width = 0;
    for (const std::string& line : text.GetLines()) width = std::max(width, MeasureLyricText(line));
    height = 30 * static_cast<int32_t>(text.GetLines().size());
  }
};

TEST(ScoreServices, PreparedLayoutListsEveryPartsPagesInOrder) {
  FileDocument d;
  BuildRichSampleScore(d);
  // Read before the rebuild so that the next check can tell that the layout was renewed. Only a
  // difference is required, not a particular step.
  const uint32_t counter = d.score->GetLayoutCounter();
  d.score->PrepareAndRebuild(FixedWidths());
  EXPECT_NE(d.score->GetLayoutCounter(), counter);
  std::vector<CPage*> expected;
  // The expected list is put together part by part in score order, so it fixes both the order of
  // the parts and the order of the pages within each of them.
  for (int i = 0; i < d.score->GetPartCount(); ++i) d.score->GetPartAt(i)->AppendPagesTo(expected);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(d.score->GetPages(), expected);
  // IndexOfPage has to be the inverse of the page list, with -1 for a page that isn't in it, null
  // included.
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(d.score->IndexOfPage(expected[i]), static_cast<int32_t>(i));
  EXPECT_EQ(d.score->IndexOfPage(nullptr), -1);
}

TEST(StaffContents, AnEmptyStaffIsDismantledAndAFullOneIsKept) {
  FileDocument d;
  BuildRichSampleScore(d);
  CStaff* added = d.grid->InsertStaff(T(d), kRegularStaff, 1);
  ASSERT_NE(added, nullptr);
  // Counted with the new staff already in place, so that after dismantling the grid must hold one
  // staff fewer than this.
  const int32_t staves = d.grid->GetStaffCount();
  // The identity is noted now because the staff has left the grid by the time it is compared with
  // the last entry of the removed list.
  const TObjectIdentity staff = added->GetIdentity();
  CRemovedList removed;
  // A staff with content is refused, and the refusal must add nothing to the list. This runs
  // first, while the list is still empty, so that any entry would be noticed.
  EXPECT_FALSE(d.grid->GetStaff(0)->DismantleIfEmpty(removed));
  EXPECT_TRUE(removed.empty());
  ASSERT_TRUE(added->DismantleIfEmpty(removed));
  EXPECT_EQ(d.grid->GetStaffCount(), staves - 1);
  EXPECT_EQ(CheckGrid(*d.grid), "");
  // Its measures, then the staff itself.
  EXPECT_EQ(removed.size(), static_cast<size_t>(d.grid->GetSystemCount()) + 1);
  EXPECT_EQ(removed.back(), staff);
  // Removing the staff has to shorten each column as well, because columns keep their own row of
  // measures beside the one kept by the staff.
  for (int32_t c = 0; c < d.grid->GetSystemCount(); ++c) {
    EXPECT_EQ(d.grid->GetSystem(c)->GetMeasureCount(), staves - 1);
  }
}

TEST(StaffContents, MovingTheContentsEmptiesTheSourceIntoTheTarget) {
  FileDocument d;
  BuildRichSampleScore(d);
  CStaff* source = d.grid->GetStaff(0);
  CStaff* target = d.grid->InsertStaff(T(d), kRegularStaff, 3);
  ASSERT_NE(target, nullptr);
  // The counts are taken beforehand since the move empties the source and leaves nothing to
  // compare the target with.
  const size_t spans = source->GetSpans().size();
  std::vector<size_t> chunks;
  for (int32_t c = 0; c < source->GetMeasureCount(); ++c) chunks.push_back(source->GetMeasure(c)->GetChunks().size());
  // Guards the test itself: with no spans in the sample, the checks on moved spans would prove
  // nothing.
  ASSERT_GT(spans, 0u);
  source->MoveContentsTo(*target);
  EXPECT_TRUE(source->GetSpans().empty());
  EXPECT_EQ(target->GetSpans().size(), spans);
  // Moving a span to another list isn't enough. Its link to the staff must follow, just as the
  // link from each chunk to its measure must below.
  for (const CLongChunkData* span : target->GetSpans()) EXPECT_EQ(span->GetStaff(), target);
  for (int32_t c = 0; c < source->GetMeasureCount(); ++c) {
    EXPECT_TRUE(source->GetMeasure(c)->GetChunks().empty()) << c;
    // Contents keep their column: what stood in column c of the source is expected in column c of
    // the target, not merely somewhere on the staff.
    EXPECT_EQ(target->GetMeasure(c)->GetChunks().size(), chunks[static_cast<size_t>(c)]) << c;
    for (const CMeasureChunk* chunk : target->GetMeasure(c)->GetChunks()) EXPECT_EQ(chunk->GetMeasure(), target->GetMeasure(c));
  }
}

TEST(StaffContents, RepairFillsEmptySlotsFromTheColumns) {
  MeasureDocument d(2, 3);
  CStaff* staff = d.grid->GetStaff(1);
  // Takes the measure out of the staff's row but leaves the slot there as null, as the next checks
  // show. The column still has the measure, which gives RepairMeasures something to fill the gap
  // from.
  CMeasure* held = staff->RemoveMeasureAt(1, true);
  ASSERT_EQ(held, d.Measure(1, 1));
  ASSERT_EQ(staff->GetMeasure(1), nullptr);
  staff->RepairMeasures();
  // The same object must come back; a new measure in its place would lose whatever the old one
  // held.
  EXPECT_EQ(staff->GetMeasure(1), held);
  EXPECT_EQ(CheckGrid(*d.grid), "");
}

TEST(StaffContents, ALoadedSpanWithMarkersOnTwoStavesRunsToTheEndOfItsStaff) {
  FileDocument d;
  BuildRichSampleScore(d);
  CSlurChunkData* slur = nullptr;
  {
    CEditLevel level(T(d), 1);
    // Created in the ordinary way with both markers on staff 0, in columns 1 and 2. The step that
    // follows then moves only the end marker to staff 1, keeping its column.
    slur = CreateSlur(T(d), d.Measure(0, 1), 0x1000, d.Measure(0, 2), 0x2000);
    ASSERT_NE(slur, nullptr);
    // The step names a marker and a measure of the score, so it applies.
    T(d).Perform(std::make_unique<COpMeasureChunkChangeMeasure>(slur->GetEndMarker(), d.Measure(1, 2)));
  }
  // Used only in the failure message further down, where it tells which slur was not found again.
  const uint32_t startId = slur->GetStartMarker()->GetId();
  const std::vector<uint8_t> bytes = ScoreBytes(*d.score);

  FileDocument loaded;
  ASSERT_EQ(LoadBytes(loaded, bytes), ELoadStatus::kLoaded);
  CSystemManager* grid = loaded.doc.GetScore()->GetPartAt(0)->GetGrid();
  EXPECT_EQ(CheckGrid(*grid), "");
  const CSlurChunkData* read = nullptr;
  // The slur is recognised by its shape, a span of staff 0 whose end marker stands on staff 1.
  // Both markers are tested for null before the end marker is followed to its staff.
  for (CLongChunkData* span : grid->GetStaff(0)->GetSpans()) {
    auto* candidate = dynamic_cast<CSlurChunkData*>(span);
    if (candidate && candidate->GetStartMarker() && candidate->GetEndMarker() &&
        candidate->GetEndMarker()->GetMeasure()->GetStaff() == grid->GetStaff(1)) {
      read = candidate;
    }
  }
  ASSERT_NE(read, nullptr) << startId;
  // Its segments follow its own staff from the start marker to the staff's
  // last measure, since the end cannot be reached along it.
  ASSERT_EQ(read->GetSegments().size(), 3u);
  EXPECT_EQ(read->GetSegments().front()->GetMeasure(), grid->GetSystem(1)->GetMeasure(0));
  EXPECT_EQ(read->GetSegments().back()->GetMeasure(), grid->GetSystem(3)->GetMeasure(0));
}

// The pan of each voice the first measure of the staff sets, in order.
std::vector<int32_t> StaffPans(const CStaff& staff) {
  std::vector<int32_t> pans;
  for (const CMeasureChunk* chunk : staff.GetFirstMeasure()->GetChunks()) {
    const auto* control = dynamic_cast<const CControlEvChunk*>(chunk);
    // Controller 10 is pan in MIDI. The event value is shifted right by 7 to leave its upper seven
    // bits, so a stored 1792 is reported as 14.
    if (control && control->GetEventController(0) == 10) pans.push_back(control->GetEventValue(0) >> 7);
  }
  return pans;
}

// The shared description for the tests below, which change single fields of it. Three lines of
// four bars make 12 columns, and the key numbers have opposite signs so that both kinds of
// signature occur.
TPartInfo TwoStavesThreeLinesFourBars() {
  TPartInfo info;
  info.systemType = TPartInfo::kPianoSystem;
  info.insertClefs = 1;
  info.lineSpacing = 48;
  info.partName = "Flute";
  info.showTitle = 1;
  info.staffCount = 2;
  info.lineCount = 3;
  info.barsPerLine = 4;
  info.staffSpacing = 40;
  info.systemSpacing = 100;
  info.clefs[0] = CClefChunk::kTreble;
  info.clefs[1] = CClefChunk::kBass;
  info.keys[0] = -3;
  info.keys[1] = 2;
  info.staves = {{3, 0x11}, {5, 0x22}};
  return info;
}

TEST(PartFromDescription, ThePartHasTheShapeSpacingClefsAndKeysDescribed) {
  FileDocument d;
  BuildRichSampleScore(d);
  const TPartInfo info = TwoStavesThreeLinesFourBars();
  TPageLayout layout = d.score->GetPartAt(0)->GetLayout();
  CPart* part = nullptr;
  {
    // Building the part takes many changes, and the level joins them into the one step that is
    // counted and undone at the end.
    CEditLevel level(T(d), 1);
    part = d.score->AddPartFromTemplate(1, T(d), info, layout);
  }
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(d.score->IndexOfPart(part), 1);
  EXPECT_EQ(part->GetName(), "Flute");
  EXPECT_EQ(part->GetParam(kPartShowTitle), 1);
  EXPECT_EQ(part->GetParam(kPartShowComposer), 0);
  const CSystemManager& grid = *part->GetGrid();
  EXPECT_EQ(CheckGrid(grid), "");
  ASSERT_EQ(grid.GetSystemCount(), 12);
  ASSERT_EQ(grid.GetStaffCount(), 2);
  for (int32_t c = 0; c < 12; ++c) {
    EXPECT_EQ(grid.GetSystem(c)->GetParam(kSystemLeftIndent), c == 0 ? 6705 : 0) << c;
    // With the spacings of the description this is (100 - 40) * 127 / 2 = 3810, and unlike the
    // left indent it applies to each column.
    EXPECT_EQ(grid.GetSystem(c)->GetParam(kSystemLineSpace), (100 - 40) * 127 / 2) << c;
  }
  ForEachMeasure(grid, [](const CMeasure& m) {
    EXPECT_EQ(m.GetParam(CMeasure::kParamTopDistance), 254);
    EXPECT_EQ(m.GetParam(CMeasure::kParamBottomDistance), 254);
    EXPECT_EQ(m.GetParam(CMeasure::kParamLineDistance), 609);
    EXPECT_TRUE(m.IsVisible());
  });
  const CTimeSignatureChunk* common = grid.GetSystem(0)->GetTimeSignature();
  ASSERT_NE(common, nullptr);
  EXPECT_EQ(common->GetNumerator(), 4);
  EXPECT_EQ(common->GetStoredDenominator(), 0);
  const int32_t expectedClefs[] = {CClefChunk::kTreble, CClefChunk::kBass};
  // The sign of a key picks the kind and its size gives the count: -3 becomes count 3 with kind
  // 32, and 2 becomes count 2 with kind 128.
  const int32_t expectedCounts[] = {3, 2};
  const int32_t expectedKinds[] = {32, 128};
  for (int32_t i = 0; i < 2; ++i) {
    const CStaff* staff = grid.GetStaff(i);
    EXPECT_EQ(staff->GetBracketFlags(), info.staves[static_cast<size_t>(i)].bracketFlags);
    const CMeasure* first = staff->GetFirstMeasure();
    const auto* clef = dynamic_cast<const CClefChunk*>(first->FindFirstChunk(tags::kClef));
    ASSERT_NE(clef, nullptr);
    EXPECT_EQ(clef->GetKind(), expectedClefs[i]);
    ASSERT_NE(first->GetKeySignature(), nullptr);
    EXPECT_EQ(first->GetKeySignature()->GetCount(), expectedCounts[i]);
    EXPECT_EQ(first->GetKeySignature()->GetKind(), expectedKinds[i]);
  }
  // A piano system: the upper staff plays on the left, the lower on the right.
  EXPECT_EQ(StaffPans(*grid.GetStaff(0)), std::vector<int32_t>(4, 14));
  EXPECT_EQ(StaffPans(*grid.GetStaff(1)), std::vector<int32_t>(4, 114));
  EXPECT_GT(part->GetPageCount(), 0);
  // Every line holds its four bars, of equal widths.
  for (int32_t c = 0; c < 12; c += 4) {
    const CPageLine* line = part->FindLineByColumnIndex(c);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetColumnCount(), 4) << c;
    for (int32_t i = 1; i < 4; ++i) EXPECT_EQ(grid.GetSystem(c + i)->GetWidth(), grid.GetSystem(c)->GetWidth()) << c + i;
  }
  // One step, taken back whole.
  const uint32_t id = part->GetId();
  EXPECT_EQ(d.History().GetUndoCount(), 1u);
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(d.score->FindPartById(id), nullptr);
}

TEST(PartFromDescription, WithoutHistoryThePartIsBuiltAtOnce) {
  FileDocument d;
  BuildRichSampleScore(d);
  TPartInfo info = TwoStavesThreeLinesFourBars();
  info.systemType = TPartInfo::kSameClefSystem;
  info.staffCount = 3;
  info.lineCount = 1;
  info.barsPerLine = 1;
  // With a null history the steps take effect but leave nothing to undo. The transaction still
  // draws on the document's id counter, so new objects don't collide with existing ids.
  CEditTransaction silent(&d.doc, nullptr, d.doc.GetIdCounter());
  CPart* part = d.score->AddPartFromTemplate(0, silent, info, d.score->GetPartAt(0)->GetLayout());
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(d.History().GetUndoCount(), 0u);
  EXPECT_EQ(part->GetName(), "Flute");
  const CSystemManager& grid = *part->GetGrid();
  ASSERT_EQ(grid.GetStaffCount(), 3);
  ASSERT_NE(grid.GetSystem(0)->GetTimeSignature(), nullptr);
  for (int32_t i = 0; i < 3; ++i) {
    const CMeasure* first = grid.GetStaff(i)->GetFirstMeasure();
    const auto* clef = dynamic_cast<const CClefChunk*>(first->FindFirstChunk(tags::kClef));
    ASSERT_NE(clef, nullptr);
    // In this system type all three staves get the bass clef, although the description names
    // treble for the first one. The keys it names are not written either, even with insertClefs
    // set.
    EXPECT_EQ(clef->GetKind(), CClefChunk::kBass) << i;
    EXPECT_EQ(first->GetKeySignature(), nullptr) << i;
  }
}

TEST(PartFromDescription, KeysClefsAndStaffCountsAsTheTablesAllow) {
  struct {
    const char* name;
    int32_t staffCount;
    int32_t insertClefs;
    int32_t systemType;
    int32_t expectedStaves;
  } cases[] = {
      {"three staves, keys -3, +2, 0", 3, 1, 0, 3},
      {"no clefs asked for", 3, 0, 0, 3},
      {"more staves than the tables describe", 100, 1, 0, 64},
  };
  // Each case gets a fresh document, so the parts and ids of one case can't influence the next.
  for (const auto& c : cases) {
    FileDocument d;
    BuildRichSampleScore(d);
    TPartInfo info = TwoStavesThreeLinesFourBars();
    info.staffCount = c.staffCount;
    info.insertClefs = c.insertClefs;
    info.systemType = c.systemType;
    info.lineCount = 1;
    info.barsPerLine = 1;
    info.keys[2] = 0;
    // Gives every possible staff a default entry, replacing the two of the shared description,
    // since these cases ask for three staves and more. The request for 100 ends at 64.
    info.staves.assign(TPartInfo::kMaxStaves, TPartStaffEntry{});
    CEditTransaction silent(&d.doc, nullptr, d.doc.GetIdCounter());
    CPart* part = d.score->AddPartFromTemplate(0, silent, info, d.score->GetPartAt(0)->GetLayout());
    ASSERT_NE(part, nullptr) << c.name;
    const CSystemManager& grid = *part->GetGrid();
    ASSERT_EQ(grid.GetStaffCount(), c.expectedStaves) << c.name;
    EXPECT_EQ(CheckGrid(grid), "") << c.name;
    const int32_t counts[] = {3, 2, 0};
    // The third staff has key 0 and still gets a signature chunk, with count 0 and kind 32.
    const int32_t kinds[] = {32, 128, 32};
    for (int32_t i = 0; i < 3; ++i) {
      const CMeasure* first = grid.GetStaff(i)->GetFirstMeasure();
      const CKeySignatureChunk* key = first->GetKeySignature();
      // Turning clefs off turns key signatures off as well, so there is nothing further to compare
      // for the staff.
      if (!c.insertClefs) {
        EXPECT_EQ(first->FindFirstChunk(tags::kClef), nullptr) << c.name << " " << i;
        EXPECT_EQ(key, nullptr) << c.name << " " << i;
        continue;
      }
      ASSERT_NE(key, nullptr) << c.name << " " << i;
      EXPECT_EQ(key->GetCount(), counts[i]) << c.name << " " << i;
      EXPECT_EQ(key->GetKind(), kinds[i]) << c.name << " " << i;
    }
    // Without a piano system no staff is panned.
    EXPECT_TRUE(StaffPans(*grid.GetStaff(0)).empty()) << c.name;
  }
}

TEST(StaffContents, CopyingAStaffMakesTheColumnsItNeedsAndTakesItsSettings) {
  FileDocument d;
  RichSample s = BuildRichSampleScore(d);
  const CStaff* source = d.grid->GetStaff(0);
  CSystemManager& violin = *s.violin->GetGrid();
  const ScoreState before = StateOf(d);
  CPasteAssociationsMap map;
  CStaff* target = nullptr;
  {
    // The new staff and the copy into it share one level, so a single undo removes both.
    CEditLevel level(T(d), 1);
    target = violin.InsertStaff(T(d), kRegularStaff, 1);
    ASSERT_NE(target, nullptr);
    source->CopyInto(target, T(d), map, nullptr, nullptr, 0, false);
  }
  // Four bars from the first column on: the violin part's two columns and two
  // more, made with the source's widths.
  ASSERT_EQ(violin.GetSystemCount(), d.grid->GetSystemCount());
  EXPECT_EQ(CheckGrid(violin), "");
  // Starts at 2 because the first two columns were there before the copy and their widths are not
  // compared here.
  for (int32_t c = 2; c < violin.GetSystemCount(); ++c) {
    EXPECT_EQ(violin.GetSystem(c)->GetWidth(), d.grid->GetSystem(c)->GetWidth()) << c;
  }
  for (int32_t c = 0; c < violin.GetSystemCount(); ++c) {
    EXPECT_EQ(target->GetMeasure(c)->IsVisible(), source->GetMeasure(c)->IsVisible()) << c;
    // Unlike the widths, the line spacing is compared in all four columns, those that existed
    // before included.
    EXPECT_EQ(violin.GetSystem(c)->GetParam(kSystemLineSpace), d.grid->GetSystem(c)->GetParam(kSystemLineSpace)) << c;
  }
  EXPECT_EQ(target->GetBracketFlags(), source->GetBracketFlags());
  EXPECT_EQ(target->GetInstrumentIndex(), source->GetInstrumentIndex());
  EXPECT_EQ(target->GetName(), source->GetName());
  EXPECT_EQ(map.Find(source->GetId()), static_cast<CScoreObject*>(target));
  EXPECT_EQ(d.History().GetUndoCount(), 1u);
  ASSERT_TRUE(d.History().Undo());
  // Equality with the earlier state means that undo also takes away the columns the copy had to
  // add.
  EXPECT_TRUE(StateOf(d) == before);
}

}  // namespace
