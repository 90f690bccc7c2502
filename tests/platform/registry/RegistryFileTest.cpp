/*
 * Checks the settings store that keeps typed values in an INI file, and the rule for where that
 * file lies. Each write goes to the file at once unless an update is open, in which case the
 * outermost EndUpdate writes everything together. Tests often open a second store over the same
 * file, because only that shows what reached the disk. Failed reads give the caller's fallback,
 * and failed writes leave neither the file nor the stored values changed.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/registry/RegistryFile.h"
#include "platform/registry/RegistryLocation.h"
#include "platform/registry/TestTempFolder.h"

namespace {

class RegistryFileTest : public ::testing::Test {
 protected:
  TestTempFolder folder;
  // Built from the folder above, so the order of these two members matters.
  std::filesystem::path file = folder / "app.ini";
};

size_t FilesIn(const std::filesystem::path& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

}  // namespace

TEST_F(RegistryFileTest, ValuesWrittenAreReadByAFreshStore) {
  {
    CRegistryFile reg(file);
    EXPECT_TRUE(reg.WriteInt("Settings", "92", -5));
    EXPECT_TRUE(reg.WriteDword("Settings", "93", 0xFFFFFFFFu));
    EXPECT_TRUE(reg.WriteString("Settings", "94", "two\nlines"));
    const uint8_t bytes[] = {0x00, 0x7F, 0xFF};
    EXPECT_TRUE(reg.WriteBinary("Midi Devs", "OutDevNames", bytes, sizeof bytes));
  }
  // This fixes the file format: a blank line between sections, the line break escaped as "\n", and
  // bytes as two lowercase hex digits each.
  EXPECT_EQ(TestTempFolder::ReadText(file),
            "[Settings]\n92=-5\n93=4294967295\n94=two\\nlines\n\n[Midi Devs]\nOutDevNames=007fff\n");
  CRegistryFile fresh(file);
  EXPECT_EQ(fresh.GetInt("Settings", "92", 0), -5);
  EXPECT_EQ(fresh.GetDword("Settings", "93", 0), 0xFFFFFFFFu);
  // The same 32 bits in either reading.
  EXPECT_EQ(fresh.GetInt("Settings", "93", 0), -1);
  EXPECT_EQ(fresh.GetString("Settings", "94"), "two\nlines");
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(fresh.GetBinary("Midi Devs", "OutDevNames", bytes));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x00, 0x7F, 0xFF}));
}

TEST_F(RegistryFileTest, UnreadableValuesGiveTheFallback) {
  // "c" is one more than the largest unsigned 32-bit number and "d" one less than the smallest
  // signed one. "e" shows that blanks around a number and a plus sign are accepted.
  TestTempFolder::WriteText(file,
                            "[Settings]\n"
                            "a=abc\n"
                            "b=12x\n"
                            "c=4294967296\n"
                            "d=-2147483649\n"
                            "e= +42 \n"
                            "f=\n"
                            "g=0g\n"
                            "h=abc\n");
  CRegistryFile reg(file);
  for (const char* name : {"a", "b", "c", "d", "f", "missing"}) EXPECT_EQ(reg.GetInt("Settings", name, 7), 7) << name;
  EXPECT_EQ(reg.GetInt("Settings", "e", 7), 42);
  EXPECT_EQ(reg.GetInt("Other", "e", 7), 7);
  std::vector<uint8_t> bytes{1};
  EXPECT_FALSE(reg.GetBinary("Settings", "g", bytes));  // not hex
  EXPECT_FALSE(reg.GetBinary("Settings", "h", bytes));  // odd length
  // A failed read leaves the caller's bytes as they were.
  EXPECT_EQ(bytes, std::vector<uint8_t>{1});
  EXPECT_FALSE(reg.GetString("Settings", "missing").has_value());
}

TEST_F(RegistryFileTest, TwoStoresOverTwoFilesAreSeparate) {
  CRegistryFile a(folder / "a.ini");
  CRegistryFile b(folder / "b.ini");
  ASSERT_TRUE(a.WriteInt("Settings", "1", 10));
  ASSERT_TRUE(b.WriteInt("Settings", "2", 20));
  EXPECT_EQ(a.GetInt("Settings", "2", -1), -1);
  EXPECT_EQ(b.GetInt("Settings", "1", -1), -1);
  EXPECT_EQ(CRegistryFile(folder / "a.ini").GetInt("Settings", "2", -1), -1);
}

TEST_F(RegistryFileTest, AWriteKeepsWhatAnotherStoreWroteToTheSameFile) {
  CRegistryFile a(file);
  CRegistryFile b(file);
  ASSERT_TRUE(a.WriteInt("Settings", "1", 10));
  // Store b was made before a wrote, so its write has to take in the file's present content or the
  // value "1" would be lost.
  ASSERT_TRUE(b.WriteInt("Settings", "2", 20));
  CRegistryFile fresh(file);
  EXPECT_EQ(fresh.GetInt("Settings", "1", -1), 10);
  EXPECT_EQ(fresh.GetInt("Settings", "2", -1), 20);
}

TEST_F(RegistryFileTest, WritesReplaceTheFileWholeAndLeaveNoTemporaryFiles) {
  // The "Dravoni" folder does not exist yet; the first write has to make it.
  std::filesystem::path nested = folder / "Dravoni" / "app.ini";
  CRegistryFile reg(nested);
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(reg.WriteInt("Settings", std::to_string(i), i));
  EXPECT_EQ(FilesIn(nested.parent_path()), 1u);
  EXPECT_EQ(CRegistryFile(nested).GetInt("Settings", "19", -1), 19);
}

TEST_F(RegistryFileTest, AnUpdateWritesTheFileOnceAtItsEnd) {
  CRegistryFile reg(file);
  ASSERT_TRUE(reg.WriteInt("Settings", "1", 1));
  const std::string before = TestTempFolder::ReadText(file);
  // Updates nest. The first EndUpdate closes only the inner one and reports success with the file
  // untouched; the second does the writing.
  reg.BeginUpdate();
  reg.BeginUpdate();
  EXPECT_TRUE(reg.WriteInt("Settings", "1", 2));
  EXPECT_TRUE(reg.WriteInt("Settings", "2", 3));
  EXPECT_TRUE(reg.EndUpdate());
  EXPECT_EQ(TestTempFolder::ReadText(file), before);
  // Pending values can already be read from the store that holds them.
  EXPECT_EQ(reg.GetInt("Settings", "1", 0), 2);
  EXPECT_TRUE(reg.EndUpdate());
  CRegistryFile fresh(file);
  EXPECT_EQ(fresh.GetInt("Settings", "1", 0), 2);
  EXPECT_EQ(fresh.GetInt("Settings", "2", 0), 3);
}

TEST_F(RegistryFileTest, AFileThatCannotBeReadIsNeverOverwritten) {
  // A folder in the file's place: it exists but cannot be read as a file.
  std::filesystem::create_directory(file);
  CRegistryFile reg(file);
  EXPECT_EQ(reg.GetLoadResult().status, ELoadStatus::kCannotRead);
  EXPECT_EQ(LoadResultMessage(reg.Reload()), "The file cannot be read: Is a directory");
  // The write fails and the value is not kept in memory either, so the read below gives its
  // fallback of -1.
  EXPECT_FALSE(reg.WriteInt("Settings", "1", 1));
  EXPECT_EQ(reg.GetInt("Settings", "1", -1), -1);
  reg.BeginUpdate();
  EXPECT_TRUE(reg.WriteInt("Settings", "1", 1));  // kept until the update ends
  // The failure shows only here, since the write inside the update was merely held. The held value
  // is then dropped, as the next read shows.
  EXPECT_FALSE(reg.EndUpdate());
  EXPECT_EQ(reg.GetInt("Settings", "1", -1), -1);
  EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST_F(RegistryFileTest, BadNamesAreRefusedAndNotKept) {
  CRegistryFile reg(file);
  // '=' would end the name early and ']' would end the section heading early. Neither refused
  // write may even create the file.
  EXPECT_FALSE(reg.WriteInt("Settings", "a=b", 1));
  EXPECT_FALSE(reg.WriteString("Bad]", "a", "x"));
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(RegistryLocation, FollowsTheConfigFolderOfTheUser) {
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  const char* oldHome = std::getenv("HOME");
  // Copied because the pointers from getenv may no longer hold the old text once setenv has
  // changed the variable.
  const std::string savedXdg = oldXdg ? oldXdg : "";
  const std::string savedHome = oldHome ? oldHome : "";

  ::setenv("HOME", "/home/u", 1);
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(GetRegistryFilePath("Dravoni", "App"), std::filesystem::path("/cfg/Dravoni/App.ini"));
  ::setenv("XDG_CONFIG_HOME", "relative", 1);
  // A relative XDG_CONFIG_HOME counts as unset, so ".config" in the home folder is used in both
  // cases.
  EXPECT_EQ(GetRegistryFilePath("Dravoni", "App"), std::filesystem::path("/home/u/.config/Dravoni/App.ini"));
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(GetRegistryFilePath("Dravoni", "App"), std::filesystem::path("/home/u/.config/Dravoni/App.ini"));

  // The variable was unset just above, so it needs putting back only if it had a value before.
  if (oldXdg) ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
  if (oldHome) ::setenv("HOME", savedHome.c_str(), 1); else ::unsetenv("HOME");
}
