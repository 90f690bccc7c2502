// The program change found or inserted at a tick, and the parameters of an
// event written back in one step.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "midi/MidiChannelEvents.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiNote.h"
#include "midi/MidiParam.h"
#include "midi/ports/MidiChannelAllocator.h"
#include "midiui/MidiEventServices.h"

namespace {

// An allocator whose first device has the channels taken that the test says.
class CTakenChannels : public CMidiChannelAllocator {
 public:
  // Channels of device 2 from firstFree upwards are free and those below are taken; a negative
  // value leaves none free.
  explicit CTakenChannels(int firstFree) : m_firstFree(firstFree) {}
  // Only bit 2 is set, so device 2 is the one device on offer.
  uint32_t GetDeviceMask() const override { return 1u << 2; }
  bool IsPercussionChannel(int device, int channel) const override { return device == 2 && channel == 9; }
  const TMidiChannelRecord* GetChannelRecord(int device, int channel) const override {
    if (device != 2) return nullptr;
    // The record returned is a member of this object, so the pointer is good only as long as the
    // allocator lives.
    return m_firstFree >= 0 && channel >= m_firstFree ? &m_free : &m_taken;
  }
  bool HoldsInstrument(const CMidiInstrument*) const override { return false; }
  void SetPan(int, CMidiInstrument*) override {}
  void SetVolume(int, CMidiInstrument*) override {}
  void SetSound(int, CMidiInstrument*) override {}
  void SetProgram(int, CMidiInstrument*) override {}
  bool ReassignChannels(CMidi*) override { return false; }
  uint32_t IsChannelOptionSet(int) const override { return 0; }

