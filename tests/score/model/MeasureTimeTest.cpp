// Time and horizontal position in a measure: column times from the voices,
// grace placement, the rhythm check and the time-position conversions.

#include <gtest/gtest.h>

#include "editing/undo/DirectTransaction.h"
#include "notation/DurationCodes.h"
#include "score/model/ColumnTimesHold.h"
#include "score/MeasureTestSupport.h"

namespace {

constexpr int32_t kQuarter = kScoreQuarter;
constexpr int32_t kGraceTiming = 8320;

// A measure of a one-staff part (or of two staves), with helpers that fill
// its voices.
struct TimedMeasure : MeasureDocument {
  explicit TimedMeasure(int32_t staves = 1) : MeasureDocument(staves, 1) {
    doc.GetProperties()->DeclareInt(kGraceTiming, false, 1);
  }
  CMeasure& M(int32_t staff = 0) const { return *Measure(staff, 0); }
  CVerticalEventChunk* Column(int32_t position, bool grace = false, int32_t staff = 0) {
    return AddColumn(M(staff), doc.NewObjectId(), position, grace);
  }
  CDurationChunk* Chord(CVerticalEventChunk* column, int32_t slot, int32_t code = kDurationQuarter) {
    CStemChunk* chord = AddChord(*column, doc.NewObjectId(), slot);
    chord->SetDurationCode(code);
    return chord;
  }
  CDurationChunk* Rest(CVerticalEventChunk* column, int32_t slot, int32_t code) {
    return AddRest(*column, doc.NewObjectId(), slot, code);
  }
  void Metre(int32_t numerator, int32_t denominator) {
    grid->GetSystem(0)->SetTimeSignature(Transaction(), numerator, denominator);
  }
  void Update() { grid->UpdateAllColumnTimes(); }
};

}  // namespace

TEST(MeasureTime, ALoneWholeRestFitsAnyBar) {
  TimedMeasure d;
  d.Metre(3, 4);
  d.Rest(d.Column(0x1000), 0, kDurationWhole);
  d.Update();
  EXPECT_FALSE(d.M().HasRhythmError());
  // The whole-bar rest fills the 3/4 bar, no more.
  EXPECT_EQ(d.M().GetFilledLength(), 3 * kQuarter);
}

TEST(MeasureTime, AVoiceLongerThanTheBarIsAnErrorWhenTheColumnIsLocked) {
  for (bool locked : {true, false}) {
    TimedMeasure d(2);
    d.Metre(3, 4);
    d.SetOption(8321, locked ? 0 : 1);
    d.Chord(d.Column(0x1000), 0);
    d.Chord(d.Column(0x3000), 0);
    d.Chord(d.Column(0x5000), 0, kDurationHalf);
    d.Update();
    EXPECT_EQ(d.M().GetFilledLength(), 4 * kQuarter);
    EXPECT_EQ(d.M().HasRhythmError(), locked) << locked;
    // The empty staff below has no voice to check.
    EXPECT_FALSE(d.M(1).HasRhythmError()) << locked;

    // Unlocked, the longest measure decides: a shorter one beside it marks
    // the whole bar column.
    d.Chord(d.Column(0x1000, false, 1), 0);
    d.Update();
    EXPECT_EQ(d.M(1).GetFilledLength(), kQuarter);
    EXPECT_TRUE(d.M(0).HasRhythmError()) << locked;
    EXPECT_TRUE(d.M(1).HasRhythmError()) << locked;
  }
}

TEST(MeasureTime, VoicesInStepFillTheBarExactly) {
  TimedMeasure d;
  d.Metre(2, 4);
  CVerticalEventChunk* first = d.Column(0x1000);
  d.Chord(first, 0);
  d.Chord(first, 1, kDurationEighth);
  CVerticalEventChunk* second = d.Column(0x3000);
  d.Chord(second, 1, kDurationEighth);
  CVerticalEventChunk* third = d.Column(0x5000);
  d.Chord(third, 0);
  d.Chord(third, 1);
  d.Update();
  EXPECT_EQ(first->GetTime(), 0);
  EXPECT_EQ(second->GetTime(), kQuarter / 2);
  EXPECT_EQ(third->GetTime(), kQuarter);
  EXPECT_FALSE(d.M().HasRhythmError());

  // A gap in the second voice.
  third->GetVoiceChunk(1)->SetDurationCode(kDurationEighth);
  second->GetVoiceChunk(1)->SetDurationCode(kDuration16th);
  d.Update();
  EXPECT_TRUE(d.M().HasRhythmError());
}

