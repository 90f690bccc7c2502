/*
 * Checks that names survive a trip through an ini-style file, and that the path last written or
 * read is remembered in the settings. Writing puts one instrument bank and one drum bank into a
 * file, while reading fills the two custom banks from it. The custom names and the current
 * settings store are shared by the whole program, so the fixture puts its own store in place and
 * resets the names around each test.
 */
#include "instruments/templates/NamesIni.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "instruments/templates/NameBanks.h"
#include "support/ScratchUserFolders.h"

namespace {

class NamesIniTest : public ::testing::Test {
 protected:
  NamesIniTest() {
    m_settings.CreateSettingsSet(false);
    m_settings.DeclareString(kCustomNamesPathOption, false, "", false);
    m_previous = SetAppSettings(&m_settings);
    ResetCustomNames();
  }
  ~NamesIniTest() override {
    // The former store goes back while m_settings still exists; members are destroyed only after
    // this body, and the shared pointer must not outlast them.
    SetAppSettings(m_previous);
    ResetCustomNames();
  }

  std::string PathOf(const char* name) const { return (m_folders.Root() / name).string(); }

  ScratchUserFolders m_folders;
  IPropertiesOwner m_settings;
  IPropertiesOwner* m_previous = nullptr;
};

std::string ReadNamesFileWhole(const std::string& path) {
  // Binary mode leaves the line ends as they are in the file, so a search for "\n" sees the real
  // bytes. A file that cannot be opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST_F(NamesIniTest, WrittenNamesReadBack) {
  SetCustomInstrumentName(3, "My Piano");
  SetCustomInstrumentName(4, "");
  SetCustomDrumName(36, "Kick");
  std::string path = PathOf("mine.CIF");
  ASSERT_TRUE(WriteNamesIni(kCustomInstrumentBank, kCustomDrumBank, path));
  EXPECT_EQ(m_settings.GetSettingString(kCustomNamesPathOption), path);

  ResetCustomNames();
  // Clearing the path that the write stored makes the next check prove that reading sets it by
  // itself.
  ASSERT_TRUE(m_settings.SetSettingString(kCustomNamesPathOption, ""));
  ASSERT_TRUE(ReadNamesIni(path));
  EXPECT_EQ(m_settings.GetSettingString(kCustomNamesPathOption), path);
  EXPECT_EQ(LoadInstrumentName(3, kCustomInstrumentBank), "My Piano");
  EXPECT_EQ(LoadInstrumentName(4, kCustomInstrumentBank), "");
  EXPECT_EQ(LoadInstrumentName(5, kCustomInstrumentBank), "Electric Piano 2");
  EXPECT_EQ(LoadBankEntryName(36, kCustomDrumBank), "Kick");
  // Names are trimmed when read: the numbered names lose their outer blanks.
  EXPECT_EQ(LoadBankEntryName(10, kCustomDrumBank), "- 11 -");
}

TEST_F(NamesIniTest, WritingABuiltInBankGivesItsNames) {
  std::string path = PathOf("gm.CIF");
  ASSERT_TRUE(WriteNamesIni(0, 7, path));
  std::string text = ReadNamesFileWhole(path);
  EXPECT_NE(text.find("[InstrumentNames]\n0=Grand Piano\n1=Bright Piano\n"), std::string::npos);
  EXPECT_NE(text.find("[DrumNames]\n"), std::string::npos);
  EXPECT_NE(text.find("\n40=Electric Snare\n"), std::string::npos);
}

TEST_F(NamesIniTest, HandWrittenFileMissingKeysGiveEmptyNames) {
  std::string path = PathOf("hand.ini");
  // The temporary stream closes at the end of this statement, so the text is on disk before it is
  // read. The blanks around key and value and the carriage returns must not end up in the name.
  std::ofstream(path) << "[InstrumentNames]\r\n0 =   Lead Voice  \r\n[DrumNames]\r\n35=Big Drum\r\n";
  ASSERT_TRUE(ReadNamesIni(path));
  EXPECT_EQ(LoadInstrumentName(0, kCustomInstrumentBank), "Lead Voice");
  // A file replaces the banks whole instead of merging: entry 1 was "Bright Piano" after the reset
  // and is now empty.
  EXPECT_EQ(LoadInstrumentName(1, kCustomInstrumentBank), "");
  EXPECT_EQ(LoadBankEntryName(35, kCustomDrumBank), "Big Drum");
  EXPECT_EQ(LoadBankEntryName(36, kCustomDrumBank), "");
}

TEST_F(NamesIniTest, UnreadableFilesChangeNothing) {
  // This name and the path below are markers: a failed read or write must leave both as they were.
  SetCustomInstrumentName(0, "Kept");
  ASSERT_TRUE(m_settings.SetSettingString(kCustomNamesPathOption, "before"));
  EXPECT_FALSE(ReadNamesIni(PathOf("missing.CIF")));
  EXPECT_FALSE(ReadNamesIni(""));
  EXPECT_FALSE(ReadNamesIni(m_folders.Root().string()));  // a folder
  EXPECT_FALSE(WriteNamesIni(0, 7, PathOf("no/such/folder.CIF")));
  EXPECT_EQ(LoadInstrumentName(0, kCustomInstrumentBank), "Kept");
  EXPECT_EQ(m_settings.GetSettingString(kCustomNamesPathOption), "before");
}

TEST_F(NamesIniTest, StartUpReadsTheRememberedFileElseGeneralMidi) {
  std::string path = PathOf("start.CIF");
  std::ofstream(path) << "[InstrumentNames]\n0=From File\n";
  ASSERT_TRUE(m_settings.SetSettingString(kCustomNamesPathOption, path));
  LoadCustomNames();
  EXPECT_EQ(LoadInstrumentName(0, kCustomInstrumentBank), "From File");

  ASSERT_TRUE(m_settings.SetSettingString(kCustomNamesPathOption, ""));
  LoadCustomNames();
  EXPECT_EQ(LoadInstrumentName(0, kCustomInstrumentBank), "Grand Piano");
  EXPECT_EQ(LoadBankEntryName(40, kCustomDrumBank), "Electric Snare");

  // Without a store nothing is remembered, and the names still come.
  SetAppSettings(nullptr);
  // The changed name shows that loading really restores entry 0, even with no settings to ask for
  // a path.
  SetCustomInstrumentName(0, "x");
  LoadCustomNames();
  EXPECT_EQ(LoadInstrumentName(0, kCustomInstrumentBank), "Grand Piano");
  EXPECT_TRUE(WriteNamesIni(0, 7, path));
  EXPECT_TRUE(ReadNamesIni(path));
}
