/*
 * Attaches effect objects to plug-in records filled in by hand, so no library is loaded. A record
 * with the right magic is attached, then the buffers laid out from its channel counts or its
 * registry entry are checked, and detaching clears them. Each record is declared before its effect
 * and so outlives it.
 */
#include <gtest/gtest.h>

#include "playback/vst/VstEffect.h"

namespace {

TVstEffectRecord Record(int32_t inputs, int32_t outputs) {
  TVstEffectRecord record;
  record.magic = kVstMagic;
  record.numInputs = inputs;
  record.numOutputs = outputs;
  return record;
}

}  // namespace

TEST(VstEffect, ASingleOutputServesBothStereoEntries) {
  TVstEffectRecord record = Record(0, 1);
  CVstEffect effect;
  ASSERT_TRUE(effect.Attach(&record));
  CVstAudioBuffers& buffers = effect.GetBuffers();
  EXPECT_EQ(buffers.GetOutputCount(), 2);
  EXPECT_NE(buffers.GetOutput(0), nullptr);
  // One real output still gives a stereo pair: entry 1 points at entry 0's buffer, so the count is
  // 2 although numOutputs is 1.
  EXPECT_EQ(buffers.GetOutput(0), buffers.GetOutput(1));
  EXPECT_EQ(buffers.GetOutput(2), nullptr);
  EXPECT_EQ(buffers.GetInputTable(), nullptr);
  EXPECT_FALSE(buffers.SetInput(0, nullptr));
  EXPECT_TRUE(effect.Detach());
  EXPECT_EQ(buffers.GetOutputCount(), 0);
}

TEST(VstEffect, RegistryLeadsFromTheRecordToItsEffectWhileAttached) {
  TVstEffectRecord first = Record(2, 2), second = Record(0, 0);
  CVstEffect a, b;
  ASSERT_TRUE(a.Attach(&first));
  ASSERT_TRUE(b.Attach(&second));
  EXPECT_EQ(CVstEffect::Lookup(&first), &a);
  EXPECT_EQ(CVstEffect::Lookup(&second), &b);
  EXPECT_EQ(b.GetBuffers().GetOutputTable(), nullptr);
  EXPECT_TRUE(a.Detach());
  EXPECT_EQ(CVstEffect::Lookup(&first), nullptr);
  EXPECT_TRUE(b.Detach());
  EXPECT_EQ(CVstEffect::Lookup(&second), nullptr);
  // The record is already let go, so a second detach has nothing to do and reports false.
  EXPECT_FALSE(b.Detach());
}

TEST(VstEffect, WithoutARecordNothingIsCalled) {
  TVstEffectRecord wrong = Record(0, 2);
  wrong.magic = 0;
  CVstEffect effect;
  EXPECT_FALSE(effect.Attach(&wrong));
  EXPECT_FALSE(effect.Attach(nullptr));
  EXPECT_EQ(CVstEffect::Lookup(&wrong), nullptr);
  EXPECT_FALSE(effect.Open());
  EXPECT_FALSE(effect.Suspend());
  EXPECT_FALSE(effect.ProcessReplacing(nullptr, nullptr, 1));
  EXPECT_FALSE(effect.CanReplace());
}
