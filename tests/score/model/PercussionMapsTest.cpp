// The drum sets of a percussion staff: presets, lookups and maps built for
// the drums a piece uses.

#include "score/model/PercussionMaps.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>

namespace {

std::array<bool, 256> Used(std::initializer_list<int> notes) {
  std::array<bool, 256> used{};
  for (int note : notes) used[static_cast<size_t>(note)] = true;
  return used;
}

}  // namespace

TEST(PercussionMaps, PresetsAnswerLookups) {
  const TPercussionMaps maps;
  EXPECT_EQ(maps.GetNote(5, 0x88010), 81);
  EXPECT_EQ(maps.GetNote(1, 0x87FFF), 0);
  EXPECT_EQ(maps.GetNote(1, 0x88004), 49);
  for (int kind = 1; kind <= 5; ++kind) {
    EXPECT_EQ(maps.GetNote(kind, 0x88011), 0) << kind;
    EXPECT_EQ(maps.GetNote(kind, 0x87FF7), 0) << kind;
  }
  EXPECT_EQ(maps.FindPosition(3, 46), 0x88000);
  EXPECT_EQ(maps.FindPosition(1, 38), -1);
  // Every smaller set plays what the full set plays where it has a note.
  for (int kind = 1; kind < 5; ++kind) {
    for (int entry = 0; entry < TPercussionMaps::kEntries; ++entry) {
      const int note = maps.Map(kind)[entry];
      if (note) {
        EXPECT_EQ(note, maps.Map(5)[entry]) << kind << " " << entry;
      }
    }
  }
  EXPECT_EQ(maps.Map(2)[6], 38);
  EXPECT_EQ(maps.Map(2)[5], 0);
  EXPECT_EQ(maps.Map(4)[22], 59);
}

TEST(PercussionMaps, LineCountsChooseAKind) {
  struct Case {
    int lines, kind;
  } cases[] = {{1, 1}, {5, 5}, {6, 1}, {7, 2}, {10, 5}, {0, 5}, {-3, 5}};
  for (const Case& c : cases) EXPECT_EQ(TPercussionMaps::KindForLines(c.lines), c.kind) << c.lines;
}

TEST(PercussionMaps, SetNoteIgnoresPositionsOutsideTheMap) {
  TPercussionMaps maps;
  const TPercussionMaps before = maps;
  maps.SetNote(0x87FF7, 5, 99);
  maps.SetNote(0x88011, 5, 99);
  maps.SetNote(0x88000, 0, 99);
  maps.SetNote(0x88000, 6, 99);
  EXPECT_EQ(maps.Compare(before), 0);
  maps.SetNote(0x87FF8, 2, 99);
  EXPECT_EQ(maps.Map(2)[0], 99);
  EXPECT_NE(maps.Compare(before), 0);
  maps.ResetToPresets();
  EXPECT_EQ(maps.Compare(before), 0);
}

TEST(PercussionMaps, PlaceNoteSwapsWithTheFormerEntry) {
  TPercussionMaps maps;
  maps.PlaceNote(5, 12, 36);  // 36 stood at entry 0, 49 at entry 12
  EXPECT_EQ(maps.Map(5)[12], 36);
  EXPECT_EQ(maps.Map(5)[0], 49);
  maps.PlaceNote(1, 12, 38);  // not in the map: 49 is simply replaced
  EXPECT_EQ(maps.Map(1)[12], 38);
  EXPECT_EQ(maps.FindPosition(1, 49), -1);
}

TEST(PercussionMaps, FewUsedNotesStandAroundTheMiddle) {
  {
    TPercussionMaps maps;
    const auto used = Used({38});
    EXPECT_EQ(maps.BuildFromUsedNotes(used.data()), 1);
    EXPECT_EQ(maps.Map(1)[12], 38);
    EXPECT_EQ(maps.FindPosition(1, 49), -1);
  }
  struct Case {
    std::initializer_list<int> notes;
    int kind;
    std::initializer_list<int> entries;
  } cases[] = {
      {{35, 38}, 2, {10, 14}},
      {{35, 38, 42}, 3, {10, 12, 14}},
      {{35, 38, 42, 46}, 3, {10, 11, 12, 14}},
      {{35, 38, 42, 46, 49}, 3, {10, 11, 12, 13, 14}},
      {{35, 38, 42, 46, 49, 51}, 2, {9, 10, 11, 13, 14, 15}},
  };
  for (const Case& c : cases) {
    TPercussionMaps maps;
    const auto used = Used(c.notes);
    EXPECT_EQ(maps.BuildFromUsedNotes(used.data()), c.kind);
    auto entry = c.entries.begin();
    for (int note : c.notes) EXPECT_EQ(maps.Map(c.kind)[*entry++], note) << note;
  }
}

TEST(PercussionMaps, ManyUsedNotesFillTheFullSetFromTheMiddle) {
  TPercussionMaps maps;
  // 36, 38 and 42 are in the full set already; the others take the entries
  // nearest the middle whose notes are not used.
  const auto used = Used({36, 38, 42, 20, 21, 22, 23});
  EXPECT_EQ(maps.BuildFromUsedNotes(used.data()), 5);
  EXPECT_EQ(maps.Map(5)[12], 20);
  EXPECT_EQ(maps.Map(5)[13], 21);
  EXPECT_EQ(maps.Map(5)[11], 22);
  EXPECT_EQ(maps.Map(5)[14], 23);
  EXPECT_EQ(maps.Map(5)[0], 36);
  EXPECT_EQ(maps.Map(5)[6], 38);
  // With every entry taken by a used note, a new note finds no place, and
  // the outermost entries are never taken.
  TPercussionMaps full;
  std::array<bool, 256> all{};
  for (int entry = 0; entry < TPercussionMaps::kEntries; ++entry) all[full.Map(5)[entry]] = true;
  all[100] = true;
  EXPECT_EQ(full.BuildFromUsedNotes(all.data()), 5);
  EXPECT_EQ(full.FindPosition(5, 100), -1);
  EXPECT_EQ(full.Compare(TPercussionMaps()), 0);
  TPercussionMaps empty;
  EXPECT_EQ(empty.BuildFromUsedNotes(Used({}).data()), 5);
  EXPECT_EQ(empty.Compare(TPercussionMaps()), 0);
}
