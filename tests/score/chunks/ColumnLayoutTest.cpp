// Horizontal layout of a time column's voices and accidentals.

#include <gtest/gtest.h>

#include "notation/DurationCodes.h"
#include "notation/NoteAccidentals.h"
#include "notation/NoteTestSupport.h"
#include "notation/RestChunk.h"

namespace {

constexpr int32_t kOwn = CNoteChunk::kOwnStaff;
constexpr int32_t kLine = kOwn | 0x8000;

}  // namespace

TEST(ColumnLayout, ALoneRestStaysAtTheColumn) {
  ChordDocument d;
  CVerticalEventChunk* column = d.Column(0);
  CRestChunk* rest = AddRest(*column, d.doc.NewObjectId(), 2, kDurationQuarter);
  rest->SetPosition(kLine + 4);
  rest->SetHorizontalShift(7);
  column->LayoutVoices();
  EXPECT_EQ(rest->GetHorizontalShift(), 0);
}

TEST(ColumnLayout, ASecondApartInTwoVoicesPushesTheLaterVoiceRight) {
  ChordDocument d;
  CVerticalEventChunk* column = d.Column(0);
  CStemChunk* upper = d.Chord(column, kDurationQuarter, {kLine + 1}, 0);
  CStemChunk* lower = d.Chord(column, kDurationQuarter, {kLine}, 1);
  lower->SetStemLength(-CStemChunk::kDefaultStemLength);
  lower->HeadsChanged();
  column->LayoutVoices();
  EXPECT_EQ(upper->GetHorizontalShift(), 0);
  EXPECT_EQ(lower->GetHorizontalShift(), 4);

  // A third apart there is room: both stay.
  ChordDocument apart;
  CVerticalEventChunk* c = apart.Column(0);
  CStemChunk* high = apart.Chord(c, kDurationQuarter, {kLine + 3}, 0);
  CStemChunk* low = apart.Chord(c, kDurationQuarter, {kLine}, 1);
  low->SetStemLength(-CStemChunk::kDefaultStemLength);
  low->HeadsChanged();
  c->LayoutVoices();
  EXPECT_EQ(high->GetHorizontalShift(), 0);
  EXPECT_EQ(low->GetHorizontalShift(), 0);
}

TEST(ColumnLayout, AdjacentAccidentalsStackLeftwards) {
  struct Case {
    int32_t accidental;
    // Accidental x of the bottom, middle and top head.
    int32_t bottom, middle, top;
  };
  // Double sharps are low enough for the outer two to share the first pass;
  // sharps need a pass each, from the top down.
  for (const Case& c : {Case{kAccidentalCodeDoubleSharp, -1, -5, -1}, Case{kAccidentalCodeSharp, -5, -9, -1}}) {
    ChordDocument d;
    CVerticalEventChunk* column = d.Column(0);
    CStemChunk* chord = d.Chord(column, kDurationQuarter, {kLine, kLine + 1, kLine + 2}, 0);
    for (CNoteChunk* head : chord->GetHeads()) head->SetAccidental(c.accidental);
    column->LayoutVoices();
    EXPECT_EQ(chord->HeadAt(0)->GetAccidentalOffset(), c.bottom) << c.accidental;
    EXPECT_EQ(chord->HeadAt(1)->GetAccidentalOffset(), c.middle) << c.accidental;
    EXPECT_EQ(chord->HeadAt(2)->GetAccidentalOffset(), c.top) << c.accidental;
  }
}
