#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "midi/MidiChannelEvents.h"
#include "midi/MidiDurationEvent.h"
#include "midi/MidiEventOrder.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiIterator.h"
#include "midi/MidiNote.h"
#include "midi/StrictWeakOrder.h"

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

// The classes of events at one tick and sustain values never make a cycle.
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
  std::vector<const CMidiTrackEvent*> items;
  for (const auto& event : events) items.push_back(event.get());
  ExpectStrictWeakOrder(items, MidiEventGoesBefore);
  ExpectStrictWeakOrder(items, MidiEventGoesBeforeBySecondTime);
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

// An event of the list changes what orders it among the others, and the
// list learns of it: the next insert puts the whole list in order, as a
// stable sort of the list with the new event last does.
TEST(EventOrder, AnEventThatChangesItsPlaceLeavesTheNextInsertToSortTheList) {
  struct Case {
    const char* name;
    void (*change)(CMidiTrackEvent* moved);
  };
  const Case kCases[] = {
      {"tick", [](CMidiTrackEvent* moved) { moved->SetPosition(300, 300); }},
      {"status", [](CMidiTrackEvent* moved) { moved->SetStatusField(kMidiNoteOff); }},
      {"controller", [](CMidiTrackEvent* moved) { static_cast<CMidiControlEvent*>(moved)->SetController(64); }},
      {"value",
       [](CMidiTrackEvent* moved) { static_cast<CMidiControlEvent*>(moved)->SetControllerValue(64, 0); }},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    MidiModel m({{4, 4}});
    CMidiMeasure* measure = m.part->GetFirstTrack()->GetFirstMeasure();
    // At tick 100 a program change, sustains of values 10 and 64, and the
    // event that changes, a volume change; a program change at tick 200.
    measure->InsertEvent(Controller(100, 64, 10));
    CMidiTrackEvent* moved = Controller(100, 7, 50);
    measure->InsertEvent(moved);
    measure->InsertEvent(Controller(100, 64, 64));
    measure->InsertEvent(ProgramChange(100));
    measure->InsertEvent(ProgramChange(200));
    ASSERT_TRUE(std::is_sorted(measure->GetEvents().begin(), measure->GetEvents().end(), MidiEventGoesBefore));
    test.change(moved);
    CMidiTrackEvent* added = ProgramChange(150);
    std::vector<CMidiTrackEvent*> expected = measure->GetEvents();
    expected.push_back(added);
    std::stable_sort(expected.begin(), expected.end(), MidiEventGoesBefore);
    measure->InsertEvent(added);
    EXPECT_EQ(measure->GetEvents(), expected);
  }
}

// An event moved and put back in its place by the measure keeps the list in
// order for the inserts after it; one inserted twice is listed once.
TEST(EventOrder, ARepositionedEventKeepsTheListInOrderAndAnEventIsListedOnce) {
  MidiModel m({{4, 4}});
  CMidiMeasure* measure = m.part->GetFirstTrack()->GetFirstMeasure();
  std::vector<CMidiTrackEvent*> changes;
  for (int32_t tick : {0, 100, 200, 300}) {
    changes.push_back(Controller(tick, 7, 100));
    measure->InsertEvent(changes.back());
  }
  changes[0]->SetPosition(250, 250);
  measure->RepositionEvent(changes[0], nullptr);
  CMidiTrackEvent* program = ProgramChange(250);
  measure->InsertEvent(program);
  const size_t listed = measure->GetEvents().size();
  measure->InsertEvent(changes[2]);
  const std::vector<CMidiTrackEvent*>& events = measure->GetEvents();
  EXPECT_TRUE(std::is_sorted(events.begin(), events.end(), MidiEventGoesBefore));
  // At tick 250 the program change goes before the moved controller.
  EXPECT_LT(std::find(events.begin(), events.end(), program), std::find(events.begin(), events.end(), changes[0]));
  EXPECT_EQ(std::count(events.begin(), events.end(), changes[2]), 1);
  EXPECT_EQ(events.size(), listed);
}

