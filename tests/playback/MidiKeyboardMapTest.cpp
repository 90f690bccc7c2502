// The computer keyboard as a drum kit: which key strokes it takes and what
// it sends for them.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "playback/MidiKeyboardMap.h"

namespace {

constexpr uint32_t kDeviceMask = 0x4;

// Collects what the map sends in sent, and feeds it key messages. Down and Up return true when the
// map takes the stroke, which keeps it from going further.
class MidiKeyboardMapTest : public ::testing::Test {
 protected:
  MidiKeyboardMapTest() {
    map.SetOutput([this](uint32_t word, uint32_t parameter) { sent.emplace_back(word, parameter); }, kDeviceMask);
  }
  bool Down(uint32_t key) { return map.FilterMessage(kKeyDownMessage, key); }
  bool Up(uint32_t key) { return map.FilterMessage(kKeyUpMessage, key); }

  CMidiKeyboardMap map;
  std::vector<std::pair<uint32_t, uint32_t>> sent;
};

TEST_F(MidiKeyboardMapTest, TheDefaultKeysAreTheLowerLetterRowsAndTheComma) {
  struct TCase {
    uint32_t key;
    int note;
  };
  // A shifted Z finds no note because the modifier bit is part of the key code compared.
  const TCase cases[] = {{'Z', 35}, {'X', 36}, {'C', 38}, {'A', 41}, {0xBC, 46}, {'K', 81}, {'Q', -1}, {'Z' | kShiftKeyBit, -1}};
  for (const TCase& c : cases) EXPECT_EQ(map.NoteOf(c.key), c.note) << c.key;
  EXPECT_EQ(GetDefaultDrumKey(35), uint32_t{'Z'});
  // 0 means that a drum has no default key.
  EXPECT_EQ(GetDefaultDrumKey(37), 0u);
}

TEST_F(MidiKeyboardMapTest, HoldingAKeySendsOneNoteOnAndOneNoteOff) {
  map.Activate(1);
  EXPECT_TRUE(Down('Z'));
  EXPECT_TRUE(Down('Z'));  // the keyboard's repeat
  EXPECT_TRUE(Down('Z'));
  EXPECT_TRUE(Up('Z'));
  // The low byte is a note-on or note-off on channel 9, counted from 0; 0x23 is note 35 and 0x55
  // velocity 85. The repeated strokes add nothing between them.
  const std::vector<std::pair<uint32_t, uint32_t>> expected = {{0x9E552399, kDeviceMask}, {0x9E552389, kDeviceMask}};
  EXPECT_EQ(sent, expected);
}

TEST_F(MidiKeyboardMapTest, WhileOnEveryKeyButTheSpaceBarIsSwallowed) {
  map.Activate(1);
  EXPECT_TRUE(Down('Z' | kShiftKeyBit)) << "Shift+z is another key";
  EXPECT_TRUE(Up('Z' | kShiftKeyBit));
  EXPECT_TRUE(Down('Q')) << "no drum";
  EXPECT_TRUE(Up('Q'));
  EXPECT_FALSE(Down(kSpaceBarKey));
  EXPECT_FALSE(Up(kSpaceBarKey));
  // Key down and key up are taken, but this message passes even while the map is on.
  EXPECT_FALSE(map.FilterMessage(258, 'Z')) << "a typed character";
  EXPECT_TRUE(sent.empty());

  map.Deactivate();
  // Once off, the map lets even the drum key through, in both directions.
  for (uint32_t key : {uint32_t{'Z'}, uint32_t{'Q'}, kSpaceBarKey}) {
    EXPECT_FALSE(Down(key));
    EXPECT_FALSE(Up(key));
  }
  EXPECT_TRUE(sent.empty());
}

}  // namespace
