/*
 * Checks how metronome settings pass between TMetronomeSettings and an option store, and how
 * modifier keys are packed into a key code. The fixture swaps a map-backed store into the global
 * hook while a test runs, so Store, Load and free getters such as GetCountInBars work on the same
 * map. Tests also write to that map directly to set up odd stored values.
 */
#include <gtest/gtest.h>

#include <map>

#include "playback/MidiKeyboardMap.h"
#include "playback/PlaybackOptions.h"

namespace {

class CMapOptionStore : public IPlaybackOptionStore {
 public:
  bool GetOptionBool(int32_t id) const override { return GetOptionInt(id) != 0; }
  void SetOptionBool(int32_t id, bool value) override { values[id] = value ? 1 : 0; }
  // An id that was not written reads 0, and so false as a bool. Looking up with find adds no
  // entry, which keeps the count checks on the map meaningful.
  int GetOptionInt(int32_t id) const override {
    const auto found = values.find(id);
    return found == values.end() ? 0 : found->second;
  }
  void SetOptionInt(int32_t id, int value) override { values[id] = value; }

  std::map<int32_t, int> values;
};

class MetronomeSettingsTest : public ::testing::Test {
 protected:
  // Exchange returns the store it replaces; the destructor puts that one back, so the hook does
  // not point at a dead map after the test.
  MetronomeSettingsTest() { m_previous = PlaybackOptionStoreHook().Exchange(&store); }
  ~MetronomeSettingsTest() override { (void)PlaybackOptionStoreHook().Exchange(m_previous); }

  CMapOptionStore store;

 private:
  IPlaybackOptionStore* m_previous = nullptr;
};

TEST_F(MetronomeSettingsTest, CountInAndStartOnTheFirstMessageExcludeEachOther) {
  TMetronomeSettings settings;
  settings.SetStartOnFirstMessage(true);
  settings.SetCountIn(0);
  EXPECT_TRUE(settings.startOnFirstMessage);
  settings.SetCountIn(1);
  EXPECT_FALSE(settings.startOnFirstMessage);
  EXPECT_EQ(settings.countIn, 1);
  settings.SetStartOnFirstMessage(true);
  EXPECT_EQ(settings.countIn, 0);
  settings.SetCountIn(300);
  EXPECT_EQ(settings.countIn, 127);
}

TEST_F(MetronomeSettingsTest, StoreWritesEveryOptionAndLoadReadsThemBack) {
  TMetronomeSettings settings;
  settings.duringRecording = true;
  settings.click1 = true;
  settings.note1 = 76;
  settings.note2 = 77;
  settings.velocity1 = 127;
  settings.velocity2 = 64;
  settings.port = 2;
  settings.channel = 9;
  settings.countIn = 3;
  settings.Store();
  // Counting entries catches an option Store skipped, since a missing one would just read 0.
  for (int32_t id = 1431; id <= 1441; ++id) EXPECT_EQ(store.values.count(id), 1u) << id;
  EXPECT_EQ(store.values[1434], 76);
  EXPECT_EQ(store.values[1441], 3);
  const TMetronomeSettings loaded = TMetronomeSettings::Load();
  EXPECT_TRUE(loaded.duringRecording && loaded.click1 && !loaded.click2);
  EXPECT_EQ(loaded.note2, 77);
  EXPECT_EQ(loaded.velocity2, 64);
  EXPECT_EQ(loaded.port, 2);
  EXPECT_EQ(loaded.channel, 9);
  EXPECT_EQ(loaded.countIn, 3);
  EXPECT_EQ(GetCountInBars(0), 3);
  EXPECT_EQ(GetCountInBars(2), 0);  // step recording counts in nothing

  // While recording starts with the first message, the count-in reads 0.
  store.values[1440] = 1;
  // Id 1441 still holds 3 here, so the 0 comes from id 1440 being set.
  EXPECT_EQ(TMetronomeSettings::Load().countIn, 0);
  EXPECT_EQ(GetCountInBars(0), 0);
  // Numbers out of range from a damaged file are held to MIDI's.
  store.values[1440] = 0;
  store.values[1436] = 999;
  store.values[1439] = -4;
  EXPECT_EQ(GetMetronomeVelocity1(), 127);
  EXPECT_EQ(GetMetronomeChannel(), 0);
}

TEST(KeyWithModifiers, ShiftAndCtrlTakeTheTopBits) {
  EXPECT_EQ(GetKeyWithModifiers('A', true, true), 0xC041u);
  EXPECT_EQ(GetKeyWithModifiers('A', true, false), 0x4041u);
  EXPECT_EQ(GetKeyWithModifiers('A', false, false), 0x41u);
  // The key's own top two bits are cleared before the modifiers go in: 0xFFFF becomes 0x3FFF, and
  // Ctrl adds 0x8000.
  EXPECT_EQ(GetKeyWithModifiers(0xFFFFu, false, true), 0xBFFFu);
}

}  // namespace