TEST(MeasureTime, AHalfRestAloneInItsColumnAdvancesItsOwnVoice) {
  TimedMeasure d;
  CVerticalEventChunk* first = d.Column(0x1000);
  d.Chord(first, 0);
  // Voice 1 has not started: the rest begins at its voice's end, not after
  // the quarter of voice 0.
  CVerticalEventChunk* rest = d.Column(0x2000);
  d.Rest(rest, 1, kDurationHalf);
  CVerticalEventChunk* after = d.Column(0x3000);
  d.Chord(after, 1);
  d.Update();
  EXPECT_EQ(rest->GetTime(), 0);
  EXPECT_EQ(after->GetTime(), 2 * kQuarter);
}

TEST(MeasureTime, GraceNotesBeforeTheFirstNoteArePlacedOnTheBeat) {
  for (int32_t timing : {0, 1}) {
    TimedMeasure d;
    d.SetOption(kGraceTiming, timing);
    CVerticalEventChunk* grace1 = d.Column(0x0800, true);
    d.Chord(grace1, 0, kDurationEighth);
    CVerticalEventChunk* grace2 = d.Column(0x0c00, true);
    d.Chord(grace2, 0);
    CVerticalEventChunk* main = d.Column(0x1000);
    d.Chord(main, 0);
    d.Update();
    // Each grace sounds a third of its value and pushes the note later.
    EXPECT_EQ(grace1->GetTime(), 0) << timing;
    EXPECT_EQ(grace2->GetTime(), kQuarter / 6) << timing;
    EXPECT_EQ(main->GetTime(), kQuarter / 6 + kQuarter / 3) << timing;
    EXPECT_EQ(main->GetGraceOffset(), kQuarter / 6 + kQuarter / 3) << timing;
  }
}

TEST(MeasureTime, WithTheDocumentsDeclaredOptionsGraceNotesSoundBeforeTheBeat) {
  // A dotted quarter, a grace eighth, a half, in a document with its declared
  // options: nothing set, then each choice of the grace option.
  const struct {
    int32_t timing;  // -1: left at its declared value
    int32_t grace, main;
  } cases[] = {{-1, 57344, 64512}, {1, 57344, 64512}, {0, 64512, 71680}};
  for (const auto& c : cases) {
    TimedMeasure d;
    d.doc.SetProperties(std::make_unique<IPropertiesOwner>());
    d.doc.DeclareDocumentOptions();
    if (c.timing >= 0) d.SetOption(kGraceTiming, c.timing);
    CVerticalEventChunk* before = d.Column(0x1000);
    d.Chord(before, 0)->SetDots(1);
    CVerticalEventChunk* grace = d.Column(0x3000, true);
    d.Chord(grace, 0, kDurationEighth);
    CVerticalEventChunk* main = d.Column(0x4000);
    d.Chord(main, 0, kDurationHalf);
    d.Update();
    EXPECT_EQ(grace->GetTime(), c.grace) << c.timing;
    EXPECT_EQ(main->GetTime(), c.main) << c.timing;
  }
}

TEST(MeasureTime, GraceNotesAfterANoteTakeTheirTimeFromItOrFromTheBeat) {
  for (int32_t timing : {0, 1}) {
    TimedMeasure d;
    d.SetOption(kGraceTiming, timing);
    CVerticalEventChunk* before = d.Column(0x1000);
    CDurationChunk* note = d.Chord(before, 0);
    CVerticalEventChunk* grace = d.Column(0x2000, true);
    d.Chord(grace, 0);
    CVerticalEventChunk* main = d.Column(0x3000);
    d.Chord(main, 0);
    d.Update();
    if (timing == 1) {
      // Before the beat: the note before is cut short.
      EXPECT_EQ(grace->GetTime(), kQuarter - kQuarter / 3);
      EXPECT_EQ(note->GetShortening(), kQuarter / 3);
      EXPECT_EQ(main->GetTime(), kQuarter);
    } else {
      EXPECT_EQ(grace->GetTime(), kQuarter);
      EXPECT_EQ(note->GetShortening(), 0);
      EXPECT_EQ(main->GetTime(), kQuarter + kQuarter / 3);
    }
    EXPECT_FALSE(d.M().HasRhythmError()) << timing;
  }
}

