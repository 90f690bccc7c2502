/*
 * Checks how drum set templates are stored in one user file, read back and matched against a set
 * of maps. A template holds five maps of 25 bytes, written raw after a short text header, so the
 * tests compare bytes and offsets as well as loaded values. Names are stored with underscores and
 * keyed with blanks. When the file is absent or its header is wrong, loading yields a single
 * "<default>" entry equal to the presets.
 */
#include "instruments/percussion/DrumSetTemplates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/paths/Paths.h"
#include "support/ScratchUserFolders.h"

namespace {

namespace fs = std::filesystem;

std::string ReadDrumFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteDrumFileText(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Changes the presets in three places: an emptied position in map 3, and the first position of map
// 3 and the last of map 5. The set therefore matches no default, and a shifted byte would show up
// in the comparison.
TPercussionMaps JazzMaps() {
  TPercussionMaps maps;
  maps.Map(3)[12] = 0;
  maps.Map(3)[0] = 81;
  maps.Map(5)[24] = 35;
  return maps;
}

class DrumSetTemplatesTest : public ::testing::Test {
 protected:
  ScratchUserFolders m_folders;
};

TEST_F(DrumSetTemplatesTest, WithoutAFileOnlyTheDefaultIsListedAndMatchesThePresets) {
  TDrumSetTemplateMap map;
  LoadDrumSetTemplates(map);
  ASSERT_EQ(map.size(), 1u);
  EXPECT_EQ(map.begin()->first, "<default>");
  EXPECT_EQ(FindDrumSetTemplateName(map, TPercussionMaps()), "<default>");
  EXPECT_EQ(FindDrumSetTemplateName(map, JazzMaps()), "");
}

TEST_F(DrumSetTemplatesTest, TemplatesRoundTripByteForByte) {
  TDrumSetTemplateMap map;
  map["Jazz Kit"] = TDrumSetTemplate{"Jazz_Kit", JazzMaps()};
  map["Rock"] = TDrumSetTemplate{"Rock", TPercussionMaps()};
  ASSERT_TRUE(WriteDrumSetTemplates(map));
  const std::string written = ReadDrumFileText(GetUserDataPath(kDrumSetTemplatesFile));
  // Header, then a name and 125 blank-separated raw bytes a template.
  EXPECT_EQ(written.substr(0, 12), "0\r\n5\r\n25\r\nJa");
  // The header takes 8 bytes. Each template adds a line break, its name and 125 pairs of blank and
  // byte, so the names of 8 and 4 letters give 8 + 504 + 12 = 524.
  EXPECT_EQ(written.size(), 8 + 2 * (2 + 125 * 2) + 8 + 4);
  // The offset skips header, line break, name and one blank, then two maps of 25 and 12 positions
  // at two bytes each: 19 + 124 = 143.
  EXPECT_EQ(written[8 + 2 + 8 + 1 + 2 * (50 + 12)], '\0');  // map 3's unlinked middle is the character 0

  TDrumSetTemplateMap loaded;
  LoadDrumSetTemplates(loaded);
  // Two entries mean that a whole file gets no "<default>" beside its own templates.
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded["Jazz Kit"].name, "Jazz_Kit");
  EXPECT_EQ(loaded["Jazz Kit"].maps.Compare(JazzMaps()), 0);
  EXPECT_EQ(FindDrumSetTemplateName(loaded, JazzMaps()), "Jazz Kit");
  ASSERT_TRUE(WriteDrumSetTemplates(loaded));
  EXPECT_EQ(ReadDrumFileText(GetUserDataPath(kDrumSetTemplatesFile)), written);
}

TEST_F(DrumSetTemplatesTest, DamagedFilesGiveTheDefaultBesidesWhatWasRead) {
  std::string kit = "0\r\n5\r\n25\r\nKit";
  // One template needs 5 * 25 = 125 bytes, each after a blank; any byte value will do.
  for (int i = 0; i < 125; ++i) kit += " #";
  struct Case {
    std::string text;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"0\r\n4\r\n25\r\nKit #", {"<default>"}},                   // four maps a template
      {"0\r\n5\r\n24\r\n", {"<default>"}},                        // 24 bytes a map
      {"0\r\n5", {"<default>"}},                                  // header cut off
      {kit, {"Kit"}},                                             // whole
      {kit + "\r\nCut # # #", {"<default>", "Kit"}},             // second template cut off
      {"0\r\n5\r\n25", {}},                                       // header alone: nothing to add
  };
  for (const Case& c : cases) {
    TDrumSetTemplateMap map;
    (void)ParseDrumSetTemplates(map, c.text);
    std::vector<std::string> keys;
    for (const auto& [key, entry] : map) keys.push_back(key);
    EXPECT_EQ(keys, c.keys) << c.text.substr(0, 20);
  }
  WriteDrumFileText(GetUserDataPath(kDrumSetTemplatesFile), "0\r\n4\r\n25\r\n");
  TDrumSetTemplateMap loaded;
  // Loading from disk takes the same path for a wrong map count: the default is the only entry.
  LoadDrumSetTemplates(loaded);
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded.begin()->first, "<default>");
}

TEST_F(DrumSetTemplatesTest, UnwritableFileKeepsTheOldOne) {
  TDrumSetTemplateMap map;
  map["A"] = TDrumSetTemplate{"A", TPercussionMaps()};
  ASSERT_TRUE(WriteDrumSetTemplates(map));
  const std::string path = GetUserDataPath(kDrumSetTemplatesFile);
  const std::string before = ReadDrumFileText(path);
  // Without write permission the second save has to fail, and it must do so before the old content
  // is cut, which the byte comparison confirms.
  fs::permissions(path, fs::perms::owner_read);
  map["B"] = TDrumSetTemplate{"B", JazzMaps()};
  EXPECT_FALSE(WriteDrumSetTemplates(map));
  EXPECT_EQ(ReadDrumFileText(path), before);
}

}  // namespace
