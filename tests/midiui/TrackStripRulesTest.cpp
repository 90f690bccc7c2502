/*
 * Checks the rules behind a track strip's controls and the note list of the metronome. Scroll
 * codes change a value within 0 to 127, track numbers gain a part prefix once there are three
 * parts, and names are matched whole in any letter case. The metronome's list runs from high to
 * low, so entry and note are turned into each other by subtracting from 127.
 */
#include "midiui/TrackStripRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "instruments/templates/NameBanks.h"
#include "midi/MidiNote.h"
#include "midiui/MetronomeNotes.h"

namespace {

TEST(TrackStripRules, StepValueStaysInTheMidiRange) {
  struct TCase {
    int value, code, position, expected;
  };
  // Codes 0 and 1 step by one, while 2 and 3 take larger steps, and all of them stop at 0 and 127.
  // Codes 4 and 5 take the position, held to the range, so 400 gives 127. Codes 6 and 7 go to the
  // ends, and an unknown code such as 8 changes nothing.
  const TCase cases[] = {
      {125, 3, 0, 127}, {5, 2, 0, 0},   {64, 0, 0, 63},    {64, 1, 0, 65},  {0, 0, 0, 0},  {127, 1, 0, 127},
      {64, 4, 90, 90},  {64, 5, 12, 12}, {64, 5, 400, 127}, {64, 6, 0, 0},  {64, 7, 0, 127}, {64, 8, 3, 64},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(StepValue(c.value, c.code, c.position), c.expected) << c.value << " " << c.code << " " << c.position;
  }
}

TEST(TrackStripRules, TracksAreNumberedWithTheirPartFromThreeParts) {
  EXPECT_EQ(TrackStripNumber(2, 0, 2), "2");
  EXPECT_EQ(TrackStripNumber(1, 0, 0), "0");
  // The part counts from 0 and is shown from 1, while the track number is shown as given.
  EXPECT_EQ(TrackStripNumber(3, 0, 2), "1:2");
  EXPECT_EQ(TrackStripNumber(5, 4, 1), "5:1");
}

TEST(TrackStripRules, NamesAreFoundInAnyLetterCase) {
  const std::vector<std::string> names{"Piano", "Acoustic Guitar", "Flute"};
  EXPECT_EQ(FindNameIgnoringCase(names, "acoustic GUITAR"), 1);
  EXPECT_EQ(FindNameIgnoringCase(names, "Flute"), 2);
  EXPECT_EQ(FindNameIgnoringCase(names, "Flutes"), -1);
  EXPECT_EQ(FindNameIgnoringCase({}, ""), -1);
}

TEST(MetronomeNotes, TheListRunsFrom127DownAndNamesDrumsOnlyOnAPercussionChannel) {
  std::vector<TMidiOutDevice> devices{TMidiOutDevice(-1)};
  devices[0].channelGroups[0].drumBank = 7;
  const std::vector<std::string> notes = MetronomeNoteNames(devices, 0, 0);
  ASSERT_EQ(notes.size(), 128u);
  EXPECT_EQ(notes.front(), FormatNoteName(127));
  EXPECT_EQ(notes.back(), FormatNoteName(0));
  const std::vector<std::string> drums = MetronomeNoteNames(devices, 0, 9);
  // Channel 9 is the percussion channel. Note 36 stands at entry 127 - 36 = 91, and its name comes
  // from drum bank 7 set above.
  EXPECT_EQ(drums[127 - 36], LoadBankEntryName(36, 7));
  // A port that is not listed plays no drums.
  EXPECT_EQ(MetronomeNoteNames(devices, 3, 9), notes);
  EXPECT_EQ(MetronomeNoteEntry(42), 85);
  EXPECT_EQ(MetronomeEntryNote(85), 42);
  // A note outside the range falls back to entry 0, which is note 127.
  EXPECT_EQ(MetronomeNoteEntry(200), 0);
}

}  // namespace
