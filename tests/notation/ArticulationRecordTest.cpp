/*
 * Checks the byte record that holds a chord's articulation marks: setting a kind, clearing one
 * side, naming palette tools, making MIDI groups and reading two file versions. With builds a
 * record from index and value pairs, and GroupKinds turns a record into the kinds of its MIDI
 * groups. Expected results are mostly whole records rather than single bytes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "midi/MidiArticulationGroups.h"
#include "notation/Articulations.h"
#include "support/ReaderOver.h"

namespace {

// Bytes not listed keep their default. Values are narrowed to a signed byte, so {9, 128} stores
// -128 and not 128.
TArticulations With(std::initializer_list<std::pair<int, int>> entries) {
  TArticulations record;
  for (auto [index, value] : entries) record.bytes[static_cast<size_t>(index)] = static_cast<int8_t>(value);
  return record;
}

std::vector<int32_t> GroupKinds(const TArticulations& record) {
  std::vector<int32_t> kinds;
  for (CMidiArticulationGroup* group : MakeArticulationGroups(record)) {
    kinds.push_back(group->GetKind());
    // The groups arrive as raw pointers that this function must delete, so the kind is copied out
    // first.
    delete group;
  }
  return kinds;
}

TEST(ArticulationRecord, EditsGroupsAndSidesOfTheRecord) {
  struct TCase {
    const char* name;
    TArticulations before;
    int kind;
    int side;
    TArticulations after;
    std::vector<int32_t> groups;
    bool above;
    bool below;
  };
  // The side passed in does not decide where bowing stands: kind 9 with side 1 stores -1 in byte
  // 8, and the mark counts as above. In the first row kind 14 sets byte 5 and returns bytes 3, 13
  // and 14 to their defaults.
  const TCase cases[] = {
      {"mordent clears the turn and its accidentals", With({{3, -1}, {13, 8}, {14, 32}}), 14, 1, With({{5, 1}}),
       {14}, false, true},
      {"staccato below replaces staccato above", With({{0, -1}}), 1, 1, With({{0, 1}}), {8}, false, true},
      {"bowing alone plays nothing and stands above", With({}), 9, 1, With({{8, -1}}), {}, true, false},
      {"sforzando", With({}), 11, -1, With({{9, 2}}), {5}, true, false},
      {"accent and tremolo", With({{1, -1}}), 6, -1, With({{1, -1}, {7, 2}}), {7, 16}, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TArticulations record = c.before;
    ASSERT_TRUE(record.SetKind(c.kind, c.side));
    EXPECT_EQ(record, c.after);
    EXPECT_EQ(GroupKinds(record), c.groups);
    EXPECT_EQ(record.HasMarksAbove(), c.above);
    EXPECT_EQ(record.HasMarksBelow(), c.below);
  }
  // A sforzato byte out of the known range: 128 and above make no group, 3
  // plays as a sforzando.
  EXPECT_EQ(GroupKinds(With({{9, 128}})), std::vector<int32_t>{});
  EXPECT_EQ(GroupKinds(With({{9, 3}})), std::vector<int32_t>{5});
  // Every mark in the order the chord makes the groups.
  EXPECT_EQ(GroupKinds(With({{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {9, 1}})),
            (std::vector<int32_t>{7, 6, 4, 8, 9, 14, 15, 16, 18}));
}

TEST(ArticulationRecord, ClearingOneSideKeepsTheOther) {
  // Byte 9 is positive, yet it stands above together with the negative bytes 0 and 8; bytes 1 and
  // 4 stand below. Byte 10 belongs to neither side and survives both calls.
  TArticulations record = With({{0, -1}, {1, 1}, {4, 1}, {8, -2}, {9, 1}, {10, 50}});
  TArticulations above = record;
  above.ClearMarksAbove();
  EXPECT_EQ(above, With({{1, 1}, {4, 1}, {10, 50}}));
  TArticulations below = record;
  below.ClearMarksBelow();
  EXPECT_EQ(below, With({{0, -1}, {8, -2}, {9, 1}, {10, 50}}));
}

TEST(ArticulationRecord, PaletteFeedbackAndHitTestPerSide) {
  struct TCase {
    TArticulations record;
    int fermata;
    uint32_t above;
    uint32_t below;
  };
  // The fermata comes in as an argument: -1 reports 16439 above, 1 reports it below. One number
  // comes back per side, so bytes 8 and 9 together give just 16550.
  const TCase cases[] = {
      {With({{0, -1}, {4, -1}}), 0, 16434, 0},
      {With({{4, 1}, {1, 1}}), -1, 16439, 16435},
      {With({{8, -2}, {9, 2}}), 0, 16550, 0},
      {With({{9, 1}}), 1, 16516, 16439},
      {With({{3, -1}, {6, 1}}), 0, 16548, 16442},
      {With({}), 0, 0, 0},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(c.record.GetToolAbove(c.fermata), c.above);
    EXPECT_EQ(c.record.GetToolBelow(c.fermata), c.below);
  }
  const TArticulations record = With({{7, 3}, {8, -1}, {9, 2}});
  for (uint32_t tool : {16443u, 16446u, 16549u, 16550u, 16516u, 16517u}) EXPECT_TRUE(record.HasToolMark(tool, 0));
  for (uint32_t tool : {16434u, 16435u, 16437u, 16438u, 16441u, 16442u, 16548u, 16439u}) {
    EXPECT_FALSE(record.HasToolMark(tool, 0)) << tool;
  }
  EXPECT_TRUE(record.HasToolMark(16439, 1));
  EXPECT_FALSE(TArticulations::IsArticulationTool(16400));
}

TEST(ArticulationRecord, OlderFilesLackTheSforzandoAndTheAuxiliaryAccidentals) {
  // Bytes 0..8, then [9], then 12, 10, 11, then [13, 14].
  const std::vector<uint8_t> v512 = {1, 0, 0, 0, 0, 0, 0, 2, 0xfe, 25, 50, 30};
  ReaderOver old(v512, 512);
  TArticulations record;
  record.Read(old);
  EXPECT_EQ(record, With({{0, 1}, {7, 2}, {8, -2}, {12, 25}, {10, 50}, {11, 30}}));
  const std::vector<uint8_t> v517 = {1, 0, 0, 0, 0, 0, 0, 2, 0xfe, 2, 25, 50, 30, 8, 32};
  ReaderOver current(v517, 517);
  record.Read(current);
  EXPECT_EQ(record, With({{0, 1}, {7, 2}, {8, -2}, {9, 2}, {12, 25}, {10, 50}, {11, 30}, {13, 8}, {14, 32}}));
}

}  // namespace
