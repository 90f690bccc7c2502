// Barline groups read from a NIFF staff and the barline kinds of their codes.

#include <gtest/gtest.h>

#include <vector>

#include "import/niff/NiffBarlines.h"
#include "import/niff/NiffBuilder.h"
#include "import/niff/NiffRead.h"

using namespace niff_test;

namespace {

// Builds one-staff files in memory, loads them through CNiffRead and checks the collected groups
// and the kinds their codes map to. Each test passes its music through ReadGroups, whose status is
// 0 on success.
constexpr int kThin = 1;
constexpr int kThick = 2;

// Uses EXPECT, not ASSERT, because a gtest ASSERT needs a function returning void.
int ReadGroups(const std::vector<Bytes>& music, std::vector<TNiffBarlineGroup>& groups, bool& between) {
  CNiffRead reader;
  EXPECT_TRUE(reader.LoadBytes(OneStaffFile(music), "in.nif"));
  const int cursor = reader.AllocCursor();
  EXPECT_EQ(reader.SeekStaff(cursor, 0), 0);
  return CollectNiffBarlineGroups(reader, cursor, groups, between);
}

}  // namespace

TEST(NiffBarlines, GroupsGiveTheirKinds) {
  // The codes are sums: 1 for dots before, 2 or 4 for a thin or thick first line, 8 or 16 for the
  // second, 32 or 64 for the third, 128 for dots after. Dots, thin, thick give 1 + 2 + 16 = 19.
  const struct {
    const char* name;
    std::vector<Bytes> lines;
    int code, kind;
  } cases[] = {
      {"thin", {Barline(kThin)}, 2, 1},
      {"thick, thin, dots", {Barline(kThick), Barline(kThin), RepeatDots()}, 140, 4},
      {"dots, thin, thick", {RepeatDots(), Barline(kThin), Barline(kThick)}, 19, 5},
      {"thin, thick", {Barline(kThin), Barline(kThick)}, 18, 3},
      {"thin, thin", {Barline(kThin), Barline(kThin)}, 10, 2},
      {"dots, thin, thick, dots", {RepeatDots(), Barline(kThin), Barline(kThick), RepeatDots()}, 147, 1},
      {"four lines count as three", {Barline(kThin), Barline(kThick), Barline(kThin), Barline(kThick)}, 50, 1},
      {"thin, thick, thin", {Barline(kThin), Barline(kThick), Barline(kThin)}, 50, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All lines follow one event, so they form a single group at 0 + 500.
    std::vector<Bytes> music{TimeSlice(1, 0), TimeSlice(2, 500)};
    music.insert(music.end(), c.lines.begin(), c.lines.end());
    std::vector<TNiffBarlineGroup> groups;
    bool between = false;
    ASSERT_EQ(ReadGroups(music, groups, between), 0);
    ASSERT_EQ(groups.size(), 1U);
    EXPECT_EQ(groups[0], (TNiffBarlineGroup{500, c.code}));
    EXPECT_EQ(NiffBarlineKind(groups[0].code), c.kind);
  }
  // 128 + 4 + 1: a thick line with dots on both sides.
  EXPECT_EQ(NiffBarlineKind(133), 6);
  // 1 + 2 + 4 marks the first line both thin and thick, and falls back to kind 1.
  EXPECT_EQ(NiffBarlineKind(7), 1);
}

TEST(NiffBarlines, EventsCloseGroupsAndMeasureStartsMoveTheOrigin) {
  std::vector<TNiffBarlineGroup> groups;
  // Starts true so that the check below proves the call clears it.
  bool between = true;
  ASSERT_EQ(ReadGroups({TimeSlice(1, 100), TimeSlice(2, 20), RepeatDots(), TimeSlice(2, 50), Barline(kThin),
                        TimeSlice(1, 900), Barline(kThin), TimeSlice(2, 30), Barline(kThick)},
                       groups, between),
            0);
  // The dots before the event at 50 are forgotten there.
  // A measure start does not close a group; an event does.
  EXPECT_EQ(groups, (std::vector<TNiffBarlineGroup>{{150, 10}, {1030, 4}}));
  EXPECT_FALSE(between);
  // An event at offset 0 of its measure carries the barline, which sets the flag.
  ASSERT_EQ(ReadGroups({TimeSlice(1, 100), TimeSlice(2, 0), Barline(kThin)}, groups, between), 0);
  EXPECT_TRUE(between);
}

TEST(NiffBarlines, TimeSliceWithoutPlacementStopsTheStaff) {
  std::vector<TNiffBarlineGroup> groups;
  bool between = false;
  // Built by hand because TimeSlice always adds the placement tag.
  EXPECT_EQ(ReadGroups({TimeSlice(1, 0), Chunk("tmsl", Bytes{2, 0, 1, 0, 4}), Barline(kThin)}, groups, between),
            CNiffRead::kNoGraphics);
}