// Events taken from the measures of several bars of one track.
class AcrossBars : public ::testing::Test {
 protected:
  CMidiTrackEvent* Put(int bar, CMidiTrackEvent* event) {
    m.part->GetFirstTrack()->GetMeasure(bar)->InsertEvent(event);
    return event;
  }

  MidiModel m{{{4, 4}, {4, 4}}};
};

TEST_F(AcrossBars, TheBarGoesFirstThenTheEventOrderAndNullEntriesLast) {
  CMidiTrackEvent* lateInFirst = Put(0, Note(400));
  CMidiTrackEvent* earlyInSecond = Put(1, Note(10));
  CMidiTrackEvent* offInSecond = Put(1, NoteOff(10));
  EXPECT_TRUE(MidiEventGoesBeforeAcrossBars(lateInFirst, earlyInSecond));
  EXPECT_FALSE(MidiEventGoesBeforeAcrossBars(earlyInSecond, lateInFirst));
  EXPECT_TRUE(MidiEventGoesBeforeAcrossBars(offInSecond, earlyInSecond));

  std::vector<const CMidiTrackEvent*> list = {nullptr, earlyInSecond, nullptr, lateInFirst, offInSecond};
  ExpectStrictWeakOrder(list, MidiEventGoesBeforeAcrossBars);
  std::stable_sort(list.begin(), list.end(), MidiEventGoesBeforeAcrossBars);
  const std::vector<const CMidiTrackEvent*> expected = {lateInFirst, offInSecond, earlyInSecond, nullptr, nullptr};
  EXPECT_EQ(list, expected);
}

TEST_F(AcrossBars, NotesByKeyThenByBar) {
  auto* high = static_cast<CMidiNote*>(Put(0, new CMidiNote(0, 64, 90, 0, -1)));
  auto* lowLater = static_cast<CMidiNote*>(Put(1, new CMidiNote(0, 60, 90, 0, -1)));
  auto* lowEarlier = static_cast<CMidiNote*>(Put(0, new CMidiNote(0, 60, 90, 300, -1)));
  std::vector<const CMidiNote*> notes = {high, lowLater, lowEarlier};
  ExpectStrictWeakOrder(notes, MidiNoteGoesBeforeByKey);
  std::stable_sort(notes.begin(), notes.end(), MidiNoteGoesBeforeByKey);
  const std::vector<const CMidiNote*> expected = {lowEarlier, lowLater, high};
  EXPECT_EQ(notes, expected);
}

TEST(MeasureOrder, InOneBarTheHigherGlobalTrackGoesFirst) {
  MidiScoreModel s(5, 4);
  auto measureOf = [&](int globalTrack, int bar) -> CMidiMeasure* {
    for (int i = 0; i < s.midiPart->GetTrackCount(); ++i) {
      CMidiTrack* track = s.midiPart->GetTrack(i);
      if (track->GetGlobalTrackNumber() == globalTrack) return track->GetMeasure(bar);
    }
    return nullptr;
  };
  CMidiMeasure* track1 = measureOf(1, 3);
  CMidiMeasure* track4 = measureOf(4, 3);
  CMidiMeasure* earlierBar = measureOf(1, 2);
  ASSERT_TRUE(track1 && track4 && earlierBar);
  EXPECT_TRUE(MidiMeasureGoesBefore(track4, track1));
  EXPECT_FALSE(MidiMeasureGoesBefore(track1, track4));
  EXPECT_TRUE(MidiMeasureGoesBefore(earlierBar, track4));
  EXPECT_FALSE(MidiMeasureGoesBefore(track4, track4));
}

