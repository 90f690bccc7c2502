#include <gtest/gtest.h>

#include <string>

#include "../score/RecordingScorePainter.h"
#include "NoteTestSupport.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "notation/GlissChunk.h"
#include "notation/GlissChunkData.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/layout/DisplayItem.h"
#include "score/model/Staff.h"

namespace {

struct GlissandoDocument : ChordDocument {
  explicit GlissandoDocument(int32_t columns = 1) : ChordDocument(columns) {}
  // A glissando from the head of the first chord to the head of the second.
  CGlissChunkData* Slide(CStemChunk* from, CStemChunk* to) {
    CGlissChunkData* line = from->GetFirstHead()->InsertGlissando(Undoable());
    return line && line->GetSecondNote() == to->GetFirstHead() ? line : nullptr;
  }
};

std::string Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t left, int32_t right) {
  return "Glissando " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
         std::to_string(y2) + " " + std::to_string(left) + " " + std::to_string(right);
}

}  // namespace

// Spacing 100: the line keeps 130 off the first stem beside a head in the
// right column and 30 beside one in the left; at its end the other way round.
TEST(Glissando, InOneBarItRunsBetweenTheStemsKeepingOffThemByTheHeadColumns) {
  struct Case {
    bool firstLeft;
    bool secondLeft;
    int32_t startInset;
    int32_t endInset;
  };
  const Case cases[] = {{false, false, 130, 30}, {true, false, 30, 30}, {false, true, 130, 130}, {true, true, 30, 130}};
  for (const Case& c : cases) {
    GlissandoDocument d;
    CStemChunk* from = d.Chord(d.Column(0, 0x1000), 4, {0x88002});
    CStemChunk* to = d.Chord(d.Column(0, 0x5000), 4, {0x88006});
    CGlissChunkData* line = d.Slide(from, to);
    ASSERT_NE(line, nullptr);
    d.Measure(0, 0)->SetLayoutLineDistance(100);
    from->GetFirstHead()->SetLeftColumn(c.firstLeft);
    to->GetFirstHead()->SetLeftColumn(c.secondLeft);
    line->LayoutSegments();
    ASSERT_EQ(line->GetSegments().size(), 1u);
    CLongChunk* segment = line->GetSegments().front();
    const int32_t x1 = from->GetStemX(-1);
    const int32_t x2 = to->GetStemX(-1);
    ASSERT_LT(x1, x2);
    EXPECT_EQ(segment->GetLeftX(), x1);
    EXPECT_EQ(segment->GetRightX(), x2);
    EXPECT_EQ(line->GetTotalLength(), x2 - x1);
    RecordingScorePainter painter;
    segment->Draw(painter, nullptr, 0, 0);
    ASSERT_EQ(painter.calls.size(), 1u);
    EXPECT_EQ(painter.calls[0], Line(x1 + c.startInset, 0x88002 * 256 - 256, x2 - c.endInset, 0x88006 * 256 - 256, x1, x2))
        << c.firstLeft << c.secondLeft;
  }
}

TEST(Glissando, OverABarlineEachBarDrawsItsPartOfOneLine) {
  GlissandoDocument d(2);
  CStemChunk* from = d.Chord(d.Column(0, 0x6000), 4, {0x88002});
  CStemChunk* to = d.Chord(d.Column(1, 0x1000), 4, {0x88006});
  CGlissChunkData* line = d.Slide(from, to);
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(line->GetSegments().size(), 2u);
  CLongChunk* left = line->GetSegments().front();
  CLongChunk* right = line->GetSegments().back();
  EXPECT_EQ(left->GetMeasure(), d.Measure(0, 0));
  EXPECT_EQ(right->GetMeasure(), d.Measure(0, 1));
  EXPECT_EQ(left->GetRightX(), d.Measure(0, 0)->GetColumnWidth());
  EXPECT_EQ(right->GetLeftX(), 0);
  EXPECT_EQ(left->GetLengthAfter(), right->GetRightX());
  EXPECT_EQ(right->GetLengthBefore(), left->GetRightX() - left->GetLeftX());
  // Both parts lie on the same unrolled line.
  RecordingScorePainter a, b;
  left->Draw(a, nullptr, 0, 0);
  right->Draw(b, nullptr, 0, 0);
  ASSERT_EQ(a.calls.size(), 1u);
  ASSERT_EQ(b.calls.size(), 1u);
  const std::string common = std::to_string(0x88002 * 256 - 256);
  EXPECT_NE(a.calls[0].find(" " + common + " "), std::string::npos);
  EXPECT_NE(b.calls[0].find(" " + common + " "), std::string::npos);

  TDisplayItemPool pool;
  std::vector<int32_t> items;
  right->CreateDisplayItems(pool, 1000, 100, items);
  ASSERT_EQ(items.size(), 1u);
  const TDisplayItem* item = pool.Get(items[0]);
  EXPECT_EQ(item->left, 1000 + right->GetLeftX());
  EXPECT_EQ(item->right, 1000 + right->GetRightX());
  EXPECT_EQ(std::min(item->top, item->bottom), 0x801000);
  EXPECT_EQ(std::max(item->top, item->bottom), 0x801100);
  pool.Get(items[0])->Release();

  // Without its second note the glissando has no segments left.
  line->RemoveNote(to->GetFirstHead());
  line->RebuildSegments();
  EXPECT_TRUE(line->GetSegments().empty());
}

