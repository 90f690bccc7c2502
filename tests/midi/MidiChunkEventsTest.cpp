// The events the builder makes of the MIDI event chunks with one event each:
// where they sit, what they take from the chunk, and how they follow it.

#include <gtest/gtest.h>

#include "midi/MidiBuilder.h"
#include "midi/MidiChannelEvents.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiSysExEvents.h"
#include "notation/MetaEvChunk.h"
#include "notation/MidiEventChunks.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/System.h"

namespace {

constexpr int32_t kQuarter = 43008;

struct ChunkEvents : ::testing::Test {
  CMeasure* Measure(int bar) { return s.grid->GetSystem(bar)->GetMeasure(0); }
  template <class Event>
  Event* EventOf(const CMidiChunk* chunk) {
    return chunk ? dynamic_cast<Event*>(chunk->GetMidiObject()) : nullptr;
  }
  uint32_t NewId() { return s.doc.NewObjectId(); }

  MidiScoreModel s{1, 2};
};

}  // namespace

TEST_F(ChunkEvents, EachKindGetsOneEventAtItsTimeWithItsValuesAndVoice) {
  CStaff* staff = s.grid->GetStaff(0);
  staff->SetSlotInstrument(s.midi->CreateInstrument(), 1);
  CMeasure* m = Measure(0);
  CChanPressureChunk* pressure = InsertChanPressureChunk(nullptr, m, NewId(), kQuarter, 1, 90);
  CKeyPressureChunk* key = InsertKeyPressureChunk(nullptr, m, NewId(), 2 * kQuarter, -1, 40, 300);
  CPitchBendChunk* bend = InsertPitchBendChunk(nullptr, m, NewId(), 0, 1, -2000);
  CProgramChangeChunk* program = InsertProgramChangeChunk(nullptr, m, NewId(), kQuarter, 1, 19);
  ASSERT_TRUE(pressure && key && bend && program);

  auto* pressureEvent = EventOf<CMidiChannelPressure>(pressure);
  ASSERT_NE(pressureEvent, nullptr);
  EXPECT_EQ(pressureEvent->GetStatusField(), kMidiChannelPressure);
  EXPECT_EQ(pressureEvent->GetMeasure(), m->GetMidiMeasure());
  EXPECT_EQ(pressureEvent->GetTick(), 120);
  EXPECT_EQ(pressureEvent->GetPressure(), 90);
  EXPECT_EQ(pressureEvent->GetInstrument(), staff->GetSlotInstrument(1));
  EXPECT_EQ(pressureEvent->GetScoreObject(), pressure);

  auto* keyEvent = EventOf<CMidiKeyPressure>(key);
  ASSERT_NE(keyEvent, nullptr);
  EXPECT_EQ(keyEvent->GetTick(), 240);
  EXPECT_EQ(keyEvent->GetPressure(), 40);
  EXPECT_EQ(keyEvent->GetKey(), 127);

  auto* bendEvent = EventOf<CMidiPitchBend>(bend);
  ASSERT_NE(bendEvent, nullptr);
  EXPECT_EQ(bendEvent->GetBend(), -2000);
  auto* programEvent = EventOf<CMidiProgramChange>(program);
  ASSERT_NE(programEvent, nullptr);
  EXPECT_EQ(programEvent->GetProgram(), 19);
  EXPECT_EQ(programEvent->GetTick(), 120);
}

TEST_F(ChunkEvents, TheEventFollowsTheChunksChangesAndLeavesWithIt) {
  CMeasure* m = Measure(0);
  CChanPressureChunk* pressure = InsertChanPressureChunk(nullptr, m, NewId(), 0, -1, 10);
  auto* event = EventOf<CMidiChannelPressure>(pressure);
  ASSERT_NE(event, nullptr);
  TMidiChunkData changed = pressure->GetData();
  changed.time = 3 * kQuarter;
  changed.value2 = 77;
  pressure->ChangeData(nullptr, changed);
  EXPECT_EQ(EventOf<CMidiChannelPressure>(pressure), event);
  EXPECT_EQ(event->GetTick(), 360);
  EXPECT_EQ(event->GetPressure(), 77);
  CMidiMeasure* twin = m->GetMidiMeasure();
  const size_t count = twin->GetEvents().size();
  EXPECT_TRUE(pressure->Delete(nullptr, 0));
  EXPECT_EQ(twin->GetEvents().size(), count - 1);
}

TEST_F(ChunkEvents, SystemChunksMakeExclusiveOrCommonEventsWithTheirBytes) {
  CMeasure* m = Measure(1);
  CSysExEvChunk* exclusive = InsertSysExChunk(nullptr, m, NewId(), 240, 0, {0x43, 0x10, 0xf7});
  CSysExEvChunk* common = InsertSysExChunk(nullptr, m, NewId(), 247, kQuarter, {0x01});
  ASSERT_TRUE(exclusive && common);
  auto* first = EventOf<CMidiSysExEvent>(exclusive);
  auto* second = EventOf<CMidiSysExEvent>(common);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->GetStatusField(), kMidiSysEx);
  EXPECT_EQ(first->GetDataBytes(), (std::vector<uint8_t>{0x43, 0x10, 0xf7}));
  EXPECT_EQ(second->GetStatusField(), kMidiSysCommon);
  EXPECT_EQ(second->GetScoreObject(), common);
  EXPECT_EQ(second->GetTick(), 120);
  exclusive->ChangeBytes(nullptr, {0x7e, 0xf7});
  EXPECT_EQ(EventOf<CMidiSysExEvent>(exclusive), first);
  EXPECT_EQ(first->GetDataBytes(), (std::vector<uint8_t>{0x7e, 0xf7}));
}

TEST_F(ChunkEvents, AProgramChangeThatFollowsItsInstrumentIsNotRefreshed) {
  CProgramChangeChunk* program = InsertProgramChangeChunk(nullptr, Measure(0), NewId(), 0, -1, 5);
  auto* event = EventOf<CMidiProgramChange>(program);
  ASSERT_NE(event, nullptr);
  event->SetFollowsInstrument(true);
  const int before = event->GetProgram();
  program->ChangeProgram(nullptr, 60);
  EXPECT_EQ(event->GetProgram(), before);
  event->SetFollowsInstrument(false);
  EXPECT_EQ(RefreshFromScore(event), event);
  EXPECT_EQ(event->GetProgram(), 60);
}
