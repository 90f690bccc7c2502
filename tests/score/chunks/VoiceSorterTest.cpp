// Choosing the order of a time column's voice slots.

#include <gtest/gtest.h>

#include <string>

#include "editing/undo/ColumnOperations.h"
#include "notation/DurationCodes.h"
#include "notation/NoteTestSupport.h"
#include "notation/TremoloVoice.h"
#include "score/chunks/VoiceSorter.h"

namespace {

constexpr int32_t kSorterOwn = CNoteChunk::kOwnStaff;
// The height is combined with the own-staff flag. A larger value is higher on the staff, and the
// three lie 0x10 apart.
constexpr int32_t kLow = kSorterOwn | 0x7ff0;
constexpr int32_t kMiddle = kSorterOwn | 0x8000;
constexpr int32_t kHigh = kSorterOwn | 0x8010;

// Place i names the old slot whose chunk moves to slot i. "2301" therefore puts the chunk of slot
// 2 first and that of slot 0 third.
std::string Text(const TVoiceOrder& order) {
  std::string out;
  for (int32_t slot : order) out += std::to_string(slot);
  return out;
}

// The ids of the chunks slot by slot, 0 for an empty one.
std::string Slots(const CVerticalEventChunk& column) {
  std::string out;
  for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
    const CDurationChunk* chunk = column.GetVoiceChunk(slot);
    out += (slot ? " " : "") + std::to_string(chunk ? chunk->GetId() : 0);
  }
  return out;
}

// A chord of a two-chord tremolo, as the tremolo span will link it.
class CTremoloChord : public CStemChunk {
 public:
  // A null first makes this the starting chord; otherwise it is the follower, with first as its
  // partner.
  CTremoloChord(uint32_t id, const CDurationChunk* first) : CStemChunk(id, kDurationQuarter, 0), m_first(first) {}
  bool HasTremolo() const override { return true; }
  bool IsTremoloStart() const override { return m_first == nullptr; }
  CDurationChunk* GetTremoloPartner() const override { return const_cast<CDurationChunk*>(m_first); }

 private:
  // Not owned, so the first chord has to outlive this one.
  const CDurationChunk* m_first;
};

struct SortDocument : ChordDocument {
  SortDocument() : ChordDocument(1) {}
  // Adds a quarter chord with a single head; permanent -1 means that no voice is fixed.
  CStemChunk* At(CVerticalEventChunk* column, int32_t slot, int32_t position, int32_t permanent = -1) {
    CStemChunk* chord = Chord(column, kDurationQuarter, {position}, slot);
    chord->SetPermanentVoice(permanent);
    return chord;
  }
  // Only computes the order and moves nothing. Column times are refreshed first because the
  // columns have just been built, and always for the first measure, so the column has to be in it.
  TVoiceOrder Order(const CVerticalEventChunk* column) {
    Measure(0, 0)->UpdateColumnTimes(false);
    TVoiceOrder order{};
    TVoiceSorter().ComputeOrder(column, order);
    return order;
  }
};

}  // namespace

TEST(VoiceSorter, OrdersOfTheRules) {
  struct Case {
    const char* name;
    void (*build)(SortDocument&, CVerticalEventChunk*& sorted);
    const char* order;
  };
  const Case cases[] = {
      {"permanent voices in their own slots",
       [](SortDocument& d, CVerticalEventChunk*& c) {
         c = d.Column(0, 0x1000);
         // The low chord stays above the high one, since a permanent voice outranks height.
         d.At(c, 0, kLow, 0);
         d.At(c, 1, kHigh, 1);
       },
       "0123"},
      {"first column: highest first, empty slots last",
       [](SortDocument& d, CVerticalEventChunk*& c) {
         c = d.Column(0, 0x1000);
         d.At(c, 0, kLow);
         d.At(c, 2, kHigh);
         d.At(c, 3, kMiddle);
       },
       "2301"},
      {"grace column that ends the staff",
       [](SortDocument& d, CVerticalEventChunk*& c) {
         d.At(d.Column(0, 0x1000), 0, kHigh);
         // The column before has no say here: the order is by height, with the empty slots 0 and 2
         // last.
         c = AddColumn(*d.Measure(0, 0), d.doc.NewObjectId(), 0x6000, true);
         d.At(c, 1, kLow);
         d.At(c, 3, kHigh);
       },
       "3102"},
      {"voices continue from the column before",
       [](SortDocument& d, CVerticalEventChunk*& c) {
         CVerticalEventChunk* before = d.Column(0, 0x1000);
         d.At(before, 0, kLow, 0);
         d.At(before, 1, kHigh, 1);
         c = d.Column(0, 0x3000);
         // By height alone this would be "0123". The low voice was in slot 0 and the high one in
         // slot 1 in the column before, so the chords swap to carry those lines on.
         d.At(c, 0, kHigh);
         d.At(c, 1, kLow);
       },
       "1023"},
      {"no valid order: the natural one",
       [](SortDocument& d, CVerticalEventChunk*& c) {
         d.Column(0, 0x1000);
         c = d.Column(0, 0x3000);
         // Two chords claim voice 3, which no permutation can satisfy.
         d.At(c, 0, kMiddle, 3);
         d.At(c, 1, kLow);
         d.At(c, 2, kHigh);
         d.At(c, 3, kMiddle, 3);
       },
       "0213"},
      {"equal costs: the first permutation",
       [](SortDocument& d, CVerticalEventChunk*& c) {
         d.Column(0, 0x1000);
         c = d.Column(0, 0x3000);
         // Voice 1 is fixed for the chord in slot 0, so the second digit has to be 0. Of the
         // permutations that allow this, "1023" comes first.
         d.At(c, 0, kMiddle, 1);
         d.At(c, 1, kLow);
       },
       "1023"},
  };
  for (const Case& c : cases) {
    // A new document for each case, so that no column of an earlier case counts as the one before.
    SortDocument d;
    CVerticalEventChunk* column = nullptr;
    c.build(d, column);
    EXPECT_EQ(Text(d.Order(column)), c.order) << c.name;
  }
}

