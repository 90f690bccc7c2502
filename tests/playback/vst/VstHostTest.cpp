/*
 * Calls the host callback as a plug-in would and checks its answers. A host becomes the current
 * one by being constructed and stops being it when destroyed, so the tests hold hosts in scopes
 * and build one at a time. The later tests go on to the chain text, opening and closing a chain of
 * built-in instruments, and the bypass the host applies for a plug-in.
 */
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

namespace {

// A host of no concrete kind: the answers every host gives.
class CPlainHost : public CVstHost {
 public:
  bool LoadPlugins() override { return false; }
};

constexpr TVstIntPtr kTimeRecord = -7;  // stands for the engine's time record

}  // namespace

// Every opcode, asked by an effect the registry does not know, of a plain
// host and of the built-in player.
TEST(VstHost, AnswersFollowOneTableOverTheOpcodes) {
  const struct {
    int32_t opcode;
    TVstIntPtr plain, player;
  } table[] = {
      {0, 1, 1},       {1, 0, 2400},  {2, 0, 0},   {3, 1, 1},   {4, 0, 1},         {5, 1, 1},
      {6, 1, 1},       {7, 0, kTimeRecord},        {8, 1, 1},   {9, 1, 1},         {10, 0, 0},
      {11, 0, 0},      {12, 0, 0},    {13, 0, 0},  {14, 1, 1},  {15, 0, 0},        {16, 0, 44100},
      {17, 0, 4410},   {18, 0, 0},    {19, 0, 0},  {20, 0, 0},  {21, 0, 0},        {22, 0, 0},
      {23, 0, 0},      {24, 0, 0},    {25, 1, 1},  {26, 1, 1},  {27, 1, 1},        {28, 0, 0},
      {29, 0, 0},      {30, 1, 1},    {31, 0, 0},  {32, 1, 1},  {33, 1, 1},        {34, 0, 1058},
      {35, 0, 0},      {36, 1, 1},    {37, 0, 0},  {38, 1, 1},  {39, 0, 0},        {40, 1, 1},
      {41, 0, 0},      {42, 1, 1},    {43, 1, 1},  {44, 1, 1},  {45, 0, 0},        {46, 0, 0},
      {47, 1, 1},      {48, 1, 1},    {49, 0, 0},  {50, 1, 1},  {1000, 1, 1},
  };
  TVstEffectRecord stranger;
  char text[64];
  auto ask = [&](int32_t opcode) {
    std::memset(text, 0, sizeof text);
    return VstHostCallback(&stranger, opcode, 0, 0, text, 1.0f);
  };
  {
    CPlainHost plain;
    for (const auto& row : table) EXPECT_EQ(ask(row.opcode), row.plain) << row.opcode;
    EXPECT_STREQ(text, "");  // the plain host writes no texts
  }
  EXPECT_EQ(ask(kHostVersion), 0);  // no host
  CTestHost player(1, std::make_unique<CWavFileWaveOutput>(TestWavPath("host.wav")),
                   std::make_shared<CSteppedEngineClock>());
  const TVstIntPtr timeRecord = reinterpret_cast<TVstIntPtr>(player.GetEngine().GetTimeInfo());
  for (const auto& row : table) {
    // Opcode 7 answers with an address known only at run time, so its row holds the marker -7,
    // exchanged here for the real pointer; opcode 16, say, is compared with 44100 as it stands.
    EXPECT_EQ(ask(row.opcode), row.player == kTimeRecord ? timeRecord : row.player) << row.opcode;
    if (row.opcode == kHostGetVendorString) {
      EXPECT_STREQ(text, "Dravoni Corporation");
    } else if (row.opcode == kHostGetProductString) {
      EXPECT_STREQ(text, "Varentolio");
    }
  }
}

