// Matching a tablature staff's columns with the staff above by pitch class.

#include <gtest/gtest.h>

#include <vector>

#include "../../notation/NoteTestSupport.h"
#include "../../notation/TabTestSupport.h"
#include "editing/undo/DirectTransaction.h"
#include "notation/BeamChunkData.h"
#include "notation/ClefChunk.h"
#include "notation/LongChunkEnd.h"
#include "notation/TupletChunkData.h"
#include "score/model/Staff.h"
#include "score/model/TabRhythmTransfer.h"

namespace {

// A column record of the pitches, lowest first; no notes behind them.
TColumnRecord Record(std::vector<int32_t> pitches) {
  TColumnRecord record;
  for (int32_t pitch : pitches) record.groups.push_back(TPitchGroup{pitch, {}});
  record.groupCount = static_cast<int32_t>(record.groups.size());
  return record;
}

TTabRhythmTransfer::TRecords TabRecords(const std::vector<std::vector<int32_t>>& columns) {
  TTabRhythmTransfer::TRecords records;
  for (const auto& pitches : columns) records.push_back(Record(pitches));
  return records;
}

// Staff 0 a treble staff, staff 1 a six-string tablature (open strings 52,
// 57, 62, 67, 71, 76), in bars that each hold columns at 0x1000, 0x2000 and
// 0x3000 on both staves.
struct TabUnderNotes : MeasureDocument {
  explicit TabUnderNotes(int32_t bars) : MeasureDocument(2, bars) {
    for (int32_t bar = 0; bar < bars; ++bar) {
      CMeasure* tab = Measure(1, bar);
      // As recognition leaves them: every measure shown.
      Measure(0, bar)->SetVisibleDirect(true);
      tab->SetVisibleDirect(true);
      tab->SetLineCount(6);
      // The link makes the tablature clef the one the measure starts with; the last test sets it
      // again to change what a staff counts as.
      tab->SetStartClefLink(AddClef(*tab, doc.NewObjectId(), 0, CClefChunk::kTablature));
      for (int32_t k = 1; k <= 3; ++k) {
        upper.push_back(AddColumn(*Measure(0, bar), doc.NewObjectId(), k * 0x1000));
        lower.push_back(AddColumn(*tab, doc.NewObjectId(), k * 0x1000));
      }
    }
  }
  // An eighth on the treble staff: 0x88000 is E (64), each step up the scale.
  CStemChunk* Upper(size_t column, int32_t step, int32_t slot = 0) {
    const uint32_t id = doc.NewObjectId();
    return AddChordOf(*upper[column], id, slot, 5, {0x88000 + step}, 100000 + id * 10);
  }
  // A quarter on the tablature: one fret number on the lowest string.
  CTabulatureStemChunk* Lower(size_t column, int32_t fret) {
    CTabulatureStemChunk* chord = InsertTabChord(Transaction(), lower[column], 0);
    // Null when either the chord or its number could not be inserted. Fret 0 is pitch 52, of the
    // same pitch class as the E (64) that Upper writes at step 0; fret 1 is 53, an F, and does not
    // match it.
    return chord && InsertFretNumber(Transaction(), chord, 0, fret) ? chord : nullptr;
  }
  CStaff* Staff(int32_t index) const { return grid->GetStaff(index); }

  // Both are filled in step, so that one index names columns at the same place above and below.
  // Index 4 is the second column of the second bar, at 0x2000, in either vector.
  std::vector<CVerticalEventChunk*> upper, lower;
};

}  // namespace

