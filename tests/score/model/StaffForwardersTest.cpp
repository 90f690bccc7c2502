// Part-wide commands that the grid passes to every staff, and the staff to
// its measures and chunks.

#include <gtest/gtest.h>

#include <functional>

#include "editing/undo/DirectTransaction.h"
#include "notation/DurationCodes.h"
#include "notation/NoteTestSupport.h"
#include "score/chunks/MeasureSimplePosChunk.h"
#include "score/model/StaffVisits.h"

namespace {

// A tempo mark that leaves its measure when deleted.
class TestTempoMark : public CMeasureChunk {
 public:
  explicit TestTempoMark(uint32_t id) : CMeasureChunk(id, tags::kTempoMark) {}
  void CreateDisplayItems(TDisplayItemPool&, int32_t, int32_t, std::vector<int32_t>&) override {}
  // The mark must already be in a measure, since it removes itself through GetMeasure. The
  // transaction is not used, so the mark records nothing of its removal.
  bool Delete(CEditTransaction&, int32_t) override { return GetMeasure()->RemoveChunk(this, true, nullptr); }
};

// A symbol with a vertical position of its own.
class TestPlacedMark : public CMeasureSimplePosChunk {
 public:
  // The code handed on here is the value that the alignment test reads back with GetPitchPosition.
  TestPlacedMark(uint32_t id, int32_t code) : CMeasureSimplePosChunk(id, tags::kTempoMark, code) {}
  void CreateDisplayItems(TDisplayItemPool&, int32_t, int32_t, std::vector<int32_t>&) override {}
};

struct ForwardDocument : ChordDocument {
  // Bar 0 holds a chord of two heads in voice 0 and a rest in voice 1; bar 1 holds a chord of one
  // head in voice 0. The head 0x8004 is in both chords, which lets a visit filtered by pitch find
  // two of the three heads. The history is cleared last so that undo starts from this state.
  ForwardDocument() : ChordDocument(2) {
    CVerticalEventChunk* a = Column(0, 0x1000);
    low = Chord(a, kDurationEighth, {CNoteChunk::kOwnStaff | 0x8000, CNoteChunk::kOwnStaff | 0x8004}, 0);
    rest = AddRest(*a, doc.NewObjectId(), 1);
    CVerticalEventChunk* b = Column(1, 0x1000);
    high = Chord(b, kDurationEighth, {CNoteChunk::kOwnStaff | 0x8004}, 0);
    History().DeleteAll();
  }
  CStaff* Staff() const { return grid->GetStaff(0); }
  // Begin and End enclose the change, so whatever it records becomes one step that a single Undo
  // takes back.
  void Step(const std::function<void(CEditTransaction&)>& change) {
    Transaction().Begin(0);
    change(Transaction());
    Transaction().End();
  }
  CStemChunk* low = nullptr;
  CRestChunk* rest = nullptr;
  CStemChunk* high = nullptr;
};

}  // namespace

TEST(StaffForwarders, HiddenTempoMarksGo) {
  ForwardDocument d;
  // The two marks lie in different bars and differ only in the hidden flag, so the command has to
  // go through all measures and still spare the visible one.
  auto* shown = new TestTempoMark(d.doc.NewObjectId());
  auto* hidden = new TestTempoMark(d.doc.NewObjectId());
  hidden->SetHidden(true);
  d.Measure(0, 0)->AddChunk(shown);
  d.Measure(0, 1)->AddChunk(hidden);
  EXPECT_TRUE(d.grid->ResetTempoControllers(d.Transaction()));
  EXPECT_EQ(d.Measure(0, 1)->FindFirstChunk(tags::kTempoMark), nullptr);
  EXPECT_EQ(d.Measure(0, 0)->FindFirstChunk(tags::kTempoMark), shown);
  // The result tells whether anything was deleted. The only hidden mark is gone by now, so a
  // second pass reports false.
  EXPECT_FALSE(d.Staff()->DeleteHiddenTempoMarks(d.Transaction()));
}