// A walker that stands at a fixed time.
class FixedWalker : public IMidiIterator {
 public:
  explicit FixedWalker(int32_t time) : m_time(time) {}
  int32_t GetTimeOf(int32_t) const override { return m_time; }
  void SetPosition(int32_t, int32_t) override {}
  void SetPositionWithDirection(uint8_t, int32_t, int32_t) override {}
  bool Next() override { return false; }
  CMidiSystem* GetBar() const override { return nullptr; }
  bool IsBeforeStart() const override { return false; }
  bool IsAtEnd() const override { return false; }
  uint8_t GetDirection() const override { return kMidiWalkForward; }

 private:
  int32_t m_time;
};

TEST(IteratorOrder, TheEarlierTimeGoesFirst) {
  FixedWalker early(10);
  FixedWalker late(20);
  FixedWalker alsoLate(20);
  EXPECT_TRUE(MidiIteratorGoesBefore(&early, &late));
  EXPECT_FALSE(MidiIteratorGoesBefore(&late, &early));
  EXPECT_FALSE(MidiIteratorGoesBefore(&late, &alsoLate));
  EXPECT_FALSE(MidiIteratorGoesBefore(&alsoLate, &late));
}

}  // namespace

// A long list puts off its sorting while events come, move and go; what it
// lists then is what the same steps give one by one: an event put in goes
// after the events of its time, one moved goes before them, and one taken
// out leaves the others as they stood. Reads between the steps see the
// order of the steps so far.
TEST(EventOrder, ALongListOfFewTimesListsItsEventsAsTheStepsOneByOneWould) {
  MidiModel m({{4, 4}});
  CMidiMeasure* measure = m.part->GetFirstTrack()->GetFirstMeasure();
  // The bar's own events, and the ones the test puts in.
  std::vector<CMidiTrackEvent*> expected = measure->GetEvents();
  std::vector<CMidiTrackEvent*> made;
  const auto putIn = [&](CMidiTrackEvent* event) {
    made.push_back(event);
    expected.insert(std::upper_bound(expected.begin(), expected.end(), event, MidiEventGoesBefore), event);
    measure->InsertEvent(event);
  };
  const auto move = [&](CMidiTrackEvent* event, int32_t tick) {
    std::erase(expected, event);
    event->SetPosition(tick, tick);
    expected.insert(std::lower_bound(expected.begin(), expected.end(), event, MidiEventGoesBefore), event);
    measure->RepositionEvent(event, nullptr);
  };
  const auto takeOut = [&](CMidiTrackEvent* event) {
    std::erase(expected, event);
    std::erase(made, event);
    ASSERT_TRUE(measure->RemoveEvent(event, true));
  };
  // Volume changes of three times, in the order a file gives them, with a
  // program change and a sustain among them now and then.
  std::mt19937 random(181);
  for (int i = 0; i < 300; ++i) {
    const int32_t tick = static_cast<int32_t>(random() % 3) * 240;
    if (i % 50 == 7) {
      putIn(ProgramChange(tick));
    } else if (i % 50 == 19) {
      putIn(Controller(tick, 64, static_cast<int32_t>(random() % 128)));
    } else {
      putIn(Controller(tick, 7, static_cast<int32_t>(random() % 128)));
    }
  }
  ASSERT_EQ(measure->GetEvents(), expected);
  for (int step = 0; step < 400; ++step) {
    const size_t pick = random() % made.size();
    const size_t read = random() % expected.size();
    switch (random() % 4) {
      case 0:
        putIn(Controller(static_cast<int32_t>(random() % 3) * 240, 7, static_cast<int32_t>(random() % 128)));
        break;
      case 1:
        move(made[pick], static_cast<int32_t>(random() % 3) * 240);
        break;
      case 2:
        takeOut(made[pick]);
        break;
      default:
        // A read between the steps.
        ASSERT_EQ(measure->GetNextEvent(expected[read]), read + 1 < expected.size() ? expected[read + 1] : nullptr);
        break;
    }
  }
  EXPECT_EQ(measure->GetEvents(), expected);
  EXPECT_TRUE(std::is_sorted(expected.begin(), expected.end(), MidiEventGoesBefore));
}