TEST(TabRhythmTransfer, ColumnsMatchByPitchClass) {
  struct Case {
    const char* what;
    std::vector<int32_t> tablature, upper;
    bool match;
  };
  // Pitches count modulo 12. In the second row 48, 52, 57 are classes 0, 4, 9 against 0, 4, 7, and
  // two of three are enough; in the third only class 0 agrees. Three against four fails although
  // the classes are the same, while a chord against a single note needs just one shared class.
  const Case cases[] = {
      {"C-E-G an octave apart", {48, 52, 55}, {60, 64, 67}, true},
      {"one of three differs", {48, 52, 57}, {60, 64, 67}, true},
      {"two of three differ", {48, 53, 57}, {60, 64, 67}, false},
      {"a fourth apart", {60}, {65}, false},
      {"chord and a single note sharing the upper class", {48, 52}, {64}, true},
      {"chord and a single note sharing the lower class", {48, 52}, {60}, true},
      {"chord and a single note sharing nothing", {48, 52}, {62}, false},
      {"three against four", {48, 52, 55}, {48, 52, 55, 60}, false},
      {"no notes on either", {}, {}, true},
  };
  for (const Case& c : cases) {
    // Built anew for each case, since a match writes the partner into both records.
    TColumnRecord t = Record(c.tablature);
    TColumnRecord u = Record(c.upper);
    EXPECT_EQ(TTabRhythmTransfer::ColumnsMatch(t, u), c.match) << c.what;
    EXPECT_EQ(t.partner, c.match ? &u : nullptr) << c.what;
    EXPECT_EQ(u.partner, c.match ? &t : nullptr) << c.what;
    // A record is partnered once only.
    TColumnRecord again = Record(c.upper);
    // Here t already has u as its partner, so even pitches that just matched are refused. In a row
    // without a match, c.match is false and the call is not made.
    EXPECT_FALSE(c.match && TTabRhythmTransfer::ColumnsMatch(t, again)) << c.what;
  }
}

TEST(TabRhythmTransfer, MeasuresMatchWithOneSkipFromEachEnd) {
  struct Case {
    const char* what;
    std::vector<std::vector<int32_t>> tablature, upper;
    bool match;
  };
  // The rows of equal length pin the limit: two misread columns pass with four or five in the bar,
  // three fail with four or six. The share that agrees does not settle it, as 2 of 4 passes and 3
  // of 6 does not.
  const Case cases[] = {
      {"same columns", {{60}, {64}, {67}}, {{60}, {64}, {67}}, true},
      {"one extra tablature column", {{60}, {62}, {64}, {67}}, {{60}, {64}, {67}}, true},
      {"one extra upper column", {{60}, {64}, {67}}, {{60}, {62}, {64}, {67}}, true},
      // Equal counts allow no skip; the backward walk finds the rest.
      {"one misread in the middle", {{60}, {61}, {67}, {69}}, {{60}, {64}, {67}, {69}}, true},
      {"two misread of four", {{60}, {61}, {66}, {69}}, {{60}, {64}, {67}, {69}}, true},
      {"three misread of four", {{60}, {61}, {66}, {70}}, {{60}, {64}, {67}, {69}}, false},
      {"two misread of five", {{60}, {61}, {66}, {69}, {71}}, {{60}, {64}, {67}, {69}, {71}}, true},
      {"three misread of six", {{60}, {61}, {66}, {68}, {71}, {72}}, {{60}, {64}, {67}, {69}, {71}, {72}}, false},
      {"nothing in common", {{61}, {63}}, {{60}, {62}}, false},
  };
  for (const Case& c : cases) {
    TTabRhythmTransfer::TRecords t = TabRecords(c.tablature);
    TTabRhythmTransfer::TRecords u = TabRecords(c.upper);
    EXPECT_EQ(TTabRhythmTransfer::MeasuresMatch(t, u), c.match) << c.what;
  }
}

TEST(TabRhythmTransfer, MoreThanHalfTheBarsMustMatchBeforeValuesMove) {
  // Of four bars, two are exactly half and must be refused; three are the least that is more than
  // half.
  for (int32_t matching : {2, 3}) {
    TabUnderNotes d(4);
    std::vector<CTabulatureStemChunk*> chords;
    for (size_t c = 0; c < d.upper.size(); ++c) {
      // E above, E (fret 0) or F (fret 1) below.
      ASSERT_NE(d.Upper(c, 0), nullptr);
      // Columns come three to a bar, so c / 3 is the bar. With two matching bars, column 5 is in
      // bar 1 and gets E, column 6 is in bar 2 and gets F.
      chords.push_back(d.Lower(c, c / 3 < static_cast<size_t>(matching) ? 0 : 1));
      ASSERT_NE(chords.back(), nullptr);
    }
    TTabRhythmTransfer transfer;
    EXPECT_EQ(transfer.Transfer(*d.Staff(1), *d.Staff(0)), matching == 3) << matching;
    // The first bar matches in both runs, so its chord staying at 4 when only two bars match shows
    // that the staff is judged as a whole before any value moves.
    EXPECT_EQ(chords.front()->GetDurationCode(), matching == 3 ? 5 : 4) << matching;
    // A bar that does not match keeps its values.
    EXPECT_EQ(chords.back()->GetDurationCode(), 4) << matching;
  }
}