TEST(StaffForwarders, SelectedChordsToggleTheirHalfBeam) {
  ForwardDocument d;
  d.high->Select();
  // The rest is selected too, to show that the command copes with a selected chunk that is no
  // chord.
  d.rest->Select();
  const int32_t before = d.high->GetParam(CStemChunk::kParamHalfBeamDirection);
  d.Step([&](CEditTransaction& t) { d.grid->ToggleSelectedChordParam5(t); });
  // The parameter flips between zero and one: a nonzero value becomes 0 and 0 becomes 1. The
  // unselected chord in the other bar keeps its value.
  EXPECT_EQ(d.high->GetParam(CStemChunk::kParamHalfBeamDirection), before ? 0 : 1);
  EXPECT_EQ(d.low->GetParam(CStemChunk::kParamHalfBeamDirection), before);
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(d.high->GetParam(CStemChunk::kParamHalfBeamDirection), before);
}

TEST(StaffForwarders, VisitsReachWhatTheyName) {
  ForwardDocument d;
  d.low->Select();
  d.rest->Select();
  int32_t voices = 0;
  d.Staff()->ApplyToSelectedVoices([&voices](CDurationChunk&) { ++voices; });
  // The chord counts once despite its two heads, and the rest counts once: 1 + 1 = 2.
  EXPECT_EQ(voices, 2);
  int32_t selectedNotes = 0;
  d.Staff()->SetSelectedStemParam([&selectedNotes](CNoteChunk&) { ++selectedNotes; });
  // This visit goes to heads, so the selected chord gives two and the selected rest none.
  EXPECT_EQ(selectedNotes, 2);
  int32_t all = 0;
  // The last argument filters by MIDI pitch and -1 lets every head through, 2 + 1 = 3, whether or
  // not its chord is selected. With the pitch of the upper chord's head, one head in each chord
  // matches, which gives 2.
  d.Staff()->ApplyToChordNotes([&all](CNoteChunk&) { ++all; }, -1);
  EXPECT_EQ(all, 3);
  const int32_t pitch = d.high->GetHeads().front()->GetMidiPitch(false);
  int32_t matching = 0;
  d.Staff()->ApplyToChordNotes([&matching](CNoteChunk&) { ++matching; }, pitch);
  EXPECT_EQ(matching, 2);
  int32_t columns = 0;
  d.Staff()->ApplyToTagged([&columns](CMeasureChunk&) { ++columns; }, tags::kVertical, false);
  EXPECT_EQ(columns, 2);
  int32_t inRange = 0;
  // The range includes its first measure, and a null end leaves it open to the end of the staff.
  // Starting at the second of two bars it therefore visits one.
  d.Staff()->ApplyToRange([&inRange](CMeasure&) { ++inRange; }, d.Measure(0, 1), nullptr);
  EXPECT_EQ(inRange, 1);
}

TEST(StaffForwarders, GridReportsUsedVoicesAndFlipsStems) {
  ForwardDocument d;
  // Rows stand for staves and columns for voices. The array is not initialised here, so the zeros
  // expected in row 1 show that GetUsedVoices also writes a row that has no staff with music.
  std::array<std::array<int32_t, 4>, 100> used;
  d.grid->GetUsedVoices(used);
  EXPECT_EQ(used[0], (std::array<int32_t, 4>{1, 1, 0, 0}));
  EXPECT_EQ(used[1], (std::array<int32_t, 4>{0, 0, 0, 0}));
  // With nothing selected there is nothing to flip and the call reports false.
  EXPECT_FALSE(d.grid->FlipSelectedStems(d.Transaction()));
  d.high->Select();
  const bool down = d.high->IsStemDown();
  d.Step([&](CEditTransaction& t) { EXPECT_TRUE(d.grid->FlipSelectedStems(t)); });
  EXPECT_NE(d.high->IsStemDown(), down);
}