TEST(VstHost, CanDoTextsMatchExactly) {
  const struct {
    const char* text;
    // The columns stand the other way round from the opcode table: player first, then plain.
    TVstIntPtr player, plain;
  } cases[] = {{"sendVstEvents", 1, 0},    {"sendVstMidiEvent", 1, 0}, {"sendVstTimeInfo", 1, 1},
               {"sizeWindow", 1, 1},       {"openFileSelector", 1, 0}, {"closeFileSelector", 1, 0},
               {"receiveVstEvents", 0, 0}, {"offline", 0, 0},          {"SendVstEvents", 0, 0},
               {"sizewindow", 0, 0},       {"bypass", 0, 0},           {"", 0, 0}};
  {
    CTestHost player(1, std::make_unique<CWavFileWaveOutput>(TestWavPath("host.wav")),
                     std::make_shared<CSteppedEngineClock>());
    // The callback takes a plain void pointer, so const is cast away; the texts are literals,
    // which the host may read but must not write.
    for (const auto& c : cases) EXPECT_EQ(Call(kHostCanDo, const_cast<char*>(c.text)), c.player) << c.text;
  }
  CPlainHost plain;
  for (const auto& c : cases) EXPECT_EQ(Call(kHostCanDo, const_cast<char*>(c.text)), c.plain) << c.text;
}

TEST(VstHost, SplittingTheChainKeepsOnlyEndedEntries) {
  // A line end closes an entry, so "rest", which has none, is dropped; a lone line end closes one
  // empty entry rather than giving an empty list.
  EXPECT_EQ(SplitPluginChain("/a.sf2\n/b.so\nrest"), (std::vector<std::string>{"/a.sf2", "/b.so"}));
  EXPECT_TRUE(SplitPluginChain("/a.sf2").empty());
  EXPECT_EQ(SplitPluginChain("\n"), std::vector<std::string>{""});
}

TEST(VstHost, ClosingUnloadsTheChainAndTheHostCanOpenAgain) {
  CTestHost host(2, std::make_unique<CWavFileWaveOutput>(TestWavPath("host.wav")),
                 std::make_shared<CSteppedEngineClock>());
  ASSERT_TRUE(host.Open());
  ASSERT_EQ(host.GetPlugins().size(), 2u);
  // Taken before closing and used afterwards only as a key: an instrument deletes itself, record
  // included, on kEffClose.
  const TVstEffectRecord* record = host.GetPlugins()[0]->GetEffect().GetRecord();
  EXPECT_EQ(CVstEffect::Lookup(record), &host.GetPlugins()[0]->GetEffect());
  EXPECT_TRUE(host.Close());
  EXPECT_TRUE(host.GetPlugins().empty());
  EXPECT_EQ(CVstEffect::Lookup(record), nullptr);
  ASSERT_TRUE(host.Open());
  EXPECT_EQ(host.GetPlugins().size(), 2u);
}

namespace {

// An effect whose parameter 3 is named "ByPass" and that cannot bypass itself.
TVstIntPtr NamesItsBypass(TVstEffectRecord*, int32_t opcode, int32_t index, TVstIntPtr, void* ptr, float) {
  // The answer is 0 for the rest, the bypass request included, which is how this effect says it
  // cannot bypass itself.
  if (opcode == kEffGetParamName) std::strcpy(static_cast<char*>(ptr), index == 3 ? "ByPass" : "Level");
  return 0;
}

}  // namespace

TEST(VstHost, AutomatingABypassParameterSkipsAPluginThatCannotBypassItself) {
  // Needed only for being there: with no current host the callback would answer 0 instead of 1.
  CPlainHost host;
  TVstEffectRecord record;
  record.magic = kVstMagic;
  record.dispatcher = NamesItsBypass;
  CVstEffect effect;
  ASSERT_TRUE(effect.Attach(&record));
  // The steps build on each other. Parameter 2 is "Level" and leaves -1 in place; parameter 3 at
  // 1.0 is recognised by its name and turns the bypass on; parameter 2 at 0.0 changes nothing;
  // parameter 3 at 0.5 turns it off, so half way counts as off.
  const struct {
    int32_t index;
    float value;
    int32_t bypassParameter;
    bool bypassed;
  } steps[] = {{2, 1.0f, -1, false}, {3, 1.0f, 3, true}, {2, 0.0f, 3, true}, {3, 0.5f, 3, false}};
  for (const auto& step : steps) {
    EXPECT_EQ(VstHostCallback(&record, kHostAutomate, step.index, 0, nullptr, step.value), 1);
    EXPECT_EQ(effect.GetBypassParameter(), step.bypassParameter) << step.index;
    EXPECT_EQ(effect.IsBypassed(), step.bypassed) << step.index;
  }
  EXPECT_EQ(CVstHost::GetCurrentEffect(), nullptr);
}
