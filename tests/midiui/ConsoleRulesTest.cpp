// The playback console's arithmetic, without its window.

#include <gtest/gtest.h>

#include "midiui/ConsoleRules.h"

namespace {

TEST(ConsoleRules, TranspositionEntries) {
  const auto entries = ConsoleTransposeEntries();
  ASSERT_EQ(entries.size(), 49U);
  EXPECT_EQ(entries.front().text, "24");
  EXPECT_EQ(entries.back().text, "-24");
  EXPECT_EQ(entries.back().value, -24);
  EXPECT_EQ(entries[static_cast<size_t>(ConsoleTransposeSelection(entries, 0))].text, "0");
  EXPECT_EQ(ConsoleTransposeSelection(entries, -3), 27);
  EXPECT_EQ(ConsoleTransposeSelection(entries, 99), 24);
}

TEST(ConsoleRules, TempoAndVolumeCodes) {
  struct TCase {
    double shown;
    int code;
    int pos;
    std::optional<int> value;
  };
  const TCase cases[] = {
      {120.4, 0, 0, 119}, {120.6, 1, 0, 122}, {25, 2, 0, 20},  {295, 3, 0, 300}, {20, 0, 0, 20},
      {300, 1, 0, 300},   {100, 5, 250, 250}, {100, 4, 999, 300}, {100, 6, 0, 20}, {100, 7, 0, 300},
      {100, 8, 0, std::nullopt},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ConsoleSliderValue(c.shown, c.code, c.pos, kConsoleTempoMin, kConsoleTempoMax), c.value)
        << c.shown << " code " << c.code;
}

TEST(ConsoleRules, PositionCodes) {
  EXPECT_EQ(ConsolePositionStep(0, 100, 0, 5000, 480, 0).pos, 0);
  EXPECT_EQ(ConsolePositionStep(1, 100, 0, 5000, 480, 0).pos, 580);
  EXPECT_EQ(ConsolePositionStep(3, 1000, 0, 5000, 480, 0).pos, 4840);
  const TConsolePositionStep drag = ConsolePositionStep(5, 100, 0, 5000, 480, 3000);
  EXPECT_TRUE(drag.showOnly);
  EXPECT_FALSE(drag.seek);
  const TConsolePositionStep release = ConsolePositionStep(4, 100, 0, 100000, 480, 70000);
  EXPECT_TRUE(release.seek);
  EXPECT_TRUE(release.endsDrag);
  EXPECT_EQ(release.pos, 70000);
  EXPECT_FALSE(ConsolePositionStep(8, 100, 0, 5000, 480, 0).seek);
}

TEST(ConsoleRules, TwoTicksAfterADragLeaveTheSlider) {
  CConsolePositionSkip skip;
  EXPECT_TRUE(skip.OnTick(false));
  EXPECT_FALSE(skip.OnTick(true));
  EXPECT_FALSE(skip.OnTick(false));
  EXPECT_FALSE(skip.OnTick(false));
  EXPECT_TRUE(skip.OnTick(false));
}

TEST(ConsoleRules, PortsAndVolumes) {
  EXPECT_FALSE(ConsolePortTakesVolume(1, 0x3));  // a plain port never
  EXPECT_TRUE(ConsolePortTakesVolume(2, 0x1));
  EXPECT_FALSE(ConsolePortIsStereo(2, 0x1));
  EXPECT_TRUE(ConsolePortIsStereo(4, 0x2));
  EXPECT_DOUBLE_EQ(ConsoleVolumePercent(0xFFFF), 100.0);
  EXPECT_EQ(ConsoleVolumeValue(50), 32767);
}

TEST(ConsoleRules, WindowKeptOnTheWorkArea) {
  const TGfxRect area{0, 0, 1000, 700};
  EXPECT_EQ(ClampConsoleToWorkArea({-50, 100, 400, 900}, area, {300, 200}), (TGfxRect{0, 100, 400, 700}));
  EXPECT_EQ(ClampConsoleToWorkArea({900, 650, 1300, 900}, area, {300, 200}), (TGfxRect{700, 500, 1000, 700}));
  EXPECT_EQ(ConsoleMeasureBeatText(0, 2), "1:3");
}

}  // namespace

namespace {

TEST(ConsoleRules, VolumeCommandsByPortKind) {
  // A plain port hears only the percentage.
  EXPECT_EQ(ConsoleVolumeCommands(1, 0x7FFF, 0x7FFF, false, true, 50),
            (std::vector<TConsoleDeviceCommand>{{133, 1, 50}}));
  // A port that takes left and right volumes hears both, then the larger.
  EXPECT_EQ(ConsoleVolumeCommands(2, 0xFFFF, 0x7FFF, true, true, 100),
            (std::vector<TConsoleDeviceCommand>{{131, 2, 0xFFFF}, {132, 2, 0x7FFF}, {133, 2, 100}, {133, 2, 100}}));
  EXPECT_TRUE(ConsoleVolumeCommands(3, 1, 1, false, false, 5).empty());
}

}  // namespace
