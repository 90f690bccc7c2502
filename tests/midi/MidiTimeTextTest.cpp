/*
 * Checks how the root turns ticks into text and text back into ticks under the two time display
 * modes. Each test first installs a TimeDisplay, because formatting and parsing read the mode from
 * the application settings.
 */
#include <gtest/gtest.h>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "midi/Midi.h"
#include "midi/MidiModelFixture.h"

namespace {

// The application's time display setting, installed for one test.
class TimeDisplay {
 public:
  explicit TimeDisplay(int mode) {
    m_settings.CreateSettingsSet(false);
    m_settings.DeclareInt(1282, false, mode);
    m_before = SetAppSettings(&m_settings);
  }
  // Puts the former settings back before m_settings is destroyed, so no pointer to it stays
  // installed.
  ~TimeDisplay() { SetAppSettings(m_before); }

 private:
  IPropertiesOwner m_settings;
  IPropertiesOwner* m_before;
};

TEST(MidiTimeText, TicksModeReadsASignedNumberOrRefusesTheText) {
  TimeDisplay ticks(1);
  CMidi root;
  root.CreatePart(0);
  EXPECT_EQ(root.FormatTime(480), "480");
  EXPECT_EQ(root.ParseTime("  -12x"), -12);
  EXPECT_EQ(root.ParseTime("960"), 960);
  EXPECT_EQ(root.ParseTime("0"), 0);
  EXPECT_EQ(root.ParseTime("abc"), -1);
  EXPECT_EQ(root.ParseTime("99999999999999999999"), -1);
}

TEST(MidiTimeText, BarModeCountsFromOneAndRefusesNegativePositions) {
  TimeDisplay bars(0);
  CMidi root;
  root.CreatePart(0);
  EXPECT_EQ(root.FormatTime(0), "1:1:0000");
  EXPECT_EQ(root.ParseTime("1:1"), 0);
  EXPECT_EQ(root.ParseTime("1:1:0005"), 0);  // a part without bars has only tick 0
  EXPECT_EQ(root.ParseTime("0:1:0"), -1);
  EXPECT_EQ(root.ParseTime("1:1:-3"), -1);
  EXPECT_EQ(root.ParseTime("7"), -1);
  // This is the smallest int32_t, from which the step to a zero-based bar could not subtract one
  // without overflow.
  EXPECT_EQ(root.ParseTime("-2147483648:1:0"), -1);
}

TEST(MidiTimeText, PositionsOfBarsReadAndWriteInBothModes) {
  MidiModel m({{4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}});
  {
    TimeDisplay bars(0);
    // A 4/4 bar has 480 ticks, so 1930 is four bars (1920) and 10 ticks: bar 5, beat 1.
    EXPECT_EQ(m.root.FormatTime(1930), "5:1:0010");
    EXPECT_EQ(m.root.ParseTime("5:1:10"), 1930);
    EXPECT_EQ(m.root.ParseTime("0:1:0"), -1);
    EXPECT_EQ(m.part->FormatBarBeatTick(1, 2, 3), "2:3:0003");
  }
  TimeDisplay ticks(1);
  EXPECT_EQ(m.root.FormatTime(1930), "1930");
  EXPECT_EQ(m.root.ParseTime("1930"), 1930);
  EXPECT_EQ(m.root.ParseTime("abc"), -1);
  EXPECT_EQ(m.root.ParseTime(""), 0);
  // Zero-based bar 1, beat 2 and tick 3 make 480 + 2 * 120 + 3 = 723.
  EXPECT_EQ(m.part->FormatBarBeatTick(1, 2, 3), "723");
}

}  // namespace