TEST(MeasureTime, TimeToXInterpolatesWithoutOverflow) {
  TimedMeasure d;
  CVerticalEventChunk* first = d.Column(0x1000);
  d.Chord(first, 0);
  CVerticalEventChunk* second = d.Column(0x3000);
  d.Chord(second, 0);
  d.Update();
  ASSERT_EQ(second->GetTime(), kQuarter);
  EXPECT_EQ(d.M().TimeToX(kQuarter / 2), 0x2000);
  // After the last column: towards 0x8000 at the end of the bar.
  EXPECT_EQ(d.M().TimeToX(kQuarter + 3 * kQuarter / 2), 0x3000 + 0x5000 / 2);

  // A whole note at the start of a 4/4 bar, a time three quarters in: the
  // product is formed in 64 bits.
  TimedMeasure whole;
  whole.Chord(whole.Column(0), 0, kDurationWhole);
  whole.Update();
  EXPECT_EQ(whole.M().TimeToX(3 * kQuarter), 0x6000);
  EXPECT_EQ(whole.M().TimeToXInterpolated(3 * kQuarter), 0x6000);
}

TEST(MeasureTime, TimeAndPositionConvertOverTheBarLength) {
  TimedMeasure d;
  EXPECT_EQ(d.M().TimeToPosition(0x15000), 0x4000);
  EXPECT_EQ(d.M().PositionToTime(0x4000), 0x15000);
  d.Metre(3, 8);
  EXPECT_EQ(d.M().TimeToPosition(3 * kQuarter / 2), 0x8000);
  EXPECT_EQ(d.M().PositionToTime(0x8000), 3 * kQuarter / 2);
}

TEST(MeasureTime, ColumnsAlignToTheTimesOfAnotherMeasure) {
  TimedMeasure d(2);
  for (int32_t staff : {0, 1}) {
    const int32_t shift = staff * 0x800;
    d.Chord(d.Column(0x1000 + shift, false, staff), 0);
    d.Chord(d.Column(0x4000 + shift, false, staff), 0);
  }
  d.Update();
  d.M(1).AlignColumnsTo(DirectTransaction(), d.M(0));
  std::vector<CVerticalEventChunk*> aligned;
  d.M(1).CollectColumns(aligned);
  ASSERT_EQ(aligned.size(), 2u);
  EXPECT_EQ(aligned[0]->GetPosition(), 0x1000);
  EXPECT_EQ(aligned[1]->GetPosition(), 0x4000);
}

// A build that holds the bar column's timing gets, when it lets go, the
// times and checks that timing at every insert gives; until then the
// measures only note that they are due.
TEST(MeasureTime, AHeldBarColumnIsTimedWhenReleasedAsAtEveryInsert) {
  const auto fill = [](TimedMeasure& d) {
    d.Metre(2, 4);
    // In time order in each voice, as the imports write: staff 0 a quarter,
    // then two eighths; staff 1 an eighth, a rest and a half that overfills
    // the bar.
    ASSERT_NE(d.M(0).InsertNoteAt(d.Transaction(), 60, 0.0, 128, 0), nullptr);
    ASSERT_NE(d.M(0).InsertNoteAt(d.Transaction(), 67, 0.5, 64, 0), nullptr);
    ASSERT_NE(d.M(0).InsertNoteAt(d.Transaction(), 69, 0.75, 64, 0), nullptr);
    ASSERT_NE(d.M(1).InsertNoteAt(d.Transaction(), 48, 0.0, 64, 0), nullptr);
    ASSERT_NE(d.M(1).InsertRestAt(d.Transaction(), 0.25, 64, 0), nullptr);
    ASSERT_NE(d.M(1).InsertNoteAt(d.Transaction(), 50, 0.5, 256, 0), nullptr);
  };
  const auto times = [](const CMeasure& m) {
    std::vector<int32_t> result;
    for (const CMeasureChunk* chunk : m.GetChunks()) {
      if (const auto* column = dynamic_cast<const CVerticalEventChunk*>(chunk)) result.push_back(column->GetTime());
    }
    return result;
  };
  TimedMeasure each(2);
  fill(each);
  TimedMeasure held(2);
  {
    CColumnTimesHold hold(*held.grid->GetSystem(0));
    fill(held);
    EXPECT_TRUE(held.M(0).IsColumnTimesDue());
    EXPECT_TRUE(held.M(1).IsColumnTimesDue());
    EXPECT_EQ(held.M(0).GetFilledLength(), 0);
  }
  for (int32_t staff : {0, 1}) {
    EXPECT_FALSE(held.M(staff).IsColumnTimesDue());
    EXPECT_EQ(times(held.M(staff)), times(each.M(staff))) << staff;
    EXPECT_EQ(held.M(staff).GetFilledLength(), each.M(staff).GetFilledLength()) << staff;
    EXPECT_EQ(held.M(staff).HasRhythmError(), each.M(staff).HasRhythmError()) << staff;
  }
  EXPECT_EQ(times(each.M(0)), (std::vector<int32_t>{0, kQuarter, kQuarter * 3 / 2}));
  EXPECT_TRUE(each.M(0).HasRhythmError() || each.M(1).HasRhythmError());
}
