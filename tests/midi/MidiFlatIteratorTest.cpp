#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

#include "midi/MidiChannelEvents.h"
#include "midi/MidiFlatIterator.h"
#include "midi/MidiModelFixture.h"

namespace {

TEST(MidiFlatIterator, MergesTheTracksOfAPartByTimeTheLowerTrackFirst) {
  MidiModel m{{{4, 4}, {4, 4}}};
  CMidiTrack* second = InsertMidiTrack(nullptr, m.part, 1, "");
  ASSERT_NE(second, nullptr);
  const auto place = [&](CMidiTrack* track, int bar, int32_t tick) {
    auto* event = new CMidiPitchBend(m.root.NewObjectId());
    event->SetPosition(tick, tick + 1);
    m.part->GetSystem(bar)->GetTrackMeasure(track)->InsertEvent(event);
    return event;
  };
  CMidiTrack* first = m.part->GetFirstTrack();
  const std::vector<CMidiTrackEvent*> expected = {place(second, 0, 0), place(first, 0, 100), place(second, 0, 100),
                                                  place(first, 1, 5), place(second, 1, 400)};
  std::vector<CMidiTrackEvent*> walked;
  std::vector<int> tracks;
  CMidiFlatIterator walk(m.part);
  for (; CMidiTrackEvent* event = walk.GetEvent(); walk.Next()) {
    if (!dynamic_cast<CMidiPitchBend*>(event)) continue;
    EXPECT_EQ(walk.GetTimeOf(1), walk.GetTime() + 1);
    walked.push_back(event);
    tracks.push_back(walk.GetTrackIndex());
  }
  EXPECT_EQ(walked, expected);
  EXPECT_EQ(tracks, (std::vector<int>{1, 0, 1, 0, 1}));
  EXPECT_EQ(walk.GetTime(), INT32_MAX);
  EXPECT_FALSE(walk.Next());
}

}  // namespace
