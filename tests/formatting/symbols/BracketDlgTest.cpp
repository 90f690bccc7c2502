#include "formatting/symbols/BracketDlg.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TBracketTable Table(const std::vector<uint32_t>& flags) {
  TBracketTable table;
  for (const uint32_t f : flags) table.push_back({nullptr, f});
  return table;
}

std::vector<uint32_t> Flags(const TBracketTable& table) {
  std::vector<uint32_t> flags;
  for (const TBracketEntry& e : table) flags.push_back(e.flags);
  return flags;
}

// What the view's commands do: clear the groups, then add the kind to all.
std::vector<uint32_t> Command(const std::vector<uint32_t>& flags, int32_t kind) {
  TBracketTable table = Table(flags);
  CBracketDlg logic(table);
  EXPECT_EQ(logic.Apply(CBracketDlg::kClearGroups, false, true), static_cast<int32_t>(flags.size()));
  if (kind != CBracketDlg::kClearGroups) (void)logic.Apply(kind, false, true);
  return Flags(table);
}

TEST(BracketDlg, TheCommandsGroupEveryStaffAndKeepTheBarlineBits) {
  EXPECT_EQ(Command({0, 0, 0}, CBracketDlg::kBracket), (std::vector<uint32_t>{0x30, 0x10, 0x50}));
  EXPECT_EQ(Command({3, 1, 5}, CBracketDlg::kBracket), (std::vector<uint32_t>{0x33, 0x11, 0x55}));
  EXPECT_EQ(Command({7}, CBracketDlg::kBracket), (std::vector<uint32_t>{0x77}));
  EXPECT_EQ(Command({0}, CBracketDlg::kBracket), (std::vector<uint32_t>{0x70}));
  EXPECT_EQ(Command({7, 7}, CBracketDlg::kGrandStaff), (std::vector<uint32_t>{0x307, 0x507}));
  // "None" after "Grand Staff" and after a mixed grouping.
  EXPECT_EQ(Command({0x307, 0x107, 0x507}, CBracketDlg::kClearGroups), (std::vector<uint32_t>{7, 7, 7}));
  EXPECT_EQ(Command({0x333, 0x551, 0x705}, CBracketDlg::kClearGroups), (std::vector<uint32_t>{3, 1, 5}));
}

TEST(BracketDlg, ApplyOnTheSelectionAddsAndRemovesEachKind) {
  const struct {
    std::vector<uint32_t> flags;
    std::vector<int32_t> selection;
    int32_t kind;
    bool add;
    std::vector<uint32_t> expected;
  } cases[] = {
      {{0, 0, 0, 0}, {1, 2}, CBracketDlg::kBracket, true, {0, 0x30, 0x50, 0}},
      {{0, 0, 0}, {2, 0}, CBracketDlg::kGrandStaff, true, {0x300, 0, 0x500}},
      {{0x30, 0x10, 0x50}, {1}, CBracketDlg::kBracket, false, {0x30, 0, 0x50}},
      {{0x307, 0x507}, {0, 1}, CBracketDlg::kGrandStaff, false, {7, 7}},
      {{7, 7, 7}, {0, 1, 2}, CBracketDlg::kBarlines, true, {3, 1, 5}},
      {{0, 0}, {1}, CBracketDlg::kBarlines, true, {0, 7}},
      {{0x37, 0x17}, {0, 1}, CBracketDlg::kBarlines, false, {0x30, 0x10}},
      // Indices outside the table are left out.
      {{0, 0}, {-1, 5, 1}, CBracketDlg::kBracket, true, {0, 0x70}},
  };
  for (const auto& c : cases) {
    TBracketTable table = Table(c.flags);
    CBracketDlg logic(table);
    logic.selection = c.selection;
    (void)logic.Apply(c.kind, true, c.add);
    EXPECT_EQ(Flags(table), c.expected) << c.kind << " " << c.add;
  }
}

TEST(BracketDlg, RepairFindsAndMendsWrongGroupMarks) {
  const struct {
    std::vector<uint32_t> flags;
    int32_t firstWrong;
    std::vector<uint32_t> repaired;
  } cases[] = {
      {{0x30, 0x10, 0x50}, -1, {0x30, 0x10, 0x50}},
      {{0x70, 0, 0x300, 0x500}, -1, {0x70, 0, 0x300, 0x500}},
      // A member without a start becomes the start.
      {{0x10, 0x10, 0x50}, 0, {0x30, 0x10, 0x50}},
      // A start inside an open group ends the group before it.
      {{0x30, 0x30, 0x50}, 1, {0x70, 0x30, 0x50}},
      // A staff outside every group closes the open one.
      {{0x30, 0x10, 0}, 2, {0x30, 0x50, 0}},
      // An end without its start gets the start.
      {{0, 0x50}, 1, {0, 0x70}},
      // A group still open at the end gets its end.
      {{0x300, 0x100}, 1, {0x300, 0x500}},
      // A bracket starting or ending inside a grand staff starts or ends it.
      {{0x330, 0x150, 0x500}, 1, {0x330, 0x550, 0x300 | 0x500}},
  };
  for (const auto& c : cases) {
    TBracketTable table = Table(c.flags);
    CBracketDlg logic(table);
    EXPECT_EQ(logic.Repair(false), c.firstWrong) << c.flags[0];
    EXPECT_EQ(Flags(table), c.flags) << "validating changes nothing";
    (void)logic.Repair(true);
    EXPECT_EQ(Flags(table), c.repaired) << c.flags[0];
  }
}

TEST(BracketDlg, BarlineModesAndRuns) {
  TBracketTable table = Table({0x30, 0x50, 0, 0x300, 0x500});
  CBracketDlg logic(table);
  logic.ApplyBarlineMode(CBracketDlg::kBarlinesByGroup);
  EXPECT_EQ(Flags(table), (std::vector<uint32_t>{0x33, 0x55, 7, 0x303, 0x505}));
  logic.ApplyBarlineMode(CBracketDlg::kBarlinesAlone);
  EXPECT_EQ(Flags(table), (std::vector<uint32_t>{0x37, 0x57, 7, 0x307, 0x507}));

  TBracketTable runs = Table({3, 0, 1, 7, 0});
  CBracketDlg normalise(runs);
  normalise.NormaliseBarlineRuns();
  EXPECT_EQ(Flags(runs), (std::vector<uint32_t>{3, 1, 5, 7, 7}));
}

TEST(BracketDlg, TheOpenWindowRepairsAfterEachSelectionChange) {
  TBracketTable table = Table({0x30, 0x10, 0x50, 0});
  CBracketDlg logic(table);
  logic.windowOpen = true;
  logic.selection = {1};
  // Removing the middle staff's bracket leaves the first open: the repair
  // ends it there.
  (void)logic.Apply(CBracketDlg::kBracket, true, false);
  EXPECT_EQ(Flags(table), (std::vector<uint32_t>{0x70, 0, 0x50 | 0x20, 0}));
  logic.repair = false;
  logic.barlineMode = CBracketDlg::kBarlinesAlone;
  logic.selection = {3};
  (void)logic.Apply(CBracketDlg::kGrandStaff, true, true);
  EXPECT_EQ(Flags(table), (std::vector<uint32_t>{0x77, 7, 0x77, 0x707}));
}

}  // namespace
