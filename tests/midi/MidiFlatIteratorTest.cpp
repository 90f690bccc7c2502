/*
 * Checks the iterator that merges the events of several tracks and parts into one walk ordered by
 * play time, forward or backward. Place puts recognisable pitch bends into the bars, Walk turns
 * what the iterator yields into a list of steps, and the tests compare that list with one built by
 * hand. Where the play order leaves the sequence of bars, the walk also yields a jump marker, a
 * position without an event. The tests also move the iterator, turn it round and change its tracks
 * and events in mid-walk, so they depend on where exactly Walk leaves it standing.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <utility>
#include <vector>

#include "editing/undo/DirectTransaction.h"
#include "midi/MidiChannelEvents.h"
#include "midi/MidiFlatIterator.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiTrackIterator.h"
#include "notation/BarlineChunk.h"
#include "score/model/System.h"
#include "score/playorder/PlayOrder.h"

namespace {

// One yielded position: the event (null for a jump marker), its measure and
// its play time.
struct Step {
  // Null marks a jump marker; its measure then comes from the iterator's position, as there is no
  // event to ask.
  CMidiTrackEvent* event = nullptr;
  CMidiMeasure* measure = nullptr;
  int32_t time = 0;
  bool operator==(const Step&) const = default;
};

// The second time is set one tick later than the first. The expected steps are built from the
// first, so a walk that used the second would be one tick off.
CMidiPitchBend* Place(CMidi& root, CMidiTrack* track, CMidiSystem* bar, int32_t tick) {
  auto* event = new CMidiPitchBend(root.NewObjectId());
  event->SetPosition(tick, tick + 1);
  bar->GetTrackMeasure(track)->InsertEvent(event);
  return event;
}

// The test's own events and every jump marker, up to count steps.
std::vector<Step> Walk(CMidiFlatIterator& walk, size_t count = SIZE_MAX) {
  // Bars also hold events of their own, and these are passed over without being counted. The count
  // is tested before Next is called, so the iterator stays on the last step returned; tests that
  // turn round or change tracks afterwards rely on that.
  std::vector<Step> steps;
  while (steps.size() < count && walk.Next()) {
    const TMidiEventPos& pos = walk.GetPos();
    if (pos.event && !dynamic_cast<CMidiPitchBend*>(pos.event)) continue;
    steps.push_back({pos.event, pos.IsJumpMarker() ? pos.measure : pos.event->GetMeasure(), walk.GetTime()});
  }
  return steps;
}

// Drops the jump markers, for comparisons between directions: a marker names another bar when it
// is crossed backward.
std::vector<Step> EventsOnly(std::vector<Step> steps) {
  std::erase_if(steps, [](const Step& step) { return !step.event; });
  return steps;
}

TEST(MidiFlatIterator, AModelWithoutTracksEndsAtOnce) {
  CMidiTestDocument doc;
  CMidi root;
  root.SetDocument(&doc);
  CMidiFlatIterator walk(kMidiWalkForward, &root, true);
  EXPECT_TRUE(walk.IsAtEnd());
  EXPECT_FALSE(walk.IsBeforeStart());
  EXPECT_EQ(walk.GetBar(), nullptr);
  EXPECT_FALSE(walk.Next());
  EXPECT_TRUE(walk.IsAtEnd());
  // With nothing left to yield, the time is the extreme value of the direction: the largest
  // forward, the smallest backward. An exhausted iterator thus compares as later than those that
  // still have events.
  EXPECT_EQ(walk.GetTime(), INT32_MAX);
  walk.SetDirection(kMidiWalkBackward);
  EXPECT_EQ(walk.GetTime(), INT32_MIN);
}

TEST(MidiFlatIterator, MergesTracksByTimeTheLowerTrackFirstAndPassesEmptyBars) {
  MidiModel m{{{4, 4}, {4, 4}, {4, 4}, {4, 4}}};
  CMidiTrack* second = InsertMidiTrack(DirectTransaction(), m.part, 1, "");
  ASSERT_NE(second, nullptr);
  CMidiTrack* first = m.part->GetFirstTrack();
  const int32_t bar = m.part->GetSystem(1)->GetStartTick();
  // Inserts an event and at once gives the step the walk should yield for it, with the model time
  // as play time.
  const auto at = [&](CMidiTrack* track, int index, int32_t tick) {
    CMidiPitchBend* event = Place(m.root, track, track->GetPart()->GetSystem(index), tick);
    return Step{event, event->GetMeasure(), event->GetAbsoluteTick()};
  };
  // Bar 2 is empty on both tracks.
  const std::vector<Step> expected = {at(second, 0, 0), at(first, 0, 100), at(second, 0, 100), at(first, 1, 5),
                                      at(second, 1, 400), at(second, 3, 0)};
  CMidiFlatIterator walk(kMidiWalkForward, m.part, nullptr, false);
  EXPECT_TRUE(walk.IsBeforeStart());
  EXPECT_EQ(Walk(walk), expected);
  EXPECT_TRUE(walk.IsAtEnd());
  EXPECT_EQ(walk.GetTime(), INT32_MAX);
  EXPECT_FALSE(walk.Next());
  // Confirms that the empty bar 2 still takes up its time: the last event is three bar lengths
  // from the start.
  EXPECT_EQ(expected.back().time, 3 * bar);

  // Without a play order, play time is model time, also across parts.
  CMidiPart* other = m.root.CreatePart(1);
  // The new events fall at tick 50 of bar 0 and at the start of bar 1, times that no other event
  // has, so the result does not depend on how parts are ordered at equal times.
  AppendBars(*other, {{4, 4}, {4, 4}});
  const Step between = at(other->GetFirstTrack(), 0, 50);
  CMidiFlatIterator whole(kMidiWalkForward, &m.root, true);
  std::vector<Step> merged = expected;
  merged.insert(merged.begin() + 1, between);
  merged.insert(merged.begin() + 1, at(other->GetFirstTrack(), 1, 0));
  // The sort has to be stable because the two events at tick 100 must keep their track order.
  std::stable_sort(merged.begin(), merged.end(), [](const Step& a, const Step& b) { return a.time < b.time; });
  EXPECT_EQ(Walk(whole), merged);
}

// A part of four columns whose columns 1 and 2 are repeated (play order
// 0 1 2 1 2 3), with two tracks that hold an event at the start of each bar.
struct RepeatedPiece {
  // The repeat opens at the left barline of column 1 and closes at the left barline of column 3,
  // so columns 1 and 2 are played twice. The track called upper has the lower index and therefore
  // comes first where both have an event at the same time.
  RepeatedPiece() : s(1, 4) {
    s.grid->GetSystem(1)->GetLeftBarline()->SetParam(kBarlineKind, kBarlineRepeatStart);
    s.grid->GetSystem(3)->GetLeftBarline()->SetParam(kBarlineKind, kBarlineRepeatEnd);
    upper = s.midiPart->GetFirstTrack();
    lower = InsertMidiTrack(DirectTransaction(), s.midiPart, s.midiPart->GetTrackCount(), "");
    for (int i = 0; i < 4; ++i) {
      bars.push_back(s.midiPart->GetSystem(i));
      upperEvents.push_back(Place(*s.midi, upper, bars.back(), 0));
      lowerEvents.push_back(Place(*s.midi, lower, bars.back(), 0));
    }
    length = bars[0]->GetLengthTicks();
  }
  // Builds a fresh play order at each call and hands it to the caller.
  std::unique_ptr<TPlayOrder> Order() const {
    auto order = std::make_unique<TPlayOrder>();
    s.part->BuildPlayOrder(*order);
    return order;
  }
  // The forward walk: each entry's two events, the lower track first, and a
  // marker before the jump back to bar 1.
  std::vector<Step> Expected() const {
    std::vector<Step> steps;
    const int played[] = {0, 1, 2, 1, 2, 3};
    for (int entry = 0; entry < 6; ++entry) {
      const int bar = played[entry];
      // Bars are taken to be equally long, so the play time of an entry is its index times the
      // length, whichever bar it plays.
      const int32_t time = entry * length;
      // The marker is step 6, after two events for each of entries 0 to 2. It carries the time at
      // which entry 3 starts and the upper track's measure of the bar jumped to. With it the list
      // has 13 steps.
      if (entry == 3) steps.push_back({nullptr, bars[1]->GetTrackMeasure(upper), time});
      steps.push_back({upperEvents[bar], upperEvents[bar]->GetMeasure(), time});
      steps.push_back({lowerEvents[bar], lowerEvents[bar]->GetMeasure(), time});
    }
    return steps;
  }

  MidiScoreModel s;
  CMidiTrack* upper = nullptr;
  CMidiTrack* lower = nullptr;
  std::vector<CMidiSystem*> bars;
  std::vector<CMidiTrackEvent*> upperEvents;
  std::vector<CMidiTrackEvent*> lowerEvents;
  int32_t length = 0;
};

TEST(MidiFlatIterator, UnrollsARepeatWithOneJumpMarkerPerPart) {
  RepeatedPiece piece;
  ASSERT_NE(piece.lower, nullptr);
  ASSERT_GT(piece.length, 0);
  ASSERT_EQ(piece.Order()->GetCount(), 6);
  // Given the root and no play order, the iterator has to take the order from the part. Two tracks
  // jump together here, yet a single marker is expected.
  CMidiFlatIterator walk(kMidiWalkForward, piece.s.midi, true);
  const std::vector<Step> forward = Walk(walk);
  EXPECT_EQ(forward, piece.Expected());

  // Backward from the end: the same events in falling play time.
  CMidiFlatIterator back(kMidiWalkBackward, piece.s.midi, true);
  std::vector<Step> backward = EventsOnly(Walk(back));
  std::vector<Step> reversed = EventsOnly(forward);
  // The whole list is reversed, so at equal times the track with the higher index comes first on
  // the way back.
  std::reverse(reversed.begin(), reversed.end());
  EXPECT_EQ(backward, reversed);
}

TEST(MidiFlatIterator, PartsWithTheirOwnPlayOrdersMergeByPlayTime) {
  RepeatedPiece piece;
  auto owned = std::make_unique<CPart>(piece.s.doc.NewObjectId());
  owned->CreateDefaultGrid(piece.s.score);
  for (int i = 1; i < 4; ++i) owned->GetGrid()->InsertSystem(DirectTransaction(), i, 0);
  // The plain pointer is kept because AddPart takes over the ownership, and the part is needed
  // afterwards to create its twin.
  CPart* plain = owned.get();
  piece.s.score->AddPart(std::move(owned));
  CMidiPart* other = CreatePartTwin(plain, piece.s.midi);
  ASSERT_NE(other, nullptr);
  CMidiTrack* track = other->GetTrack(other->GetTrackCount() - 1);
  std::vector<Step> expected = piece.Expected();
  // Played straight through, bar 3 of the other part sounds while the
  // repeated part plays bar 1 again.
  for (int bar : {0, 3}) {
    // Tick 1 keeps these events clear of the repeated part's, which stand at bar starts. The one
    // in bar 3 has time 3 * length + 1, just after the second pass of bar 1 begins at 3 * length.
    CMidiPitchBend* event = Place(*piece.s.midi, track, other->GetSystem(bar), 1);
    expected.push_back({event, event->GetMeasure(), bar * piece.length + 1});
  }
  std::stable_sort(expected.begin(), expected.end(), [](const Step& a, const Step& b) { return a.time < b.time; });
  CMidiFlatIterator walk(kMidiWalkForward, piece.s.midi, true);
  EXPECT_EQ(Walk(walk), expected);
}

TEST(MidiFlatIterator, PositionsByPlayTimeAndByModelTime) {
  RepeatedPiece piece;
  const int32_t length = piece.length;
  const std::vector<Step> all = piece.Expected();
  struct Case {
    const char* name;
    bool byModelTime;
    int32_t time;
    size_t firstExpected;  // index into the forward walk
  };
  // The indexes follow from two steps an entry and the marker at 6. Time length finds step 2, the
  // first event of entry 1; one tick more passes both its events and finds step 4. Model time 2 *
  // length means the first time bar 2 is played, entry 2, so step 4 again. One tick into bar 3
  // lies behind the last events, so nothing remains.
  const Case cases[] = {
      {"start of the second entry", false, length, 2},
      {"inside the second entry", false, length + 1, 4},
      {"start of the jump back", false, 3 * length, 6},
      {"model time of bar 2", true, 2 * length, 4},
      {"model time inside bar 3", true, 3 * length + 1, all.size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMidiFlatIterator walk(kMidiWalkForward, piece.s.midi, true);
    if (c.byModelTime) {
      walk.SetModelPosition(0, c.time);
    } else {
      walk.SetPosition(0, c.time);
    }
    // Setting a position does not yet yield anything: the iterator stands before the first match,
    // and Next delivers it.
    EXPECT_TRUE(walk.IsBeforeStart());
    EXPECT_EQ(Walk(walk), std::vector<Step>(all.begin() + static_cast<std::ptrdiff_t>(c.firstExpected), all.end()));
  }

  // Backward from the start of the fourth entry: the jump is crossed
  // first, at the end of bar 2, then come the events before it.
  CMidiFlatIterator back(kMidiWalkBackward, piece.s.midi, true);
  // Going backward, events at exactly the given time are left out, so the two that open entry 3 do
  // not appear. The seven steps are the marker and the six events of entries 0 to 2.
  back.SetPosition(0, 3 * length);
  std::vector<Step> before = Walk(back);
  ASSERT_EQ(before.size(), 7u);
  EXPECT_EQ(before.front().event, nullptr);
  // Crossed backward, the marker names bar 2, the bar being entered, where the forward walk names
  // bar 1. Its time is the same from both sides.
  EXPECT_EQ(before.front().measure->GetSystem(), piece.bars[2]);
  EXPECT_EQ(before.front().time, 3 * length);
  std::vector<Step> expected(all.begin(), all.begin() + 6);
  std::reverse(expected.begin(), expected.end());
  EXPECT_EQ(EventsOnly(before), expected);
}

TEST(MidiFlatIterator, ModelTimeOfABarThatIsNotPlayedMapsToTheNextPlayedBar) {
  MidiScoreModel s(1, 3);
  CMidiTrack* track = s.midiPart->GetTrack(s.midiPart->GetTrackCount() - 1);
  CMidiPitchBend* last = Place(*s.midi, track, s.midiPart->GetSystem(2), 7);
  // This event lies before the position set below and must not be yielded; a marker as the first
  // step shows that it was passed.
  Place(*s.midi, track, s.midiPart->GetSystem(0), 7);
  const int32_t length = s.midiPart->GetSystem(0)->GetLengthTicks();
  auto order = std::make_unique<TPlayOrder>();
  order->Add({0, s.grid->GetSystem(0), 0});
  order->Add({2, s.grid->GetSystem(2), 0});
  // The order leaves out column 1, so bar 2 follows bar 0 directly and begins at play time length.
  // release() hands the raw pointer over, and the test does not delete it.
  CMidiFlatIterator walk(kMidiWalkForward, s.midiPart, order.release(), true);
  // Three ticks into the unplayed bar 1. The offset is not carried over: the walk starts at the
  // beginning of the next played bar, at play time length.
  walk.SetModelPosition(0, length + 3);
  const std::vector<Step> steps = Walk(walk);
  ASSERT_FALSE(steps.empty());
  // Column 2 plays as the second entry; the jump over column 1 is marked.
  EXPECT_EQ(steps.front().event, nullptr);
  EXPECT_EQ(steps.front().time, length);
  EXPECT_EQ(steps.back(), (Step{last, last->GetMeasure(), length + 7}));
}

TEST(MidiFlatIterator, TurningRoundYieldsTheEarlierEventsInFallingTime) {
  RepeatedPiece piece;
  CMidiFlatIterator walk(kMidiWalkForward, piece.s.midi, true);
  const std::vector<Step> all = piece.Expected();
  // Stand on the upper event of the second pass of bar 1.
  ASSERT_EQ(Walk(walk, 8).back(), all[7]);
  walk.SetDirection(kMidiWalkBackward);
  EXPECT_EQ(walk.GetDirection(), kMidiWalkBackward);
  const std::vector<Step> backward = EventsOnly(Walk(walk));
  // The event stood on is not repeated. What comes back are the six events of entries 0 to 2, from
  // the lower track's event in bar 2 to the upper track's in bar 0.
  ASSERT_EQ(backward.size(), 6u);
  for (size_t i = 0; i + 1 < backward.size(); ++i) EXPECT_GE(backward[i].time, backward[i + 1].time);
  EXPECT_LT(backward.front().time, all[7].time);
  EXPECT_EQ(backward.front().event, piece.lowerEvents[2]);
  EXPECT_EQ(backward.back().event, piece.upperEvents[0]);
}

TEST(MidiFlatIterator, TracksJoinAndLeaveAndEventsAreSkippedDuringAWalk) {
  MidiModel m{{{4, 4}, {4, 4}, {4, 4}}};
  CMidiTrack* first = m.part->GetFirstTrack();
  std::vector<CMidiPitchBend*> own;
  for (int i = 0; i < 3; ++i) own.push_back(Place(m.root, first, m.part->GetSystem(i), 10));
  CMidiTrack* added = InsertMidiTrack(DirectTransaction(), m.part, 1, "");
  CMidiPitchBend* early = Place(m.root, added, m.part->GetSystem(0), 20);
  CMidiPitchBend* late = Place(m.root, added, m.part->GetSystem(2), 5);

  {
    CMidiFlatIterator walk(kMidiWalkForward, m.part, nullptr, false);
    // The track leaves before the first step, so the two steps are own[0] and own[1] and the walk
    // stands in bar 1 when the track returns.
    walk.RemoveTrack(added);
    ASSERT_EQ(Walk(walk, 2).back().event, own[1]);
    walk.AddTrack(added);
    std::vector<CMidiTrackEvent*> rest;
    for (const Step& step : Walk(walk)) rest.push_back(step.event);
    // A track that joins takes up the walk where it stands: early is already past and stays out,
    // while late, at tick 5 of bar 2, comes before own[2] at tick 10.
    EXPECT_EQ(rest, (std::vector<CMidiTrackEvent*>{late, own[2]}));
    (void)early;
  }
  {
    // Leaving while standing on one of its events loses nothing of the rest.
    CMidiFlatIterator walk(kMidiWalkForward, m.part, nullptr, false);
    // Bar 0 holds own[0] at tick 10 and early at tick 20, so the second step stands on an event of
    // the track about to leave.
    ASSERT_EQ(Walk(walk, 2).back().event, early);
    walk.RemoveTrack(added);
    std::vector<CMidiTrackEvent*> rest;
    for (const Step& step : Walk(walk)) rest.push_back(step.event);
    EXPECT_EQ(rest, (std::vector<CMidiTrackEvent*>{own[1], own[2]}));
  }
  {
    // The current event and an upcoming one go; the walk yields the others.
    CMidiFlatIterator walk(kMidiWalkForward, m.part, nullptr, false);
    ASSERT_EQ(Walk(walk, 1).back().event, own[0]);
    // Both events are skipped before their measures remove them, so that the walk has let go of
    // them by then. This block must come last, because the blocks above expect to meet own[0] and
    // late.
    walk.SkipEvent(own[0]);
    walk.SkipEvent(late);
    ASSERT_TRUE(own[0]->GetMeasure()->RemoveEvent(own[0], true));
    ASSERT_TRUE(late->GetMeasure()->RemoveEvent(late, true));
    std::vector<CMidiTrackEvent*> rest;
    for (const Step& step : Walk(walk)) rest.push_back(step.event);
    EXPECT_EQ(rest, (std::vector<CMidiTrackEvent*>{early, own[1], own[2]}));
  }
}

}  // namespace