TEST(TabRhythmTransfer, BeamsAndTupletsAreMadeOnceForTheirPartners) {
  TabUnderNotes d(1);
  std::vector<CStemChunk*> above;
  std::vector<CTabulatureStemChunk*> below;
  // On the open string 52 these give 52, 53 and 55, an octave below the 64, 65 and 67 of steps 0,
  // 1 and 2 above.
  const int32_t frets[] = {0, 1, 3};  // E, F, G
  for (size_t c = 0; c < 3; ++c) {
    above.push_back(d.Upper(c, static_cast<int32_t>(c)));
    below.push_back(d.Lower(c, frets[c]));
  }
  CBeamChunkData* beam = CreateBeamSpan(DirectTransaction(), d.Staff(0));
  ASSERT_NE(beam, nullptr);
  beam->AssociateChunk(DirectTransaction(), above[0]);
  beam->AssociateChunk(DirectTransaction(), above[1]);
  // The span opens one unit before the first column and closes one after the last; the copy's
  // markers are expected at the same distances from the tablature's columns.
  CTupletChunkData* triplet = CreateTupletSpan(DirectTransaction(), d.Measure(0, 0), 0xfff, d.Measure(0, 0), 0x3001);
  ASSERT_NE(triplet, nullptr);
  triplet->SetNumbers(3, 2, "3");
  for (CStemChunk* chord : above) triplet->AssociateChunk(DirectTransaction(), chord);

  TTabRhythmTransfer transfer;
  ASSERT_TRUE(transfer.Transfer(*d.Staff(1), *d.Staff(0)));
  ASSERT_NE(below[0]->GetBeam(), nullptr);
  EXPECT_EQ(below[0]->GetBeam(), below[1]->GetBeam());
  EXPECT_NE(below[0]->GetBeam(), beam);
  EXPECT_EQ(below[2]->GetBeam(), nullptr);
  // One beam and one triplet: two chords share the first and three the second, so a span made for
  // each chord would give five.
  EXPECT_EQ(d.Staff(1)->GetSpans().size(), 2u);
  for (const CLongChunkData* span : d.Staff(1)->GetSpans()) {
    const auto* tuplet = dynamic_cast<const CTupletChunkData*>(span);
    if (!tuplet) continue;
    EXPECT_EQ(tuplet->GetStartMarker()->GetPosition(), 0x1000 - 1);
    EXPECT_EQ(tuplet->GetEndMarker()->GetPosition(), 0x3000 + 1);
    EXPECT_EQ(tuplet->GetText(), "3");
  }
}

TEST(TabRhythmTransfer, OnlyATablatureUnderAStaffOfNotesTakesTheRhythm) {
  struct Case {
    const char* what;
    bool upperIsTablature, upperIsPercussion, swap;
    bool taken;
  };
  const Case cases[] = {
      {"under notes", false, false, false, true},
      {"under tablature", true, false, false, false},
      {"under percussion", false, true, false, false},
      {"tablature on top", false, false, true, false},
  };
  for (const Case& c : cases) {
    TabUnderNotes d(1);
    std::vector<CTabulatureStemChunk*> below;
    // Every column holds E on both staves, so the pitches match in all rows and the clefs alone
    // decide.
    for (size_t col = 0; col < 3; ++col) {
      ASSERT_NE(d.Upper(col, 0), nullptr);
      below.push_back(d.Lower(col, 0));
    }
    CMeasure* top = d.Measure(0, 0);
    if (c.upperIsTablature) top->SetStartClefLink(AddClef(*top, d.doc.NewObjectId(), 0, CClefChunk::kTablature));
    if (c.upperIsPercussion) top->SetStartClefLink(AddClef(*top, d.doc.NewObjectId(), 0, CClefChunk::kPercussion));
    if (c.swap) {
      // The tablature clef moves to the top staff: a tablature at index 0.
      CMeasure* tab = d.Measure(1, 0);
      tab->SetStartClefLink(AddClef(*tab, d.doc.NewObjectId(), 0, CClefChunk::kTreble));
      top->SetStartClefLink(AddClef(*top, d.doc.NewObjectId(), 0, CClefChunk::kTablature));
    }
    d.grid->CopyRhythmToTablature();
    // In the swap row the chord checked is on the staff that now has the treble clef, and it must
    // keep its 4 as well.
    EXPECT_EQ(below[0]->GetDurationCode(), c.taken ? 5 : 4) << c.what;
  }
}
