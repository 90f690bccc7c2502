// A time column's queries over its voices, and the edits that move voices
// between columns, each undone exactly.
//
// The fixture is a small measure of its own: one staff, columns at 0x1000,
// 0x3000 and 0x6000; the middle one holds a chord in slot 0 (heads at steps
// 2 and 6, a half note), a rest in slot 1 (a quarter) and a chord in slot 2
// (heads at steps 0 and 1, an eighth).

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "editing/undo/DirectTransaction.h"
#include "notation/DurationCodes.h"
#include "notation/NoteTestSupport.h"
#include "notation/RestChunk.h"
#include "notation/TabulatureStemChunk.h"
#include "score/layout/TextMeasure.h"
#include "score/model/Selection.h"

namespace {

constexpr int32_t kColumnOwn = CNoteChunk::kOwnStaff;

struct ColumnsMeasure : ChordDocument {
  ColumnsMeasure() {
    first = Column(0, 0x1000);
    middle = Column(0, 0x3000);
    last = Column(0, 0x6000);
    upper = Chord(middle, kDurationHalf, {kColumnOwn | 2, kColumnOwn | 6}, 0);
    rest = AddRest(*middle, doc.NewObjectId(), 1, kDurationQuarter);
    lower = Chord(middle, kDurationEighth, {kColumnOwn | 0, kColumnOwn | 1}, 2);
    Chord(first, kDurationQuarter, {kColumnOwn | 4}, 0);
    Chord(last, kDurationQuarter, {kColumnOwn | 1}, 0);
    M().UpdateColumnTimes(false);
    History().DeleteAll();
  }
  CMeasure& M() { return *Measure(0, 0); }

  // Every chunk of the measure with its position, and every voice with its
  // slot, display byte, code and notes.
  std::string Describe() {
    std::ostringstream out;
    for (const CMeasureChunk* chunk : M().GetChunks()) {
      out << chunk->GetId() << "@" << chunk->GetPosition();
      if (chunk->GetTag() == tags::kVertical) {
        const auto* column = static_cast<const CVerticalEventChunk*>(chunk);
        for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
          const CDurationChunk* voice = column->GetVoiceChunk(slot);
          if (!voice) continue;
          out << " [" << slot << ":" << voice->GetId() << " b" << int(voice->GetDisplayByte()) << " c"
              << voice->GetDurationCode() << (voice->IsSelected() ? " sel" : "");
          if (voice->GetTag() == tags::kStem || voice->GetTag() == tags::kTabStem) {
            for (const CNoteChunk* head : static_cast<const CStemChunk*>(voice)->GetHeads()) {
              out << " n" << head->GetId() << "/" << head->GetPosition();
            }
          }
          out << "]";
        }
      }
      out << "\n";
    }
    return out.str();
  }

  CVerticalEventChunk* first = nullptr;
  CVerticalEventChunk* middle = nullptr;
  CVerticalEventChunk* last = nullptr;
  CStemChunk* upper = nullptr;
  CRestChunk* rest = nullptr;
  CStemChunk* lower = nullptr;
};

struct FixedWidths : ITextMeasure {
  int32_t MeasureLyricText(const std::string& text) const override { return 100 * static_cast<int32_t>(text.size()); }
  void MeasureTextBlock(const CTextData& text, int32_t& width, int32_t& height) const override {
    (void)text, width = 0, height = 0;
  }
};

}  // namespace

TEST(ColumnVoices, QueriesOverTheVoices) {
  ColumnsMeasure d;
  CVerticalEventChunk& column = *d.middle;
  // Notes: the lowest is the lower chord's bottom head, the highest the
  // upper chord's top head.
  EXPECT_EQ(column.GetLowestNote(), d.lower->GetBottomPosition());
  EXPECT_EQ(column.GetHighestNote(), d.upper->GetTopPosition());
  EXPECT_LT(column.GetLowestNote(), column.GetHighestNote());
  EXPECT_EQ(column.GetLongestDuration(true), 2 * kScoreQuarter);
  EXPECT_EQ(column.GetVoiceDuration(1, true), kScoreQuarter);
  EXPECT_EQ(column.GetVoiceDuration(3, true), 0);
  // Extents: the widest reach of the three voices.
  const int32_t top = std::max({d.upper->GetTopExtent(false), d.rest->GetTopExtent(), d.lower->GetTopExtent(false)});
  const int32_t bottom =
      std::min({d.upper->GetBottomExtent(false), d.rest->GetBottomExtent(), d.lower->GetBottomExtent(false)});
  EXPECT_EQ(column.GetTopExtent(), top);
  EXPECT_EQ(column.GetBottomExtent(), bottom);
  EXPECT_FALSE(column.HasTablatureChord());
  EXPECT_EQ(column.GetLowestFret(), 0x7fffffff);

  // An empty column answers with the values that lose every comparison.
  CVerticalEventChunk* empty = d.Column(0, 0x7000);
  EXPECT_EQ(empty->GetLowestNote(), 0x7fffffff);
  EXPECT_EQ(empty->GetHighestNote(), 0);
  EXPECT_EQ(empty->GetTopExtent(), 0);
  EXPECT_EQ(empty->GetBottomExtent(), 0x7fffffff);
  EXPECT_EQ(empty->GetLongestDuration(false), 0);

  auto ownedTab = std::make_unique<CTabulatureStemChunk>(d.doc.NewObjectId(), kDurationQuarter, 0);
  ownedTab->SetVoice(3);
  auto* tab = column.AddVoice(std::move(ownedTab));
  ASSERT_NE(tab, nullptr);
  EXPECT_TRUE(column.HasTablatureChord());
}

