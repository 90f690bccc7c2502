// The recorder's targets as the document's recording commands set them, and
// the step lengths the step-record keypad chooses.

#include <gtest/gtest.h>

#include "midi/MidiInstrument.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "playback/MidiRecorder.h"
#include "playback/PlaybackEngineFixture.h"

namespace {

using MidiRecorderTargets = PlaybackEngineFixture;

TEST_F(MidiRecorderTargets, TargetsKeepTheirSplitKeysAndVoicesInStep) {
  PlainModel m(1);
  CMidiPart& part = *m.part;
  auto added = std::make_unique<CMidiTrack>(m.root->NewObjectId(), &part);
  CMidiTrack* second = added.get();
  ASSERT_TRUE(part.InsertTrack(part.GetTrackCount(), std::move(added)));
  CMidiTrack* first = part.GetTrack(0);
  (void)m.root->GetPlayer(true);
  CMidiRecorder& recorder = *m.Player().GetRecorder();

  // The shorter list decides how many targets there are.
  recorder.SetTargets({first, second}, {60});
  EXPECT_EQ(recorder.GetTargets(), (std::vector<CMidiTrack*>{first}));
  EXPECT_EQ(recorder.GetSplitKeys(), (std::vector<int32_t>{60}));

  // Tracks without staff record on the first channel no instrument uses.
  ASSERT_EQ(m.instrument->GetChannel(), 0);
  recorder.SetTargets({first, second}, {60, 128});
  EXPECT_EQ(recorder.GetVoices(), (std::vector<int32_t>{1, 1}));
  recorder.SetTargetVoice(second, 3);
  recorder.SetTargetVoice(nullptr, 2);  // no target: nothing
  EXPECT_EQ(recorder.GetSplitKeys(), (std::vector<int32_t>{60, 128}));
  EXPECT_EQ(recorder.GetVoices(), (std::vector<int32_t>{1, 3}));

  // A deleted track takes its split key and voice with it.
  recorder.RemoveTrack(first);
  EXPECT_EQ(recorder.GetTargets(), (std::vector<CMidiTrack*>{second}));
  EXPECT_EQ(recorder.GetSplitKeys(), (std::vector<int32_t>{128}));
  EXPECT_EQ(recorder.GetVoices(), (std::vector<int32_t>{3}));

  recorder.SetTarget(first);
  EXPECT_EQ(recorder.GetSplitKeys(), (std::vector<int32_t>{128}));
  EXPECT_EQ(recorder.GetVoices(), (std::vector<int32_t>{0}));
}

TEST_F(MidiRecorderTargets, StepCodesChooseTheStepLengthOnlyWhileRecordingInStepTime) {
  PlainModel m(1);
  (void)m.root->GetPlayer(true);
  CMidiRecorder& recorder = *m.Player().GetRecorder();
  recorder.StepCommand(319);
  EXPECT_EQ(recorder.GetStepDenominator(), 1) << "not recording";

  ASSERT_TRUE(m.Player().StartRecording(2));
  ASSERT_TRUE(m.Player().IsRecording());
  struct TCase {
    int code;
    int32_t numerator;
    int32_t denominator;
  };
  const TCase cases[] = {{310, 2, 3}, {311, 2, 6}, {312, 2, 12}, {313, 3, 1}, {314, 3, 2},  {315, 3, 4}, {316, 4, 1},
                         {317, 2, 1}, {318, 1, 1}, {319, 1, 2},  {320, 1, 4}, {321, 1, 8}, {322, 1, 16}};
  for (const TCase& c : cases) {
    recorder.StepCommand(c.code);
    EXPECT_EQ(recorder.GetStepNumerator(), c.numerator) << c.code;
    EXPECT_EQ(recorder.GetStepDenominator(), c.denominator) << c.code;
  }
  // A move or an undo keeps the length.
  recorder.StepCommand(325);
  EXPECT_EQ(recorder.GetStepDenominator(), 16);
}

}  // namespace
