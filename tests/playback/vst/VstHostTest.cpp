#include <gtest/gtest.h>

#include <cstring>

#include "playback/vst/WavFileWaveOutput.h"
#include "VstTestSupport.h"

namespace {

TVstIntPtr Call(int32_t opcode, void* ptr = nullptr, TVstEffectRecord* effect = nullptr) {
  return VstHostCallback(effect, opcode, 0, 0, ptr, 0.0f);
}

}  // namespace

TEST(VstHost, WithoutAHostEveryCallAnswersZero) {
  ASSERT_EQ(GetCurrentVstHost(), nullptr);
  EXPECT_EQ(Call(kHostVersion), 0);
  EXPECT_EQ(Call(5), 0);
}

TEST(VstHost, ThePlayerAnswersUnregisteredEffectsToo) {
  CTestHost host(1, std::make_unique<CWavFileWaveOutput>(TestWavPath("host.wav")),
                 std::make_shared<CSteppedEngineClock>());
  TVstEffectRecord stranger;
  EXPECT_EQ(Call(kHostVersion, nullptr, &stranger), 2400);
  EXPECT_EQ(Call(kHostGetSampleRate, nullptr, &stranger), 44100);
  EXPECT_EQ(Call(kHostGetBlockSize), 4410);
  EXPECT_EQ(Call(kHostGetVendorVersion), 1058);
  EXPECT_EQ(Call(kHostSizeWindow, nullptr, &stranger), 0);
  EXPECT_EQ(Call(5), 1);
  EXPECT_EQ(Call(50), 1);
  char text[64];
  std::memset(text, 'x', sizeof text);
  EXPECT_EQ(Call(kHostGetProductString, text), 1);
  EXPECT_STREQ(text, "Varentolio");
  EXPECT_EQ(Call(kHostGetTime), reinterpret_cast<TVstIntPtr>(host.GetEngine().GetTimeInfo()));
}

TEST(VstHost, CanDoTextsMatchExactly) {
  CTestHost host(1, std::make_unique<CWavFileWaveOutput>(TestWavPath("host.wav")),
                 std::make_shared<CSteppedEngineClock>());
  const struct {
    const char* text;
    TVstIntPtr answer;
  } cases[] = {{"sendVstEvents", 1}, {"sizeWindow", 1}, {"closeFileSelector", 1}, {"receiveVstEvents", 0},
               {"SendVstEvents", 0}, {"bypass", 0},     {"", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(Call(kHostCanDo, const_cast<char*>(c.text)), c.answer) << c.text;
  }
}

TEST(VstHost, SplittingTheChainKeepsOnlyEndedEntries) {
  EXPECT_EQ(SplitPluginChain("/a.sf2\n/b.so\nrest"), (std::vector<std::string>{"/a.sf2", "/b.so"}));
  EXPECT_TRUE(SplitPluginChain("/a.sf2").empty());
  EXPECT_EQ(SplitPluginChain("\n"), std::vector<std::string>{""});
}

TEST(VstHost, ClosingUnloadsTheChainAndTheHostCanOpenAgain) {
  CTestHost host(2, std::make_unique<CWavFileWaveOutput>(TestWavPath("host.wav")),
                 std::make_shared<CSteppedEngineClock>());
  ASSERT_TRUE(host.Open());
  ASSERT_EQ(host.GetPlugins().size(), 2u);
  const TVstEffectRecord* record = host.GetPlugins()[0]->GetEffect().GetRecord();
  EXPECT_EQ(CVstEffect::Lookup(record), &host.GetPlugins()[0]->GetEffect());
  EXPECT_TRUE(host.Close());
  EXPECT_TRUE(host.GetPlugins().empty());
  EXPECT_EQ(CVstEffect::Lookup(record), nullptr);
  ASSERT_TRUE(host.Open());
  EXPECT_EQ(host.GetPlugins().size(), 2u);
}