TEST(VoiceSorter, NaturalOrderKeepsPermanentVoicesAndPutsStemUpFirst) {
  SortDocument d;
  CVerticalEventChunk* c = d.Column(0, 0x1000);
  d.At(c, 0, kLow);
  d.At(c, 1, kHigh, 1);
  CStemChunk* down = d.At(c, 2, kMiddle);
  down->SetStemLength(-1792);
  d.At(c, 3, kMiddle)->SetStemLength(1792);
  TVoiceOrder order{};
  TVoiceSorter::NaturalOrder(c, order);
  // Slot 1 keeps its permanent voice. The others fill the remaining places by height; the two
  // middle chords tie, so the one with the positive stem length, slot 3, goes before slot 2, and
  // the low chord comes last.
  EXPECT_EQ(Text(order), "3120");
}

TEST(VoiceSorter, TremoloAndTieBindTheSecondChordToTheFirstOnesVoice) {
  SortDocument d;
  CVerticalEventChunk* first = d.Column(0, 0x1000);
  CStemChunk* start = d.At(first, 2, kMiddle, 2);
  CVerticalEventChunk* second = d.Column(0, 0x3000);
  auto ownedFollower = std::make_unique<CTremoloChord>(d.doc.NewObjectId(), start);
  // The slot has to be set before AddVoice, which takes the chord over and places it by this
  // number.
  ownedFollower->SetVoice(0);
  auto* follower = second->AddVoice(std::move(ownedFollower));
  ASSERT_NE(follower, nullptr);
  follower->NewHead(d.doc.NewObjectId())->SetPosition(kMiddle, true);
  int32_t voice = -1;
  ASSERT_TRUE(TremoloBindsVoice(*follower, voice));
  EXPECT_EQ(voice, 2);
  EXPECT_FALSE(TremoloBindsVoice(*start, voice));
  // The follower from slot 0 goes to place 2, the voice of its starting chord, and the empty slots
  // fill the other places in rising order.
  EXPECT_EQ(Text(d.Order(second)), "1203");

  SortDocument e;
  CVerticalEventChunk* a = e.Column(0, 0x1000);
  CStemChunk* tiedFrom = e.At(a, 2, kLow, 2);
  CVerticalEventChunk* b = e.Column(0, 0x3000);
  e.At(b, 0, kHigh);
  CStemChunk* tiedTo = e.At(b, 1, kLow);
  TVoiceOrder natural{};
  // Taken before the tie exists, to show that the tie alone causes the change: the chord in slot 1
  // then moves to place 2 and an empty slot comes between the two chords.
  TVoiceSorter::NaturalOrder(b, natural);
  EXPECT_EQ(Text(natural), "0123");
  ASSERT_NE(tiedFrom->GetFirstHead()->TieTo(e.Transaction(), tiedTo->GetFirstHead(), false, false), nullptr);
  // The tied chord goes where the chord it comes from is.
  EXPECT_EQ(Text(e.Order(b)), "0213");
}

TEST(VoiceSorter, AppliedOrderIsOneUndoStep) {
  SortDocument d;
  CVerticalEventChunk* c = d.Column(0, 0x1000);
  CStemChunk* low = d.At(c, 0, kLow);
  CStemChunk* high = d.At(c, 2, kHigh);
  // ReorderVoices is called directly here, without the refresh that Order does.
  d.Measure(0, 0)->UpdateColumnTimes(false);
  // Building the chords may have left steps behind; the count of 1 at the end has to mean the
  // reorder alone.
  d.History().DeleteAll();
  const std::string before = Slots(*c);
  d.Transaction().Begin(0);
  EXPECT_TRUE(c->ReorderVoices(d.Transaction(), true));
  d.Transaction().End();
  EXPECT_EQ(Slots(*c), std::to_string(high->GetId()) + " " + std::to_string(low->GetId()) + " 0 0");
  EXPECT_EQ(high->GetVoice(), 0);
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(Slots(*c), before);
  // Undo has to restore the voice number held by each chord as well as the column's slots.
  EXPECT_EQ(low->GetVoice(), 0);
  ASSERT_TRUE(d.Redo());
  EXPECT_EQ(high->GetVoice(), 0);
  // Sorted already: nothing more is recorded.
  EXPECT_FALSE(c->ReorderVoices(d.Transaction(), true));
  EXPECT_EQ(d.History().GetUndoCount(), 1u);
}

TEST(VoiceSorter, ReorderStepRefusesWhatIsNotAPermutation) {
  SortDocument d;
  CVerticalEventChunk* c = d.Column(0, 0x1000);
  d.At(c, 0, kLow);
  d.At(c, 1, kHigh);
  const std::string before = Slots(*c);
  // The first order names slot 1 twice and slot 0 never, which would lose a chord; the second
  // names slot 4, beyond the last slot 3. A refused step has to leave the column as it was.
  EXPECT_FALSE(d.Transaction().Execute(std::make_unique<COpVeReorderVoices>(c, COpVeReorderVoices::TOrder{1, 1, 2, 3})));
  EXPECT_FALSE(d.Transaction().Execute(std::make_unique<COpVeReorderVoices>(c, COpVeReorderVoices::TOrder{0, 1, 2, 4})));
  EXPECT_EQ(Slots(*c), before);
}
