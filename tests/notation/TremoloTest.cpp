/*
 * Checks tremolos that join two chords, from the choice of the partner chord through records,
 * drawing and pasting to moves between staves. The tremolo is a span owned by a staff; it knows
 * its two chords and they point back to it, so the tests check both directions. Where a deletion
 * is undone, the history is cleared or a transaction is opened first, so that one Undo takes back
 * exactly the removal. The span is then looked up again by its id, because the old pointer is not
 * relied on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../score/RecordingScorePainter.h"
#include "NoteTestSupport.h"
#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "notation/BeamChunkData.h"
#include "notation/LongTremoloChunk.h"
#include "notation/LongTremoloChunkData.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Staff.h"

namespace {

// One bar with two chords of the same value and voice, in neighbouring columns. The tremolo is
// made by a separate call, so a test can change the chords or add others before it.
struct TremoloDocument : ChordDocument {
  TremoloDocument() {
    first = Chord(Column(0, 0x1000), 3, {0x88002});
    second = Chord(Column(0, 0x3000), 3, {0x88004});
  }
  CLongTremoloChunkData* Create() {
    return CLongTremoloChunkData::CreateTremoloSpan(Undoable(), first, second);
  }
  CLongTremoloChunkData* Find(uint32_t id) const {
    // Null both when no span has the id and when the span found is of another type.
    return dynamic_cast<CLongTremoloChunkData*>(Measure(0, 0)->GetStaff()->FindSpanById(id));
  }
  CStemChunk* first = nullptr;
  CStemChunk* second = nullptr;
};

}  // namespace

TEST(Tremolo, JoinsItsChordsAndADeletedCountComesBackWithUndo) {
  TremoloDocument d;
  CLongTremoloChunkData* tremolo = d.Create();
  ASSERT_NE(tremolo, nullptr);
  const uint32_t id = tremolo->GetId();
  EXPECT_EQ(tremolo->GetFirstChord(), d.first);
  EXPECT_EQ(tremolo->GetSecondChord(), d.second);
  EXPECT_EQ(d.first->GetTremoloPartner(), d.second);
  EXPECT_TRUE(d.first->IsTremoloStart());
  EXPECT_FALSE(d.second->IsTremoloStart());
  tremolo->ChangeProperty(d.Undoable(), CLongTremoloChunkData::kCountProperty, 3);
  // Drops the steps for the creation and the count, so the Undo below can take back nothing but
  // the deletion.
  d.History().DeleteAll();
  d.Transaction().Begin(44193);
  ASSERT_TRUE(tremolo->DeleteUndoable(d.Undoable(), 0));
  d.Transaction().End();
  EXPECT_EQ(d.Find(id), nullptr);
  EXPECT_FALSE(d.first->HasTremolo());
  ASSERT_TRUE(d.Undo());
  CLongTremoloChunkData* back = d.Find(id);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetCount(), 3);
  // The count has to come back through both ways of reading it, the getter and the property.
  EXPECT_EQ(back->GetProperty(CLongTremoloChunkData::kCountProperty), 3);
  EXPECT_EQ(back->GetFirstChord(), d.first);
  EXPECT_EQ(back->GetSecondChord(), d.second);
  EXPECT_EQ(d.second->GetTremolo(), back);
}

// The tremolo tools join a chord to the chord in the same voice of the
// time column before it, when the two may alternate.
TEST(Tremolo, ACandidateIsTheChordBeforeOfTheSameValue) {
  // Each value upsets one condition of an otherwise matching pair. kEighths is the counterpart of
  // kEighthsBeamed: the same two chords without a beam are accepted, so it is the beam that rules
  // them out.
  enum EChange { kNone, kOtherValue, kOtherDots, kGrace, kInATremolo, kEighthsBeamed, kEighths, kOtherVoice };
  const struct {
    EChange change;
    bool found;
  } rows[] = {{kNone, true},         {kOtherValue, false}, {kOtherDots, false}, {kGrace, false},
              {kInATremolo, false},  {kEighthsBeamed, false}, {kEighths, true}, {kOtherVoice, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.change);
    TremoloDocument d;
    // A third chord after the pair. It serves kInATremolo, where it takes the first chord as its
    // partner so that the first is no longer free.
    CStemChunk* third = d.Chord(d.Column(0, 0x5000), 3, {0x88003});
    switch (row.change) {
      case kOtherValue: d.first->SetDurationCode(4); break;
      case kOtherDots: d.first->SetDots(1); break;
      case kGrace: d.first->GetColumn()->SetGraceFlag(true); break;
      case kInATremolo: ASSERT_NE(CLongTremoloChunkData::CreateTremoloSpan(d.Undoable(), third, d.first), nullptr); break;
      case kEighthsBeamed:
      case kEighths:
        // Both chords change together, so their values stay equal and only the beam can make a
        // difference.
        for (CStemChunk* chord : {d.first, d.second}) chord->SetDurationCode(5);
        if (row.change == kEighthsBeamed) {
          CBeamChunkData* beam = CreateBeamSpan(d.Undoable(), d.Measure(0, 0)->GetStaff());
          ASSERT_NE(beam, nullptr);
          for (CStemChunk* chord : {d.first, d.second}) beam->AddStem(chord);
        }
        break;
      case kOtherVoice: {
        // The column before holds a chord only in another voice.
        CStemChunk* other = d.Chord(d.Column(0, 0x2000), 3, {0x88001}, 1);
        ASSERT_EQ(other->GetVoice(), 1);
        break;
      }
      case kNone: break;
    }
    // Compares pointers: the candidate has to be that very chord, or null when the pair may not
    // alternate.
    EXPECT_EQ(d.second->FindTremoloCandidate(), row.found ? d.first : nullptr);
    // The first chord of the bar has no column before it.
    EXPECT_EQ(d.first->FindTremoloCandidate(), nullptr);
  }
}

// Over the barline: the last chord of a bar and the first of the next.
TEST(Tremolo, ACandidateMayStandInTheBarBefore) {
  ChordDocument d(2);
  CStemChunk* last = d.Chord(d.Column(0, 0x6000), 4, {0x88002});
  CStemChunk* first = d.Chord(d.Column(1, 0x1000), 4, {0x88004});
  EXPECT_EQ(first->FindTremoloCandidate(), last);
}

TEST(Tremolo, AHiddenOrMissingChordHidesIt) {
  TremoloDocument d;
  CLongTremoloChunkData* tremolo = d.Create();
  ASSERT_NE(tremolo, nullptr);
  EXPECT_FALSE(tremolo->IsHidden());
  // Being hidden follows from the chords at the time of asking, so showing the chord again shows
  // the tremolo too.
  d.first->SetHidden(true);
  EXPECT_TRUE(tremolo->IsHidden());
  d.first->SetHidden(false);
  tremolo->RemoveChord(d.second);
  EXPECT_TRUE(tremolo->IsHidden());
  EXPECT_FALSE(tremolo->IsComplete());
  // With one chord gone, the voice comes from the chord that is left.
  EXPECT_EQ(tremolo->GetVoice(), d.first->GetVoice());
}

TEST(TremoloRecord, MissingChordsWriteZeroAndCountsOutOfRangeReadAsOne) {
  struct Case {
    uint8_t stored;
    int32_t read;
  };
  // 1 and 4 are kept; a count outside the range falls back to 1 and is not clamped, so 5 gives 1
  // and not 4.
  const Case cases[] = {{1, 1}, {4, 4}, {0, 1}, {5, 1}, {255, 1}};
  for (const Case& c : cases) {
    CLongTremoloChunkData tremolo(9);
    CStemChunk only(4, 3, 0);
    // One chord is joined, so the record has an id for the first place and nothing for the second.
    tremolo.AddChord(&only);
    CZidWriter writer;
    tremolo.SaveRecord(writer);
    std::vector<uint8_t> bytes = writer.GetBytes();
    // The last byte is the count, after the two chord ids.
    bytes.back() = c.stored;
    // The record ends with two ids of four bytes and one count byte, 9 in all. Id 4 is stored with
    // its high byte first, and the missing chord as four zeros.
    const size_t ids = bytes.size() - 9;
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + static_cast<long>(ids), bytes.end() - 1)),
              (std::vector<uint8_t>{0, 0, 0, 4, 0, 0, 0, 0}));
    // The altered bytes go into a new writer because the reading helper takes a writer, not a byte
    // vector.
    CZidWriter changed;
    changed.WriteBytes(bytes.data(), bytes.size());
    ReadBack back(changed);
    ASSERT_TRUE(back.ok);
    auto* read = back.Get<CLongTremoloChunkData>(0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetCount(), c.read) << int{c.stored};
    // The chord is declared after the tremolo and so is destroyed before it. Taking it out here
    // keeps the tremolo from holding a pointer to a chord that is gone.
    tremolo.RemoveChord(&only);
  }
}

// The tremolo's chords in two bars: each removal of the second chord's bar,
// staff or column, once undone, gives the tremolo its chord back.
TEST(Tremolo, AChordRestoredByUndoRejoinsItsTremolo) {
  using Remove = bool (*)(TremoloDocument&);
  // The lambdas capture nothing, so they convert to plain function pointers. They delete the
  // second chord's column, its whole bar, and the chord itself.
  const Remove removals[] = {
      [](TremoloDocument& d) { return d.second->GetColumn()->Delete(d.Undoable(), 0); },
      [](TremoloDocument& d) {
        d.grid->GetSystem(1)->Delete(d.Undoable());
        // The answer of this deletion is not used, so the entry reports success and the checks
        // after the undo decide.
        return true;
      },
      [](TremoloDocument& d) { return d.second->Delete(d.Undoable(), 0); },
  };
  for (Remove remove : removals) {
    TremoloDocument d;
    d.grid->InsertSystem(DirectTransaction(), 1, 0);
    // Replaces the second chord of the fixture by one in bar 1, so that a removal there leaves the
    // first chord in place.
    d.second = d.Chord(d.Column(1, 0x1000), 3, {0x88004});
    CLongTremoloChunkData* tremolo = d.Create();
    ASSERT_NE(tremolo, nullptr);
    tremolo->ChangeProperty(d.Undoable(), CLongTremoloChunkData::kCountProperty, 2);
    const uint32_t id = tremolo->GetId();
    // The chord may come back as another object, so it is compared by id. The first chord was
    // never removed and can be compared by pointer.
    const uint32_t secondId = d.second->GetId();
    d.History().DeleteAll();
    d.Transaction().Begin(1);
    ASSERT_TRUE(remove(d));
    d.Transaction().End();
    ASSERT_TRUE(d.Undo());
    CLongTremoloChunkData* back = d.Find(id);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsComplete());
    EXPECT_EQ(back->GetFirstChord(), d.first);
    ASSERT_NE(back->GetSecondChord(), nullptr);
    EXPECT_EQ(back->GetSecondChord()->GetId(), secondId);
    // The restored chord has to point at the restored tremolo, not just be listed by it.
    EXPECT_EQ(back->GetSecondChord()->GetTremolo(), back);
    EXPECT_EQ(back->GetCount(), 2);
  }
}

TEST(Tremolo, ItsStrokesRunBetweenTheStemsFromEachChordsStemSide) {
  TremoloDocument d;
  CLongTremoloChunkData* tremolo = d.Create();
  ASSERT_NE(tremolo, nullptr);
  tremolo->ChangeProperty(d.Undoable(), CLongTremoloChunkData::kCountProperty, 3);
  // Both chords stand in one bar, so a single segment is the first and the last at once.
  ASSERT_EQ(tremolo->GetSegments().size(), 1u);
  CLongChunk* segment = tremolo->GetSegments().front();
  EXPECT_TRUE(tremolo->IsFirstSegmentOf(segment));
  EXPECT_TRUE(tremolo->IsLastSegmentOf(segment));
  EXPECT_TRUE(segment->IsFirstSegment() && segment->IsLastSegment());
  const int32_t x1 = d.first->GetStemX(-1);
  const int32_t x2 = d.second->GetStemX(-1);
  EXPECT_EQ(segment->GetLeftX(), x1);
  EXPECT_EQ(segment->GetRightX(), x2);
  // The stem direction picks the side: the bottom extents for stems down, the top ones for stems
  // up. The painter is given the same flag as its last number.
  const bool down = tremolo->IsStemDown();
  auto extent = [down](const CStemChunk* chord) {
    return down ? chord->GetBottomExtent(true) : chord->GetTopExtent(true);
  };
  EXPECT_EQ(tremolo->GetFirstExtent(), extent(d.first));
  EXPECT_EQ(tremolo->GetSecondExtent(), extent(d.second));
  // The extents have to differ, or the checks could not tell the two ends apart if they were
  // swapped.
  EXPECT_NE(tremolo->GetFirstExtent(), tremolo->GetSecondExtent());

  RecordingScorePainter painter;
  segment->Draw(painter, nullptr, 0, 0);
  ASSERT_EQ(painter.calls.size(), 3u);
  // The colour is chosen by the voice of the first chord.
  EXPECT_EQ(painter.calls[0], "PushColor 0 " + std::to_string(d.first->GetVoice()) + " 0");
  // In order: the count, the width, the rise from the first extent to the second, three x values,
  // the first extent and the direction, which prints as 0 or 1.
  const int64_t expected[] = {3, x2 - x1, tremolo->GetSecondExtent() - tremolo->GetFirstExtent(), x1, x1, x2,
                              tremolo->GetFirstExtent(), down};
  std::string strokes = "TremoloStrokes";
  for (int64_t v : expected) strokes += " " + std::to_string(v);
  EXPECT_EQ(painter.calls[1], strokes);
  EXPECT_EQ(painter.calls[2], "PopColor 1");

  // Deleted and restored, it gets its segment back.
  const uint32_t id = tremolo->GetId();
  d.Transaction().Begin(1);
  ASSERT_TRUE(tremolo->DeleteUndoable(d.Undoable(), 0));
  d.Transaction().End();
  ASSERT_TRUE(d.Undo());
  CLongTremoloChunkData* back = d.Find(id);
  ASSERT_NE(back, nullptr);
  // Segments are not just kept for the original object: the restored tremolo has to have one of
  // its own again.
  EXPECT_EQ(back->GetSegments().size(), 1u);
  EXPECT_FALSE(back->IsFirstSegmentOf(nullptr));
}

TEST(Tremolo, APastedCopyKeepsTheCountAndJoinsTheCopiedChords) {
  // The second pass leaves the second chord out of the paste, as when only one end was copied.
  for (bool both : {true, false}) {
    TremoloDocument d;
    d.grid->InsertSystem(DirectTransaction(), 1, 0);
    CLongTremoloChunkData* tremolo = d.Create();
    ASSERT_NE(tremolo, nullptr);
    tremolo->ChangeProperty(d.Undoable(), CLongTremoloChunkData::kCountProperty, 4);
    CStemChunk* copyFirst = d.Chord(d.Column(1, 0x1000), 3, {0x88002});
    CStemChunk* copySecond = d.Chord(d.Column(1, 0x3000), 3, {0x88004});
    CPasteAssociationsMap map;
    map.Associate(d.first->GetId(), copyFirst);
    // Without an entry the copy's second place stays null; it must not fall back to the original's
    // second chord, which would tie the two tremolos together.
    if (both) map.Associate(d.second->GetId(), copySecond);
    CLongTremoloChunkData* copy = nullptr;
    {
      CEditLevel level(d.Transaction(), 1);
      copy = tremolo->CreateFromSelection(d.grid->GetStaff(0), d.Transaction(), map);
    }
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, tremolo);
    EXPECT_EQ(copy->GetCount(), 4);
    EXPECT_EQ(copy->GetFirstChord(), copyFirst);
    // The pasted chord has to know the copy, while the original tremolo keeps its own first chord,
    // as checked at the end.
    EXPECT_EQ(copyFirst->GetTremolo(), copy);
    EXPECT_EQ(copy->GetSecondChord(), both ? copySecond : nullptr);
    EXPECT_EQ(copy->IsComplete(), both);
    EXPECT_EQ(tremolo->GetFirstChord(), d.first);
  }
}

TEST(Tremolo, ChordsOnAnotherStaffTakeItThereAndOnTwoStavesDeleteIt) {
  MeasureDocument d(2, 1);
  CStaff* upper = d.grid->GetStaff(0);
  CStaff* lower = d.grid->GetStaff(1);
  // Chords a and b stand on the lower staff, c on the upper one at the same position as b.
  CStemChunk* a = AddChordOf(*AddColumn(*d.Measure(1, 0), d.doc.NewObjectId(), 0x2000), d.doc.NewObjectId(), 0, 3,
                             {0x88002}, 900);
  CStemChunk* b = AddChordOf(*AddColumn(*d.Measure(1, 0), d.doc.NewObjectId(), 0x4000), d.doc.NewObjectId(), 0, 3,
                             {0x88004}, 910);
  CStemChunk* c = AddChordOf(*AddColumn(*d.Measure(0, 0), d.doc.NewObjectId(), 0x4000), d.doc.NewObjectId(), 0, 3,
                             {0x88004}, 920);
  // The staff takes ownership through the unique pointer and hands back a plain one. The span
  // starts on the upper staff although its chords will be on the lower.
  auto* tremolo = upper->AddSpan(std::make_unique<CLongTremoloChunkData>(d.doc.NewObjectId()));
  tremolo->AddChord(a);
  tremolo->AddChord(b);
  {
    CEditLevel level(d.Transaction(), 1);
    // Both chords are on the lower staff, so the span moves there. It is the same object, not a
    // copy, and the pointer stays usable after the move and its undo.
    tremolo->MoveToEndsStaff(d.Transaction());
  }
  EXPECT_TRUE(upper->GetSpans().empty());
  ASSERT_EQ(lower->GetSpans().size(), 1u);
  EXPECT_EQ(lower->GetSpans().front(), tremolo);
  ASSERT_TRUE(d.History().Undo());
  ASSERT_EQ(upper->GetSpans().size(), 1u);

  // Now the ends are a on the lower staff and c on the upper.
  tremolo->RemoveChord(b);
  tremolo->AddChord(c);
  {
    CEditLevel level(d.Transaction(), 1);
    // No single staff holds both ends, so the span is deleted instead of moved. Chord a loses its
    // link with it, and the tremolo pointer is not used after this.
    tremolo->MoveToEndsStaff(d.Transaction());
  }
  EXPECT_TRUE(upper->GetSpans().empty());
  EXPECT_TRUE(lower->GetSpans().empty());
  EXPECT_EQ(a->GetTremolo(), nullptr);
}