TEST(Glissando, APastedCopyJoinsTheCopiedNotesOrStaysIncompleteWithOne) {
  for (bool both : {true, false}) {
    GlissandoDocument d(2);
    CStemChunk* from = d.Chord(d.Column(0, 0x1000), 4, {0x88002});
    CStemChunk* to = d.Chord(d.Column(0, 0x5000), 4, {0x88006});
    CGlissChunkData* line = d.Slide(from, to);
    ASSERT_NE(line, nullptr);
    CNoteChunk* copyFrom = d.Chord(d.Column(1, 0x1000), 4, {0x88003})->GetFirstHead();
    CNoteChunk* copyTo = d.Chord(d.Column(1, 0x5000), 4, {0x88005})->GetFirstHead();
    CPasteAssociationsMap map;
    map.Associate(from->GetFirstHead()->GetId(), copyFrom);
    if (both) map.Associate(to->GetFirstHead()->GetId(), copyTo);
    CGlissChunkData* copy = nullptr;
    {
      CEditLevel level(d.Transaction(), 1);
      copy = line->CreateFromSelection(d.grid->GetStaff(0), d.Transaction(), map);
    }
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, line);
    EXPECT_EQ(copy->GetTag(), CGlissChunkData::kTag);
    EXPECT_EQ(copy->GetFirstNote(), copyFrom);
    EXPECT_EQ(copyFrom->GetGlissando(false), copy);
    EXPECT_EQ(copy->IsComplete(), both);
    EXPECT_EQ(copy->GetSecondNote(), both ? copyTo : nullptr);
    EXPECT_EQ(copy->GetSegments().size(), both ? 1u : 0u);
  }
}

TEST(Glissando, NotesOnAnotherStaffTakeItThereAndOnTwoStavesDeleteIt) {
  MeasureDocument d(2, 1);
  CStaff* upper = d.grid->GetStaff(0);
  CStaff* lower = d.grid->GetStaff(1);
  CNoteChunk* a = AddChordOf(*AddColumn(*d.Measure(1, 0), d.doc.NewObjectId(), 0x2000), d.doc.NewObjectId(), 0, 4,
                             {0x88002}, 900)
                      ->GetFirstHead();
  CNoteChunk* b = AddChordOf(*AddColumn(*d.Measure(1, 0), d.doc.NewObjectId(), 0x4000), d.doc.NewObjectId(), 0, 4,
                             {0x88004}, 910)
                      ->GetFirstHead();
  CNoteChunk* c = AddChordOf(*AddColumn(*d.Measure(0, 0), d.doc.NewObjectId(), 0x4000), d.doc.NewObjectId(), 0, 4,
                             {0x88004}, 920)
                      ->GetFirstHead();
  auto* line = upper->AddSpan(std::make_unique<CGlissChunkData>(d.doc.NewObjectId()));
  line->AddNote(a);
  line->AddNote(b);
  {
    CEditLevel level(d.Transaction(), 1);
    line->MoveToEndsStaff(d.Transaction());
  }
  EXPECT_TRUE(upper->GetSpans().empty());
  ASSERT_EQ(lower->GetSpans().size(), 1u);
  EXPECT_EQ(lower->GetSpans().front(), line);
  ASSERT_TRUE(d.History().Undo());
  ASSERT_EQ(upper->GetSpans().size(), 1u);

  line->RemoveNote(b);
  line->AddNote(c);
  {
    CEditLevel level(d.Transaction(), 1);
    line->MoveToEndsStaff(d.Transaction());
  }
  EXPECT_TRUE(upper->GetSpans().empty());
  EXPECT_TRUE(lower->GetSpans().empty());
  EXPECT_EQ(a->GetGlissando(false), nullptr);
  ASSERT_TRUE(d.History().Undo());
  ASSERT_EQ(upper->GetSpans().size(), 1u);
  auto* back = dynamic_cast<CGlissChunkData*>(upper->GetSpans().front());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetFirstNote(), a);
  EXPECT_EQ(back->GetSecondNote(), c);
}

TEST(Glissando, ASelectedFirstNoteMarksTheSpanAndBothNotes) {
  GlissandoDocument d;
  CStemChunk* from = d.Chord(d.Column(0, 0x1000), 4, {0x88002});
  CStemChunk* to = d.Chord(d.Column(0, 0x5000), 4, {0x88006});
  CGlissChunkData* line = d.Slide(from, to);
  ASSERT_NE(line, nullptr);
  EXPECT_FALSE(line->RecomputeMark());
  EXPECT_FALSE(line->IsMarked());
  // The second note's own selection does not count.
  to->GetFirstHead()->Select();
  EXPECT_FALSE(line->RecomputeMark());
  from->GetFirstHead()->Select();
  EXPECT_TRUE(line->RecomputeMark());
  EXPECT_TRUE(line->IsMarked());
  EXPECT_TRUE(to->GetFirstHead()->IsMarked());
}
