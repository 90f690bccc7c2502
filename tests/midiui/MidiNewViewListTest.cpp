/*
 * Checks which tracks the new-view chooser offers for each view kind and which entry it selects.
 * Both tests build a small two-part model, pass it to FillChooserList or FirstChooserTrack, and
 * compare the results by track pointer. Those pointers refer to tracks in the model, so it has to
 * outlive the lists.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "midi/Midi.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "midiui/MidiNewViewList.h"
#include "midiui/MidiView.h"

namespace {

// Two parts of a master track and one other track each.
struct ChooserModel {
  ChooserModel() {
    for (int p = 0; p < 2; ++p) {
      // The new part already has a track 0, so the track inserted below takes index 1.
      CMidiPart* part = midi.CreatePart(p);
      (void)part->InsertTrack(1, std::make_unique<CMidiTrack>(static_cast<uint32_t>(10 + p)));
      part->GetTrack(0)->SetMasterTrack(true);
    }
  }
  ~ChooserModel() { midi.RemoveAllParts(); }
  CMidiTrack* Track(int part, int track) const { return midi.GetPart(part)->GetTrack(track); }
  std::vector<CMidiTrack*> Listed(int kind) const {
    std::vector<CMidiTrack*> tracks;
    for (const TMidiNewViewEntry& entry : FillChooserList(&midi, kind, nullptr).entries) tracks.push_back(entry.track);
    return tracks;
  }
  CMidi midi;
};

TEST(MidiNewViewList, MasterTracksAreListedOnlyForTheFirstPartAndThePerTrackKindWhileTheFlagIsClear) {
  ChooserModel m;
  using V = std::vector<CMidiTrack*>;
  ASSERT_TRUE(m.midi.HasMasterTracks());
  EXPECT_EQ(m.Listed(CMidiView::kPerTrack), (V{m.Track(0, 1), m.Track(1, 1)}));
  EXPECT_EQ(m.Listed(CMidiView::kEventList), (V{m.Track(0, 0), m.Track(0, 1), m.Track(1, 1)}));
  // Clearing the flag brings back only the first part's master track; the second part's stays out
  // whatever the flag says.
  m.midi.SetMasterTracks(false);
  EXPECT_EQ(m.Listed(CMidiView::kPerTrack), (V{m.Track(0, 0), m.Track(0, 1), m.Track(1, 1)}));
  // One entry a part, standing for its track 0.
  const TMidiNewViewList parts = FillChooserList(&m.midi, CMidiView::kOverview, m.Track(1, 0));
  ASSERT_EQ(parts.entries.size(), 2u);
  EXPECT_EQ(parts.entries[0].title, m.midi.GetPart(0)->GetTitle(false));
  EXPECT_EQ(parts.entries[1].track, m.Track(1, 0));
  EXPECT_EQ(parts.selected, 1);
}

TEST(MidiNewViewList, AKindStartsWithItsFirstEligibleTrackSelected) {
  ChooserModel m;
  EXPECT_EQ(FirstChooserTrack(&m.midi, CMidiView::kPerTrack), m.Track(0, 1));
  EXPECT_EQ(FirstChooserTrack(&m.midi, CMidiView::kEventList), m.Track(0, 0));
  EXPECT_EQ(FirstChooserTrack(&m.midi, CMidiView::kOverview), m.Track(0, 0));
  EXPECT_EQ(FirstChooserTrack(nullptr, CMidiView::kOverview), nullptr);
  // A track the list leaves out selects the first entry.
  EXPECT_EQ(FillChooserList(&m.midi, CMidiView::kPerTrack, m.Track(1, 0)).selected, 0);
  // The per-track list is Track(0, 1), Track(1, 1), so the second part's track sits at index 1.
  EXPECT_EQ(FillChooserList(&m.midi, CMidiView::kPerTrack, m.Track(1, 1)).selected, 1);
  // Without a model there is no entry to fall back on, so the index is -1, not 0.
  EXPECT_EQ(FillChooserList(nullptr, CMidiView::kPerTrack, nullptr).selected, -1);
}

}  // namespace
