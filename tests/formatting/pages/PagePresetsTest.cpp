/*
 * Checks the list of page presets against files built byte by byte, without using the list's own
 * writer. The helpers compose an old "VER 007" file, which must load and come out in the "VER 008"
 * form; cut or foreign files must give either the whole records before the cut or the 24 built-in
 * presets. Other tests fix the values of the built-ins, the display names, which depend on a
 * global units option, and removal and the limit of 255. Tests that use the preset path first
 * create scratch user folders, so that path is asked for only afterwards.
 */
#include "formatting/pages/PagePresets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "score/file/ZidWriter.h"
#include "support/ScratchUserFolders.h"

namespace {

// Installs its own settings, with option 48 set to the given value, for as long as it lives and
// then puts the earlier ones back. Copying is disabled because a second destructor would restore
// the settings again. Two objects have to end in the reverse order of their creation, or the wrong
// settings stay installed.
class UnitsOption {
 public:
  explicit UnitsOption(int metric) {
    m_owner.CreatePropertySet(false);
    m_owner.DeclareInt(48, false, metric);
    m_before = SetAppSettings(&m_owner);
  }
  UnitsOption(const UnitsOption&) = delete;
  UnitsOption& operator=(const UnitsOption&) = delete;
  ~UnitsOption() { SetAppSettings(m_before); }

