#include <gtest/gtest.h>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "midi/Midi.h"

namespace {

// The application's time display setting, installed for one test.
class TimeDisplay {
 public:
  explicit TimeDisplay(int mode) {
    m_settings.CreateSettingsSet(false);
    m_settings.DeclareInt(1282, false, mode);
    m_before = SetAppSettings(&m_settings);
  }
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
  EXPECT_EQ(root.ParseTime("-2147483648:1:0"), -1);
}

}  // namespace
