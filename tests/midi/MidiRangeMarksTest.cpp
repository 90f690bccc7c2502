/*
 * Checks which events a tick range and a channel mask mark, and which score columns a part plays.
 * The fixture puts one note for each of two channels into both bars and a tempo event into the
 * second. Marks are set through the root and read back from the events, the measure and the track.
 */
#include <gtest/gtest.h>

#include "midi/MidiChannelEvents.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiNote.h"
#include "midi/MidiTempo.h"
#include "score/model/Measure.h"
#include "score/playorder/PlayOrder.h"
#include "score/model/System.h"

namespace {

// Notes on channels 0 and 1 in both bars of a part, and a tempo event.
class RangeMarks : public ::testing::Test {
 protected:
  RangeMarks() {
    for (int channel : {0, 1}) {
      CMidiInstrument* instrument = m.doc.GetInstrumentSet().CreateInstrument();
      instrument->SetChannel(static_cast<uint8_t>(channel));
      for (int bar : {0, 1}) {
        auto* note = new CMidiNote(m.root.NewObjectId(), 60, 90, 100 + channel, 10);
        note->SetInstrument(instrument);
        m.part->GetSystem(bar)->GetFirstMeasure()->InsertEvent(note);
        notes[channel][bar] = note;
      }
    }
    tempo = new CMidiTempo(m.root.NewObjectId());
    tempo->SetPosition(200, 200);
    m.part->GetSystem(1)->GetFirstMeasure()->InsertEvent(tempo);
  }

  MidiModel m{{{4, 4}, {4, 4}}};
  CMidiNote* notes[2][2] = {};
  CMidiTempo* tempo = nullptr;
};

TEST_F(RangeMarks, ARangeMarksTheEventsInItThatPassTheChannelMask) {
  // The range covers the second bar, where the notes stand at 580 and 581 and the tempo event at
  // 680.
  m.root.MarkRange(480, 700, 1u << 0);
  EXPECT_FALSE(notes[0][0]->IsMarked());
  EXPECT_TRUE(notes[0][1]->IsMarked());
  EXPECT_FALSE(notes[1][1]->IsMarked());  // channel 1 is not in the mask
  EXPECT_TRUE(tempo->IsMarked());         // not a channel event
  EXPECT_TRUE(m.part->GetSystem(1)->GetFirstMeasure()->HasMark());
  // A measure keeps the range relative to its own start: 480 - 480 = 0.
  EXPECT_EQ(m.part->GetSystem(1)->GetFirstMeasure()->GetRangeStart(), 0);

  m.root.UnmarkAll(true);
  EXPECT_FALSE(notes[0][1]->IsMarked());
  EXPECT_FALSE(m.part->GetFirstTrack()->HasMark());
}

TEST_F(RangeMarks, AStartPastThePieceMarksEverythingInTheMask) {
  // The piece ends at 960, so a start of 5000 opens the range, stored as -1, and the ticks no
  // longer limit what is marked.
  m.root.MarkRange(5000, 6000, (1u << 0) | (1u << 1));
  EXPECT_EQ(m.root.GetRangeStart(), -1);
  for (auto& channel : notes) {
    for (CMidiNote* note : channel) EXPECT_TRUE(note->IsMarked());
  }
  EXPECT_TRUE(tempo->IsMarked());
}

TEST(PlayOrder, TheSelectedRunOfColumnsElseEveryColumnInGridOrder) {
  MidiScoreModel s(1, 4);
  std::unique_ptr<TPlayOrder> order = s.midiPart->BuildPlayOrder();
  ASSERT_NE(order, nullptr);
  ASSERT_EQ(order->GetCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(order->At(i).Column, s.grid->GetSystem(i));

  for (int column : {1, 2, 3}) s.grid->GetSystem(column)->GetMeasure(0)->SelectMeasure();
  // Columns 1 and 3 stay selected with a gap between them; the order takes the first run alone,
  // which is column 1.
  s.grid->GetSystem(2)->GetMeasure(0)->DeselectMeasure();
  order = s.midiPart->BuildPlayOrder();
  ASSERT_EQ(order->GetCount(), 1);
  EXPECT_EQ(order->At(0).ColumnIndex, 1);

  // A part with no score behind it has no columns to order and gives null.
  CMidiPart free(0);
  EXPECT_EQ(free.BuildPlayOrder(), nullptr);
}

}  // namespace
