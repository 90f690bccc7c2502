/*
 * Checks a selection that keeps measures, objects and picked items side by side, on a grid of
 * three staves by four bars. Measures are added one by one and then filled out to a rectangular
 * block, from which the first measure and the bar range are read. Objects take another path: the
 * measures that own them can replace the measure list before everything is marked as selected. The
 * drag band is only referred to, and its corners outlast it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

#include "editing/controller/ScoreSelection.h"
#include "editing/controller/SelectionRect.h"
#include "notation/DurationCodes.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "notation/TextChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/layout/DisplayItem.h"
#include "score/model/GridTestSupport.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

// Three staves of four bars, numbered from 1.
struct SelectionGrid : GridDocument {
  SelectionGrid() { Shape(3, 4); }
  // Staves count from 0 but bars from 1, so At(2, 1) is the first bar of the third staff.
  CMeasure* At(int32_t staff, int32_t bar) const { return grid->GetStaff(staff)->GetMeasure(bar - 1); }
};

TEST(ScoreSelection, EmptySetAnswersItsNoneValues) {
  CScoreSelection selection;
  EXPECT_TRUE(selection.IsEmpty());
  // The largest 32-bit value for the first bar and -1 for the last form a range that no bar number
  // falls into.
  EXPECT_EQ(selection.GetFirstBarNumber(), 0x7FFFFFFF);
  EXPECT_EQ(selection.GetLastBarNumber(), -1);
  EXPECT_EQ(selection.FindFirstMeasure(-1), nullptr);
  EXPECT_EQ(selection.GetCommonValue(), -2);
  SelectionGrid d;
  EXPECT_EQ(selection.NormaliseMeasureBlock(*d.part), -1);
  EXPECT_TRUE(selection.IsEmpty());
}

TEST(ScoreSelection, MeasuresNormaliseToTheBlockTheySpan) {
  SelectionGrid d;
  // In the first case the two picks are opposite corners: staves 0 to 2 and bars 1 to 3 make 3 x 3
  // = 9 measures, seven of which were never picked.
  const struct {
    std::vector<std::pair<int32_t, int32_t>> picked;  // staff, bar
    size_t count;
    int32_t firstStaff, firstBar, lastBar;
  } cases[] = {
      {{{0, 3}, {2, 1}}, 9, 0, 1, 3},
      {{{1, 2}}, 1, 1, 2, 2},
      {{{2, 4}, {1, 4}, {2, 4}}, 2, 1, 4, 4},  // a measure twice is one cell
  };
  for (const auto& c : cases) {
    CScoreSelection selection;
    for (auto [staff, bar] : c.picked) selection.AddMeasure(d.At(staff, bar));
    EXPECT_EQ(selection.NormaliseMeasureBlock(*d.part), c.firstStaff);
    ASSERT_EQ(selection.GetMeasures().size(), c.count);
    // The set drops duplicates, so an equal size shows that the block lists no measure twice.
    std::set<CMeasure*> block(selection.GetMeasures().begin(), selection.GetMeasures().end());
    EXPECT_EQ(block.size(), c.count);
    for (CMeasure* measure : block) {
      EXPECT_GE(measure->GetStaff()->GetIndex(), c.firstStaff);
      EXPECT_GE(measure->GetSystem()->GetIndex() + 1, c.firstBar);
      EXPECT_LE(measure->GetSystem()->GetIndex() + 1, c.lastBar);
    }
    EXPECT_EQ(selection.GetFirstBarNumber(), c.firstBar);
    EXPECT_EQ(selection.GetLastBarNumber(), c.lastBar);
    EXPECT_EQ(selection.FindFirstMeasure(-1), d.At(c.firstStaff, c.firstBar));
  }
}

TEST(ScoreSelection, FirstMeasureIsTopmostThenLeftmostAndMayKeepToAStaff) {
  SelectionGrid d;
  CScoreSelection selection;
  for (auto [staff, bar] : {std::pair{2, 1}, {1, 3}, {1, 2}, {2, 4}}) selection.AddMeasure(d.At(staff, bar));
  // The staff decides before the bar: bar 1 on staff 2 lies further left, but staff 1 is higher,
  // and its leftmost pick is bar 2. An argument of -1 allows any staff.
  EXPECT_EQ(selection.FindFirstMeasure(-1), d.At(1, 2));
  EXPECT_EQ(selection.FindFirstMeasure(2), d.At(2, 1));
  EXPECT_EQ(selection.FindFirstMeasure(0), nullptr);
}

TEST(ScoreSelection, DifferenceKeepsWhatTheOtherLacks) {
  SelectionGrid d;
  TDisplayItem items[3];
  CScoreSelection a, b;
  for (TDisplayItem& item : items) a.AddPickedItem(&item);
  a.AddMeasure(d.At(0, 1));
  a.AddMeasure(d.At(1, 1));
  b.AddPickedItem(&items[1]);
  b.AddMeasure(d.At(1, 1));
  // The result is a selection of its own and the operands stay unchanged, which is why a can be
  // used again below.
  EXPECT_TRUE(a.Difference(a)->IsEmpty());
  const auto rest = a.Difference(b);
  EXPECT_EQ(rest->GetPickedItems(), (std::list<TDisplayItem*>{&items[0], &items[2]}));
  EXPECT_EQ(rest->GetMeasures(), (std::list<CMeasure*>{d.At(0, 1)}));
  // The order of the operands matters: all that b holds is in a as well, so nothing remains.
  EXPECT_TRUE(b.Difference(a)->IsEmpty());
}

TEST(ScoreSelection, OwnersOfNotesAndChordsBecomeTheMeasuresButTextsLeaveThemAlone) {
  SelectionGrid d;
  CMeasure* measure = d.At(0, 2);
  auto column = std::make_unique<CVerticalEventChunk>(d.doc.NewObjectId());
  CVerticalEventChunk* placed = measure->AddChunk(std::move(column));
  auto owned = std::make_unique<CStemChunk>(d.doc.NewObjectId(), kDurationQuarter + 0, 0);
  owned->SetVoice(0);
  CStemChunk* chord = placed->AddVoice(std::move(owned));
  CNoteChunk* head = chord->NewHead(d.doc.NewObjectId());
  CTextChunk* text = d.At(1, 3)->AddChunk(std::make_unique<CTextChunk>(d.doc.NewObjectId()));

  CScoreSelection selection;
  selection.AddMeasure(d.At(2, 4));
  selection.AddObject(text);
  // A text gives no owner measure, and with none found the list keeps the measure added by hand
  // instead of being emptied.
  selection.CollectOwnerMeasures();
  EXPECT_EQ(selection.GetMeasures(), (std::list<CMeasure*>{d.At(2, 4)}));
  selection.AddObject(head);
  selection.AddObject(chord);
  // The head and its chord lie in the same measure, which is entered once. It replaces the earlier
  // measure rather than joining it.
  selection.CollectOwnerMeasures();
  EXPECT_EQ(selection.GetMeasures(), (std::list<CMeasure*>{measure}));
  selection.MarkSelected();
  EXPECT_TRUE(measure->IsMeasureSelected());
  EXPECT_TRUE(chord->IsSelected());
  EXPECT_TRUE(text->IsSelected());
}

TEST(ScoreSelection, BandCornersComeFromItsStartAndCurrentPixels) {
  CSelectionRect band;
  band.Begin(40, 50, 4000, 5000);
  band.MoveTo(10, 90, 1000, 9000);
  CScoreSelection selection;
  selection.SetBand(&band);
  // The corners are start and current point as they are, not sorted: the drag went left, so the
  // first x of 40 is greater than the second of 10.
  EXPECT_EQ(selection.GetBandRect(), (TGfxRect{40, 50, 10, 90}));
  selection.SetBand(nullptr);
  EXPECT_EQ(selection.GetBand(), nullptr);
  // The rectangle is kept apart from the band pointer, so taking the band away does not clear it.
  EXPECT_EQ(selection.GetBandRect(), (TGfxRect{40, 50, 10, 90}));
}

}  // namespace