TEST(ColumnVoices, ANewChunkForABusySlotIsDeletedAndTheSlotKeepsItsChunk) {
  ColumnsMeasure d;
  auto chord = std::make_unique<CStemChunk>(d.doc.NewObjectId(), kDurationQuarter, 0);
  chord->SetVoice(0);
  EXPECT_EQ(d.middle->AddVoice(std::move(chord)), nullptr);
  EXPECT_EQ(d.middle->GetVoiceChunk(0), d.upper);
  EXPECT_EQ(d.upper->GetColumn(), d.middle);
  EXPECT_EQ(d.middle->CountVoices(false), 3);
}

TEST(ColumnVoices, SelectionsTakeVoicesAndWholeMeasures) {
  ColumnsMeasure d;
  d.rest->Select();
  CSelection selected;
  d.M().CollectSelected(selected);
  ASSERT_EQ(selected.GetObjects().size(), 1u);
  EXPECT_EQ(selected.GetObjects()[0], d.rest);
  EXPECT_TRUE(selected.GetMeasures().empty());

  // A measure selected whole hands in every voice, every chunk and itself.
  d.M().SelectMeasure();
  CSelection all;
  d.M().CollectSelected(all);
  EXPECT_EQ(all.GetObjects().size(), 5u + d.M().GetChunks().size());
  ASSERT_EQ(all.GetMeasures().size(), 1u);
  EXPECT_EQ(all.GetMeasures()[0], &d.M());
}

TEST(ColumnVoices, LyricWidthsAreMeasuredExceptForLines) {
  ColumnsMeasure d;
  CVerticalEventChunk& column = *d.middle;
  column.SetLyricText(DirectTransaction(), 0, "la", ' ');
  column.SetLyricText(DirectTransaction(), 1, "-", ' ');
  column.SetLyricText(DirectTransaction(), 2, "_", ' ');
  column.MeasureLyrics(FixedWidths());
  EXPECT_EQ(column.GetLyricWidth(0), 200);
  EXPECT_EQ(column.GetLyricWidth(1), 0);
  EXPECT_EQ(column.GetLyricWidth(2), 0);
}

TEST(ColumnVoices, EachVoiceEditIsUndoneExactly) {
  enum EEdit { kMerge, kMoveSelected, kSplit, kSwap };
  for (EEdit edit : {kMerge, kMoveSelected, kSplit, kSwap}) {
    ColumnsMeasure d;
    d.rest->Select();
    d.lower->Select();
    const std::string before = d.Describe();
    CEditTransaction& t = d.Undoable();
    switch (edit) {
      case kMerge: d.middle->MergeInto(t, d.first); break;
      case kMoveSelected: d.middle->MoveSelectedVoicesTo(t, d.last); break;
      case kSplit: d.middle->SplitSelectedVoices(t); break;
      case kSwap: d.middle->SwapSelectedVoices(t); break;
    }
    const std::string after = d.Describe();
    EXPECT_NE(after, before) << edit;
    EXPECT_EQ(d.History().GetUndoCount(), 1u) << edit;
    ASSERT_TRUE(d.Undo()) << edit;
    // Selection marks are not part of the score's undo.
    d.rest->Select();
    d.lower->Select();
    EXPECT_EQ(d.Describe(), before) << edit;
    ASSERT_TRUE(d.Redo()) << edit;
  }
}

TEST(ColumnVoices, MergingFillsTheOtherColumnAndTellsEqualVoicesApart) {
  ColumnsMeasure d;
  const uint8_t byte = d.upper->GetDisplayByte();
  d.middle->MergeInto(d.Undoable(), d.first);
  // The first column had one voice: three more fit.
  EXPECT_EQ(d.first->CountVoices(false), 4);
  EXPECT_FALSE(d.middle->HasAnyVoice());
  // Both upper voices were in voice 0 with equal display bytes: the moving
  // one was raised, its stem pointing the same way.
  EXPECT_EQ(d.upper->GetColumn(), d.first);
  EXPECT_EQ(d.upper->GetDisplayByte(), byte + 4);
}