 private:
  IPropertiesOwner m_owner;
  IPropertiesOwner* m_before;
};

// Writes the highest byte first: 77724 becomes 00 01 2F 9C.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length counts bytes, not characters, and takes two bytes, high one first. "VER 007" with its
// encoding byte therefore gives 01 00 07 and seven letters, ten bytes in all.
void PutText(std::vector<uint8_t>& out, const std::string& text, bool encodingByte) {
  if (encodingByte) out.push_back(1);
  out.push_back(static_cast<uint8_t>(text.size() >> 8));
  out.push_back(static_cast<uint8_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

// A record of a "VER 007" file: a code page 1252 name without its encoding
// byte, and two further values.
void PutOldRecord(std::vector<uint8_t>& out, const std::string& name, uint32_t extra) {
  // Width and height come first, then the margins, beginning with the top one and ending with the
  // right one.
  for (uint32_t v : {77724u, 100584u, 1000u, 2000u, 3000u, 4000u}) PutU32(out, v);
  out.push_back(0);  // Letter
  out.push_back(1);  // landscape
  PutText(out, name, false);
  out.push_back(2);  // left page
  PutU32(out, extra);
  PutU32(out, extra + 1);
}

std::vector<uint8_t> OldFile() {
  std::vector<uint8_t> out;
  PutText(out, "VER 007", true);
  // The number of records, held in a single byte.
  out.push_back(2);
  PutOldRecord(out, "Caf\xe9", 7);
  PutOldRecord(out, "Second", 9);
  return out;
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(PagePresets, AnOldFileLoadsWholeAndSavesInTheCurrentForm) {
  CPagePresetList list;
  ASSERT_EQ(list.LoadBytes(OldFile()), CPagePresetList::ELoad::kRead);
  ASSERT_EQ(list.GetCount(), 2u);
  const TPageSetup& first = list.GetPresets().front();
  EXPECT_EQ(first.Name, "Caf\xe9");
  EXPECT_EQ(first.TopMargin, 1000);
  EXPECT_EQ(first.RightMargin, 4000);
  EXPECT_EQ(first.Orientation, kLandscape);
  EXPECT_EQ(first.Role, 2);
  EXPECT_EQ(first.TopExtra, 7);
  EXPECT_EQ(first.BottomExtra, 8);
  // The old form has only two extra values, which load as top and bottom; the other two have to
  // become 0.
  EXPECT_EQ(first.LeftExtra, 0);
  EXPECT_EQ(first.RightExtra, 0);
  EXPECT_EQ(list.GetPresets().back().Name, "Second");

  std::vector<uint8_t> expected;
  PutText(expected, "VER 008", true);
  // PutText writes encoding byte 1, but the current form marks its texts with 3. The header is the
  // first text, so its mark is byte 0.
  expected[0] = 3;
  expected.push_back(2);
  const auto record = [&](const std::string& utf8Name, uint32_t extra) {
    for (uint32_t v : {77724u, 100584u, 1000u, 2000u, 3000u, 4000u}) PutU32(expected, v);
    expected.push_back(0);
    expected.push_back(1);
    PutText(expected, utf8Name, true);
    // Counted back from the end, the name's bytes and two length bytes follow the encoding byte.
    // For the five bytes of the first name it lies 8 from the end.
    expected[expected.size() - utf8Name.size() - 3] = 3;
    expected.push_back(2);
    // The current form stores four extra values; the two that an old record lacks are written as
    // 0.
    for (uint32_t v : {extra, extra + 1, 0u, 0u}) PutU32(expected, v);
  };
  // The accented letter is one byte in memory but two in the file, so the stored length is 5
  // instead of 4.
  record("Caf\xc3\xa9", 7);
  record("Second", 9);
  EXPECT_EQ(list.Format(), expected);

  CPagePresetList again;
  ASSERT_EQ(again.LoadBytes(list.Format()), CPagePresetList::ELoad::kRead);
  EXPECT_EQ(again.GetPresets(), list.GetPresets());
}

// The header must match exactly, including its case, and a later version is refused as well. Each
// file carries a count of 0, so a header accepted by mistake would show as an empty list instead
// of 24 presets.
TEST(PagePresets, HeadersThatAreNotPresetFilesGiveTheBuiltIns) {
  for (const char* header : {"ver 008", "VER 009", ""}) {
    std::vector<uint8_t> bytes;
    PutText(bytes, header, true);
    bytes.push_back(0);
    CPagePresetList list;
    EXPECT_EQ(list.LoadBytes(bytes), CPagePresetList::ELoad::kBuiltIn) << header;
    EXPECT_EQ(list.GetCount(), 24u) << header;
  }
  ScratchUserFolders folders;
  CPagePresetList missing;
  EXPECT_EQ(missing.Load(GetPagePresetsPath(true)), CPagePresetList::ELoad::kBuiltIn);
  EXPECT_EQ(missing.GetCount(), 24u);
}

// An empty list is a valid state that a user can save. It must not be taken for a failed read and
// replaced by the built-ins.
TEST(PagePresets, CountZeroGivesAnEmptyList) {
  std::vector<uint8_t> bytes;
  PutText(bytes, "VER 008", true);
  bytes.push_back(0);
  CPagePresetList list;
  EXPECT_EQ(list.LoadBytes(bytes), CPagePresetList::ELoad::kRead);
  EXPECT_EQ(list.GetCount(), 0u);
}

TEST(PagePresets, AFileEndingInsideARecordKeepsTheWholeRecordsBeforeIt) {
  const std::vector<uint8_t> whole = OldFile();
  std::vector<uint8_t> header;
  PutText(header, "VER 007", true);
  // The sum is one old record with a four-letter name: six numbers, paper and orientation, name
  // length, name, role and two extras, 41 bytes. With a header of 10 bytes and the count byte, the
  // first record ends at 52.
  const size_t firstRecordEnd = header.size() + 1 + (24 + 2 + 2 + 4 + 1 + 8);
  // Cut inside the second record's numbers, its name's length, its name.
  for (size_t cut : {firstRecordEnd + 3, firstRecordEnd + 27, firstRecordEnd + 31, whole.size() - 1}) {
    CPagePresetList list;
    // The last cut drops a single byte, from the final extra value; even that makes the second
    // record incomplete.
    EXPECT_EQ(list.LoadBytes({whole.begin(), whole.begin() + static_cast<long>(cut)}),
              CPagePresetList::ELoad::kPartly) << cut;
    ASSERT_EQ(list.GetCount(), 1u) << cut;
    EXPECT_EQ(list.GetPresets().front().Name, "Caf\xe9");
  }
  // Nothing whole: the built-in presets; a file that ends before its count too.
  for (size_t cut : {header.size(), header.size() + 5}) {
    // The second cut keeps the count of 2 and four bytes of the first record, which is still not
    // one whole preset.
    CPagePresetList list;
    EXPECT_EQ(list.LoadBytes({whole.begin(), whole.begin() + static_cast<long>(cut)}),
              CPagePresetList::ELoad::kBuiltIn) << cut;
    EXPECT_EQ(list.GetCount(), 24u);
  }
}

TEST(PagePresets, BuiltInsFollowTheTableWithTheLegalInnerMarginsSwapped) {
  CPagePresetList list;
  list.SetDefaultPresets();
  ASSERT_EQ(list.GetCount(), 24u);
  struct TRow {
    int32_t w, h, top, bottom, left, right, paper, orientation;
    const char* name;
  };
  const char* names[4] = {"Default Header Page", "Default Centered", "Default Left", "Default Right"};
  // Width, height and paper kind. The last three rows repeat the first three with the sides
  // exchanged, which is why groups from 3 on are landscape.
  const int32_t sizes[6][3] = {{75600, 106920, 1}, {77724, 100584, 0}, {77724, 128016, 2},
                               {106920, 75600, 1}, {100584, 77724, 0}, {128016, 77724, 2}};
  int row = 0;
  for (const TPageSetup& s : list.GetPresets()) {
    // Each paper size has four presets in the order of the names: row 10 is group 2 and kind 2,
    // the left page on portrait Legal.
    const int group = row / 4;
    const int kind = row % 4;
    const bool legal = sizes[group][2] == 2;
    int32_t left = 6858;
    int32_t right = 6858;
    // The conditional picks the variable that is assigned to. A left page gets its wide margin on
    // the right, except on Legal paper, where it is on the left; the next line mirrors this for
    // right pages.
    if (kind == 2) (legal ? left : right) = 13716;
    if (kind == 3) (legal ? right : left) = 13716;
    const TRow want{sizes[group][0], sizes[group][1], kind == 0 ? 22860 : 6858, 6858, left, right,
                    sizes[group][2], group < 3 ? 0 : 1, names[kind]};
    SCOPED_TRACE(row);
    EXPECT_EQ(s.Width, want.w);
    EXPECT_EQ(s.Height, want.h);
    EXPECT_EQ(s.TopMargin, want.top);
    EXPECT_EQ(s.BottomMargin, want.bottom);
    EXPECT_EQ(s.LeftMargin, want.left);
    EXPECT_EQ(s.RightMargin, want.right);
    EXPECT_EQ(s.PaperKind, want.paper);
    EXPECT_EQ(s.Orientation, want.orientation);
    EXPECT_EQ(s.Name, want.name);
    EXPECT_EQ(s.Role, kRoleNone);
    // The combined value is 0 only if each of the four is 0.
    EXPECT_EQ(s.TopExtra | s.BottomExtra | s.LeftExtra | s.RightExtra, 0);
    ++row;
  }
  // The Legal left page of row 10 binds on its left.
  EXPECT_EQ(std::next(list.GetPresets().begin(), 10)->LeftMargin, 13716);
}

TEST(PagePresets, DisplayNamesShowPaperOrientationAndCustomSize) {
  CPagePresetList list;
  list.SetDefaultPresets();
  EXPECT_EQ(list.GetPresets().front().GetDescription(), "Default Header Page (A4, Portrait)");
  // Compares addresses: the search must return the list's own element, not a copy.
  EXPECT_EQ(list.FindByDisplayName("Default Right (Legal, Landscape)"), &*std::prev(list.GetPresets().end()));
  // The whole display name has to match; leaving out the orientation finds nothing.
  EXPECT_EQ(list.FindByDisplayName("Default Right (Legal)"), nullptr);
  TPageSetup custom;
  custom.Name = "Mine";
  custom.PaperKind = kPaperCustom;
  custom.Orientation = kPortrait;
  {
    // The inner scope ends this object, and so restores the settings, before the metric one is
    // installed.
    UnitsOption inches(0);
    // A new setup is 77724 by 100584, and at 9144 to the inch that is 8.5 by 11.0.
    EXPECT_EQ(custom.GetDescription(), "Mine (8.5 x 11.0 in., Portrait)");
  }
  UnitsOption metric(1);
  // The millimetres are cut off, not rounded: 215.9 shows as 215 and 279.4 as 279.
  EXPECT_EQ(custom.GetDescription(), "Mine (215 x 279 mm, Portrait)");
}

TEST(PagePresets, RemovalTakesEveryEqualPresetAndIgnoresTheRole) {
  CPagePresetList list;
  list.SetDefaultPresets();
  TPageSetup mine = list.GetPresets().front();
  mine.Name = "Twice";
  ASSERT_TRUE(list.Add(mine));
  mine.Role = 3;
  ASSERT_TRUE(list.Add(mine));
  // The argument refers to an element inside the list that is itself removed, so Remove must not
  // depend on it after erasing it. The preset that was copied stays because its name differs.
  EXPECT_EQ(list.Remove(list.GetPresets().back()), 2);
  EXPECT_EQ(list.GetCount(), 24u);
  EXPECT_EQ(list.FindByDisplayName("Twice (A4, Portrait)"), nullptr);
}

// The file holds the count in one byte, so a 256th preset would wrap it to 0. Equal presets are
// accepted, which lets the same setup fill the list.
TEST(PagePresets, AddIsRefusedOnceTheCountByteIsFull) {
  CPagePresetList list;
  list.SetDefaultPresets();
  TPageSetup setup;
  while (!list.IsFull()) ASSERT_TRUE(list.Add(setup));
  EXPECT_EQ(list.GetCount(), 255u);
  EXPECT_FALSE(list.Add(setup));
  CPagePresetList again;
  ASSERT_EQ(again.LoadBytes(list.Format()), CPagePresetList::ELoad::kRead);
  EXPECT_EQ(again.GetCount(), 255u);
}

TEST(PagePresets, SaveMakesTheFolderAndReplacesTheFileWhole) {
  ScratchUserFolders folders;
  const std::string path = GetPagePresetsPath(true);
  EXPECT_EQ(path, GetUserDataFolder() + "Pages/pages.rvp");
  // The folder is there as soon as the path has been asked for, before anything is saved.
  EXPECT_TRUE(std::filesystem::is_directory(GetUserDataFolder() + "Pages"));
  CPagePresetList list;
  list.SetDefaultPresets();
  ASSERT_TRUE(list.Save(path));
  EXPECT_EQ(ReadAll(path), list.Format());
  (void)list.Remove(list.GetPresets().front());
  // The second file is shorter than the first, so an overwrite in place would leave old bytes at
  // its end.
  ASSERT_TRUE(list.Save(path));
  EXPECT_EQ(ReadAll(path), list.Format());
  CPagePresetList loaded;
  EXPECT_EQ(loaded.Load(path), CPagePresetList::ELoad::kRead);
  EXPECT_EQ(loaded.GetPresets(), list.GetPresets());
  // Only the file itself is left in the folder: the temporary one was renamed.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(GetUserDataFolder() + "Pages"),
                          std::filesystem::directory_iterator()), 1);
}
