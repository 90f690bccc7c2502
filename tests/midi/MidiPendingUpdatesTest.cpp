/*
 * Checks the queue of measures waiting to be rebuilt in a part. SetModified and QueueMeasure put a
 * measure in, and a flush, called directly or through UpdateParts, empties the queue. The queue
 * keeps its own order and holds a measure once, so tests compare it as pairs of bar and track. It
 * must also follow the structure, since a removed measure may not stay in it.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "midi/MidiModelFixture.h"
#include "midi/MidiTempo.h"

namespace {

// Bar and track of every pending measure, in queue order.
std::vector<std::pair<int, int>> Pending(const CMidiPart& part) {
  std::vector<std::pair<int, int>> out;
  for (const CMidiMeasure* measure : part.GetPendingMeasures()) {
    out.emplace_back(measure->GetSystem()->GetIndex(), measure->GetTrack()->GetIndex());
  }
  return out;
}

class PendingUpdates : public ::testing::Test {
 protected:
  PendingUpdates() {
    // The part already has one track, so there are three afterwards, numbered 0 to 2.
    for (int i = 0; i < 2; ++i) {
      auto track = std::make_unique<CMidiTrack>(m.root.NewObjectId(), m.part);
      CMidiTrack* added = track.get();
      m.part->AppendTrack(std::move(track));
      for (CMidiSystem* bar = m.part->GetFirstSystem(); bar; bar = bar->GetNext()) {
        // The new track has no measure in this bar yet, so it takes one.
        (void)added->AppendMeasure(std::make_unique<CMidiMeasure>(m.root.NewObjectId()), bar);
      }
    }
  }
  // The bar comes first and then the track, the same order as in the pairs of Pending.
  CMidiMeasure* At(int bar, int track) { return m.part->GetSystem(bar)->GetTrackMeasureAt(track); }

  MidiModel m{{{4, 4}, {4, 4}, {4, 4}, {4, 4}}};
};

TEST_F(PendingUpdates, AMeasureQueuedTwiceIsHeldOnce) {
  At(2, 1)->SetModified(false);
  // The flag makes no difference to queueing, and the second call finds the measure already there.
  At(2, 1)->SetModified(true);
  EXPECT_EQ(Pending(*m.part), (std::vector<std::pair<int, int>>{{2, 1}}));
}

TEST_F(PendingUpdates, TheQueueRunsByBarThenFromTheLastTrack) {
  At(3, 0)->SetModified(false);
  At(1, 2)->SetModified(false);
  At(3, 2)->SetModified(false);
  At(1, 0)->SetModified(false);
  // Queued in mixed order, the measures come out with bar 1 before bar 3 and, within a bar, track
  // 2 before track 0.
  EXPECT_EQ(Pending(*m.part), (std::vector<std::pair<int, int>>{{1, 2}, {1, 0}, {3, 2}, {3, 0}}));
  m.root.UpdateParts(true);
  EXPECT_TRUE(m.part->GetPendingMeasures().empty());
}

TEST_F(PendingUpdates, AFlushTakesTheFirstMeasureOfEveryQueuedBar) {
  At(2, 2)->SetModified(false);
  // A measure queued while its bar is flushed is taken in the same flush.
  m.part->QueueMeasure(At(0, 1));
  EXPECT_EQ(Pending(*m.part).size(), 2u);
  m.part->FlushPendingMeasures(false);
  EXPECT_TRUE(m.part->GetPendingMeasures().empty());
}

TEST_F(PendingUpdates, OnlyAFlushWithWorkMakesSureOfTheTempoEvent) {
  // The root lets go of a tempo event that is deleted elsewhere.
  delete m.root.GetTempoEvent();
  ASSERT_EQ(m.root.GetTempoEvent(), nullptr);
  // The queue is empty here, so this flush does nothing and the tempo event stays missing; the
  // second one has a measure to work on and creates it.
  m.root.UpdateParts(true);
  EXPECT_EQ(m.root.GetTempoEvent(), nullptr);
  At(0, 0)->SetModified(false);
  m.root.UpdateParts(true);
  EXPECT_NE(m.root.GetTempoEvent(), nullptr);
}

TEST_F(PendingUpdates, AFlushedOrUnqueuedMeasureQueuesAgain) {
  m.part->QueueMeasure(At(2, 1));
  m.part->FlushPendingMeasures(false);
  // Queueing has to work again after a flush as well as after RemovePendingMeasure, so neither may
  // leave the measure marked as queued.
  m.part->QueueMeasure(At(2, 1));
  m.part->QueueMeasure(At(0, 0));
  m.part->RemovePendingMeasure(At(0, 0));
  EXPECT_EQ(Pending(*m.part), (std::vector<std::pair<int, int>>{{2, 1}}));
  m.part->QueueMeasure(At(0, 0));
  m.part->QueueMeasure(At(3, 1));
  // Bar 0 was queued after bar 2 but is placed before it.
  EXPECT_EQ(Pending(*m.part), (std::vector<std::pair<int, int>>{{0, 0}, {2, 1}, {3, 1}}));
}

TEST_F(PendingUpdates, ARemovedMeasureLeavesTheQueue) {
  At(1, 1)->SetModified(false);
  At(2, 1)->SetModified(false);
  CMidiTrack* track = m.part->GetTrack(1);
  track->RemoveMeasure(At(1, 1), true, true);
  // Removing the measure moves the later ones of the track one bar forward, so the pending measure
  // of bar 2 now stands in bar 1 and the last bar has none in this track.
  EXPECT_EQ(Pending(*m.part), (std::vector<std::pair<int, int>>{{1, 1}}));
  EXPECT_EQ(track->GetMeasureCount(), 3);
  EXPECT_EQ(m.part->GetSystem(3)->GetTrackMeasureAt(1), nullptr);
  // Takes the track's remaining pending measure out of the queue too.
  m.part->RemoveTrack(track, true);
  EXPECT_TRUE(m.part->GetPendingMeasures().empty());
}

}  // namespace