TEST(StaffForwarders, PermanentVoicesOfTheSelectionAreCleared) {
  ForwardDocument d;
  d.low->SetPermanentVoice(2);
  d.high->SetPermanentVoice(3);
  d.low->Select();
  d.Step([&](CEditTransaction& t) { d.grid->SetDefaultVoices(t); });
  // A cleared permanent voice reads as -1. The unselected chord keeps its 3.
  EXPECT_EQ(d.low->GetPermanentVoice(), -1);
  EXPECT_EQ(d.high->GetPermanentVoice(), 3);
}

TEST(StaffForwarders, GridDeletesTheVoicesItDoesNotKeep) {
  ForwardDocument d;
  std::array<std::array<int32_t, 4>, 100> keep;
  for (auto& row : keep) row.fill(1);
  // Everything is marked to be kept except voice 1 of staff 0, which holds just the rest, so after
  // the deletion only voice 0 is reported as used.
  keep[0][1] = 0;
  d.Step([&](CEditTransaction& t) { d.grid->DeleteVoices(t, keep); });
  std::array<std::array<int32_t, 4>, 100> used;
  d.grid->GetUsedVoices(used);
  EXPECT_EQ(used[0], (std::array<int32_t, 4>{1, 0, 0, 0}));
  ASSERT_TRUE(d.Undo());
  d.grid->GetUsedVoices(used);
  EXPECT_EQ(used[0], (std::array<int32_t, 4>{1, 1, 0, 0}));
}

TEST(StaffForwarders, TemplatesAreRemappedByTheTable) {
  ForwardDocument d;
  ASSERT_EQ(d.Staff()->GetInstrumentIndex(), 0);
  // The staff's template index looks up its replacement in the table: index 0 finds entry 0, which
  // is 4. The next table has only entries 0 and 1, so index 4 lies outside it.
  d.Step([&](CEditTransaction& t) { d.grid->RemapStaffTemplates(t, {4}); });
  EXPECT_EQ(d.Staff()->GetInstrumentIndex(), 4);
  // An index beyond the table stays.
  d.Step([&](CEditTransaction& t) { d.grid->RemapStaffTemplates(t, {1, 2}); });
  EXPECT_EQ(d.Staff()->GetInstrumentIndex(), 4);
  // That changed nothing, so one undo step brings the first template back.
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(d.Staff()->GetInstrumentIndex(), 0);
}

TEST(StaffForwarders, SymbolsOfATagAcrossTheStavesAlignToTheLowestOne) {
  MeasureDocument d(2, 2);
  // A mark is placed at the same position in the given staff and column. The two marks end up in
  // different staves and different columns, so aligning them has to reach across both.
  auto add = [&d](int32_t staff, int32_t column, int32_t code) {
    auto* mark = new TestPlacedMark(d.doc.NewObjectId(), code);
    mark->SetPosition(0x1000);
    EXPECT_TRUE(d.Measure(staff, column)->AddChunk(mark));
    return mark;
  };
  CMeasureSimplePosChunk* high = add(0, 0, 0x8800030);
  CMeasureSimplePosChunk* low = add(1, 1, 0x8800010);
  EXPECT_EQ(d.grid->GetStaff(0)->GetMinOverMeasures(tags::kTempoMark, false), 0x8800030);
  // With the last argument true neither mark is taken into account: the staff answers kAbsent, and
  // AlignSymbols below returns false and moves nothing. A tag that no mark carries has the same
  // outcome.
  EXPECT_EQ(d.grid->GetStaff(0)->GetMinOverMeasures(tags::kTempoMark, true), CStaff::kAbsent);
  EXPECT_FALSE(d.grid->AlignSymbols(DirectTransaction(), tags::kDynamics, false));
  EXPECT_FALSE(d.grid->AlignSymbols(DirectTransaction(), tags::kTempoMark, true));
  EXPECT_EQ(high->GetPitchPosition(), 0x8800030);
  EXPECT_TRUE(d.grid->AlignSymbols(DirectTransaction(), tags::kTempoMark, false));
  // The smaller of 0x8800030 and 0x8800010 wins, so the upper staff's mark comes down and the
  // lower one stays where it was.
  EXPECT_EQ(high->GetPitchPosition(), 0x8800010);
  EXPECT_EQ(low->GetPitchPosition(), 0x8800010);
}