 private:
  int m_firstFree;
  TMidiChannelRecord m_free;
  // The chooser has to tell this record from the default one above: the default stands for a free
  // channel, this one for a taken channel.
  TMidiChannelRecord m_taken{5};
};

TEST(MidiEventServices, OutputOfANewInstrumentIsNeverChannelMinusOne) {
  struct TCase {
    int firstFree, port, channel;
  };
  // Without an allocator, and with every channel taken: port 0, channel 0.
  EXPECT_EQ(ChooseFreeOutput(nullptr).channel, 0);
  EXPECT_EQ(ChooseFreeOutput(nullptr).port, 0);
  // Channel 9 is free in the second case but reserved for percussion, so the choice moves on to
  // 10. With 16 as the first free channel, channels 0 to 15 are all taken, and the result falls
  // back to port 0, channel 0, just as when none is free.
  const TCase cases[] = {{3, 2, 3}, {9, 2, 10}, {-1, 0, 0}, {16, 0, 0}};
  for (const TCase& c : cases) {
    const CTakenChannels allocator(c.firstFree);
    const TMidiOutputChoice choice = ChooseFreeOutput(&allocator);
    EXPECT_EQ(choice.port, c.port) << c.firstFree;
    EXPECT_EQ(choice.channel, c.channel) << c.firstFree;
  }
}

TEST(MidiEventServices, FindOrInsertProgramChange) {
  MidiDocumentModel m({{4, 4}, {4, 4}});
  m.root->SetDivision(120);
  CMidiTrack* track = m.part->GetTrack(0);
  CEditTransaction* opened = nullptr;
  bool created = true;
  EXPECT_EQ(FindOrInsertProgramChange(nullptr, track, 0, &opened, 0, &created), nullptr);
  EXPECT_EQ(FindOrInsertProgramChange(m.root, nullptr, 0, &opened, 0, &created), nullptr);
  // A call refused for a missing model or track leaves no transaction open, so the caller has
  // nothing to end.
  EXPECT_EQ(opened, nullptr);

  // A new one at 600: in its own step, the transaction left to the caller.
  CMidiTrackEvent* inserted = FindOrInsertProgramChange(m.root, track, 0, &opened, 600, &created);
  ASSERT_NE(inserted, nullptr);
  EXPECT_TRUE(created);
  ASSERT_EQ(opened, &m.Transaction());
  EXPECT_EQ(inserted->GetAbsoluteTick(), 600);
  auto* change = dynamic_cast<CMidiProgramChange*>(inserted);
  // The result is typed as a general track event, so the cast confirms that a program change was
  // really inserted before its instrument is examined.
  ASSERT_NE(change, nullptr);
  EXPECT_TRUE(change->FollowsInstrument());
  ASSERT_NE(change->GetInstrument(), nullptr);
  EXPECT_GE(change->GetInstrument()->GetChannel(), 0);
  // The insertion becomes an undo step once the caller ends the transaction it was handed.
  opened->End();
  EXPECT_EQ(m.History().GetUndoCount(), 1u);

  // Found again: no transaction is opened.
  CEditTransaction* again = &m.Transaction();
  EXPECT_EQ(FindOrInsertProgramChange(m.root, track, 0, &again, 600, &created), inserted);
  EXPECT_FALSE(created);
  EXPECT_EQ(again, nullptr);
  EXPECT_EQ(m.History().GetUndoCount(), 1u);

  // Aborting the caller's transaction takes an insertion back.
  CMidiTrackEvent* second = FindOrInsertProgramChange(m.root, track, 0, &opened, 120, &created);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(opened, nullptr);
  opened->Abort();
  // The aborted event is looked up by tick rather than through its old pointer. The earlier event
  // at 600 and its undo step must survive the abort.
  EXPECT_EQ(track->FindEventAt(120, kMidiProgramChange, 0), nullptr);
  EXPECT_EQ(track->FindEventAt(600, kMidiProgramChange, 0), inserted);
  EXPECT_EQ(m.History().GetUndoCount(), 1u);
}

TEST(MidiEventServices, ApplyEventParamsRecordsOnlyChanges) {
  MidiDocumentModel m({{4, 4}});
  m.root->SetDivision(120);
  auto* note = new CMidiNote(m.root->NewObjectId(), 60, 80, 0, 120);
  m.part->GetSystem(0)->GetTrackMeasureAt(0)->InsertEvent(note);
  // One vector owns the parameters while the other passes plain pointers to the service, so the
  // owners must outlive both calls. A null parameter keeps its place in both lists.
  std::vector<std::unique_ptr<CMidiParam>> owned;
  std::vector<CMidiParam*> params;
  for (int i = 0; i < note->GetParamCount(); ++i) {
    owned.push_back(note->CreateParam(i));
    params.push_back(owned.back().get());
  }
  {
    // The inner scope closes the edit level before the undo count is read. Parameters still
    // holding the note's own values must leave no step behind.
    CEditLevel level(m.Transaction(), cmd::kStepChangeMidiEvent);
    EXPECT_FALSE(ApplyEventParams(note, params, nullptr));
  }
  EXPECT_EQ(m.History().GetUndoCount(), 0u);
  EXPECT_FALSE(ApplyEventParams(nullptr, params, nullptr));
  // The editor's value is taken first.
  int commits = 0;
  {
    CEditLevel level(m.Transaction(), cmd::kStepChangeMidiEvent);
    // The callback runs before a parameter is written back, which lets an editor put its pending
    // text into it. Here only the pitch changes, from 60 to 64, so the call reports a change.
    EXPECT_TRUE(ApplyEventParams(note, params, [&](CMidiParam& param) {
      ++commits;
      if (dynamic_cast<CMidiPitchParam*>(&param)) (void)param.Parse("64");
    }));
  }
  // The callback runs once per parameter that exists, whether or not its value changes; null
  // entries are passed over.
  EXPECT_EQ(commits, static_cast<int>(std::count_if(params.begin(), params.end(), [](auto* p) { return p; })));
  EXPECT_EQ(note->GetPitch(), 64);
  // The whole batch of parameters makes a single undo step.
  EXPECT_EQ(m.History().GetUndoCount(), 1u);
}

}  // namespace
