#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "midi/MidiChannelEvents.h"
#include "midi/MidiDurationEvent.h"
#include "midi/MidiEventOrder.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiNote.h"

namespace {

CMidiTrackEvent* Note(int32_t tick) { return new CMidiNote(0, 60, 90, tick, -1); }
CMidiTrackEvent* NoteOff(int32_t tick) {
  auto* off = new CMidiDurationEndEvent(0, nullptr, kMidiNoteOff);
  off->SetPosition(tick, tick);
  return off;
}
CMidiTrackEvent* Controller(int32_t tick, int32_t controller, int32_t value) {
  auto* event = new CMidiControlEvent(0);
  event->SetControllerValue(controller, value);
  event->SetPosition(tick, tick);
  return event;
}
CMidiTrackEvent* ProgramChange(int32_t tick) {
  auto* event = new CMidiProgramChange(0);
  event->SetPosition(tick, tick);
  return event;
}
CMidiTrackEvent* EndOfTrack(int32_t tick) {
  auto* event = new CMidiMetaEOT(0);
  event->SetPosition(tick, tick);
  return event;
}

// The measure's events as the positions they had in the insertion order.
std::vector<int> OrderOf(const CMidiMeasure& measure, const std::vector<CMidiTrackEvent*>& inserted) {
  std::vector<int> order;
  for (const CMidiTrackEvent* event : measure.GetEvents()) {
    for (size_t i = 0; i < inserted.size(); ++i) {
      if (inserted[i] == event) order.push_back(static_cast<int>(i));
    }
  }
  return order;
}

struct OrderCase {
  std::string name;
  std::vector<CMidiTrackEvent* (*)()> make;
  std::vector<int> expected;
};

class EventOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(EventOrder, EventsAtOneTickTakeTheirPlaceWhateverTheInsertionOrder) {
  MidiModel m({{4, 4}});
  CMidiMeasure* measure = m.part->GetFirstTrack()->GetFirstMeasure();
  std::vector<CMidiTrackEvent*> inserted;
  for (auto make : GetParam().make) {
    inserted.push_back(make());
    measure->InsertEvent(inserted.back());
  }
  EXPECT_EQ(OrderOf(*measure, inserted), GetParam().expected);
  // Sorting again, by either time, keeps every result.
  measure->SortEvents();
  measure->SortEventsByPlayTime();
  measure->SortEvents();
  EXPECT_EQ(OrderOf(*measure, inserted), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EventOrder,
    ::testing::Values(
        OrderCase{"OffAfterOn", {[] { return Note(10); }, [] { return NoteOff(10); }}, {1, 0}},
        OrderCase{"OffBeforeOn", {[] { return NoteOff(10); }, [] { return Note(10); }}, {0, 1}},
        OrderCase{"ProgramBeforeController",
                  {[] { return Controller(5, 7, 100); }, [] { return ProgramChange(5); }},
                  {1, 0}},
        OrderCase{"SustainByValue",
                  {[] { return Controller(5, 64, 127); }, [] { return Controller(5, 64, 0); }},
                  {1, 0}},
        OrderCase{"EndOfTrackLast",
                  {[] { return EndOfTrack(5); }, [] { return Note(5); }, [] { return NoteOff(5); }},
                  {2, 1, 0}},
        OrderCase{"OthersKeepInsertionOrder",
                  {[] { return Note(5); }, [] { return Controller(5, 7, 1); }, [] { return Note(5); },
                   [] { return Controller(5, 10, 0); }},
                  {0, 1, 2, 3}},
        OrderCase{"EarlierTickFirst", {[] { return NoteOff(9); }, [] { return ProgramChange(3); }}, {1, 0}}),
    [](const auto& info) { return info.param.name; });

// Sorting needs a strict weak order; the classes of events at one tick and
// sustain values must never make a cycle.
TEST(EventOrder, IsAStrictWeakOrderOverEveryKindOfEventAtOneTick) {
  std::vector<std::unique_ptr<CMidiTrackEvent>> events;
  events.emplace_back(Note(0));
  events.emplace_back(NoteOff(0));
  events.emplace_back(NoteOff(0));
  events.emplace_back(ProgramChange(0));
  events.emplace_back(ProgramChange(0));
  events.emplace_back(Controller(0, 64, 0));
  events.emplace_back(Controller(0, 64, 127));
  events.emplace_back(Controller(0, 64, 64));
  events.emplace_back(Controller(0, 7, 10));
  events.emplace_back(Controller(0, 7, 120));
  events.emplace_back(EndOfTrack(0));
  events.emplace_back(EndOfTrack(0));
  for (auto order : {MidiEventGoesBefore, MidiEventGoesBeforeBySecondTime}) {
    for (const auto& a : events) {
      EXPECT_FALSE(order(a.get(), a.get()));
      for (const auto& b : events) {
        if (order(a.get(), b.get())) {
          EXPECT_FALSE(order(b.get(), a.get()));
        }
        for (const auto& c : events) {
          if (order(a.get(), b.get()) && order(b.get(), c.get())) {
            EXPECT_TRUE(order(a.get(), c.get()));
          }
          const bool ab = !order(a.get(), b.get()) && !order(b.get(), a.get());
          const bool bc = !order(b.get(), c.get()) && !order(c.get(), b.get());
          const bool ac = !order(a.get(), c.get()) && !order(c.get(), a.get());
          if (ab && bc) {
            EXPECT_TRUE(ac);
          }
        }
      }
    }
  }
}

TEST(EventOrder, ThePlayTickOrderLeavesSustainValuesInInsertionOrder) {
  std::unique_ptr<CMidiTrackEvent> high(Controller(0, 64, 127));
  std::unique_ptr<CMidiTrackEvent> low(Controller(0, 64, 0));
  EXPECT_TRUE(MidiEventGoesBefore(low.get(), high.get()));
  EXPECT_FALSE(MidiEventGoesBeforeBySecondTime(low.get(), high.get()));
  EXPECT_FALSE(MidiEventGoesBeforeBySecondTime(high.get(), low.get()));
  high->SetPlayTime(-1);
  EXPECT_TRUE(MidiEventGoesBeforeBySecondTime(high.get(), low.get()));
}

}  // namespace