TEST(ColumnVoices, SplittingSpreadsTheSelectedVoicesOverNewColumns) {
  ColumnsMeasure d;
  d.rest->Select();
  d.lower->Select();
  d.middle->SplitSelectedVoices(d.Undoable());
  EXPECT_EQ(d.middle->CountVoices(false), 1);
  ASSERT_NE(d.rest->GetColumn(), d.middle);
  ASSERT_NE(d.lower->GetColumn(), d.middle);
  // Between a third of the way from the previous column and a third of the
  // way to the next one, in display-byte order.
  const int32_t f = (0x1000 + 2 * 0x3000) / 3;
  const int32_t dEnd = (0x6000 + 2 * 0x3000) / 3;
  for (const CDurationChunk* voice : {static_cast<CDurationChunk*>(d.rest), static_cast<CDurationChunk*>(d.lower)}) {
    const int32_t position = voice->GetColumn()->GetPosition();
    EXPECT_GE(position, f);
    EXPECT_LT(position, dEnd);
  }
  // The measure stays sorted by position.
  int32_t previous = -1;
  for (const CMeasureChunk* chunk : d.M().GetChunks()) {
    EXPECT_GE(chunk->GetPosition(), previous);
    previous = chunk->GetPosition();
  }
}

TEST(ColumnVoices, SwappingExchangesDisplayBytesOrTellsEqualOnesApart) {
  ColumnsMeasure d;
  d.rest->SetDisplayByte(11);
  d.lower->SetDisplayByte(13);
  d.rest->Select();
  d.lower->Select();
  d.middle->SwapSelectedVoices(d.Undoable());
  EXPECT_EQ(d.rest->GetDisplayByte(), 13);
  EXPECT_EQ(d.lower->GetDisplayByte(), 11);

  // Equal bytes: the one not further right is raised, the first on a tie.
  d.lower->SetDisplayByte(13);
  d.middle->SwapSelectedVoices(d.Undoable());
  EXPECT_EQ(d.rest->GetDisplayByte(), 17);
  EXPECT_EQ(d.lower->GetDisplayByte(), 13);
}

TEST(ColumnVoices, RepeatLastMeasureEmptiesAndShowsTheMeasureInOneStep) {
  ColumnsMeasure d;
  d.M().SetVisibleDirect(false);
  const std::string before = d.Describe();
  ASSERT_TRUE(d.M().InsertRepeatLast(d.Undoable()));
  EXPECT_TRUE(d.M().IsRepeatLast());
  EXPECT_TRUE(d.M().IsVisible());
  EXPECT_EQ(d.M().CountColumns(), 0);
  EXPECT_EQ(d.History().GetUndoCount(), 1u);
  ASSERT_TRUE(d.Undo());
  EXPECT_FALSE(d.M().IsRepeatLast());
  EXPECT_FALSE(d.M().IsVisible());
  EXPECT_EQ(d.Describe(), before);
  EXPECT_FALSE(d.M().InsertRepeatLast(DirectTransaction()));
}

TEST(ColumnVoices, TheNearestNoteIsSoughtInTheMeasureAndItsNeighbours) {
  ChordDocument d(2);
  CStemChunk* here = d.Chord(d.Column(0), kDurationQuarter, {kColumnOwn | 2});
  CStemChunk* next = d.Chord(d.Column(1), kDurationQuarter, {kColumnOwn | 4});
  // Heads 10 pixels square on the page image, each reached from up to three
  // widths to its right; the next bar's head lies a little further right.
  here->GetFirstHead()->SetImageRect({100, 200, 110, 210, 0});
  next->GetFirstHead()->SetImageRect({120, 200, 130, 210, 0});
  const CMeasure& measure = *d.Measure(0, 0);
  const struct {
    int32_t x;
    bool neighbours;
    const CNoteChunk* found;
  } cases[] = {
      {112, true, here->GetFirstHead()},   // not yet within the next head's reach
      {125, false, here->GetFirstHead()},  // this bar's head alone
      {125, true, next->GetFirstHead()},   // the next bar's head is nearer
      {400, true, nullptr},                // too far from every head
  };
  for (const auto& c : cases) {
    int64_t distance = 0;
    EXPECT_EQ(measure.FindNearestNote(c.x, 205, c.neighbours, true, false, distance), c.found) << c.x;
  }
  // Another point that leads to the same one-note chord leaves the note as
  // it was found.
  int64_t distance = 0;
  const std::vector<int32_t> others = {111};
  EXPECT_EQ(measure.FindNearestNote(112, 205, false, true, false, distance, &others), here->GetFirstHead());
}
