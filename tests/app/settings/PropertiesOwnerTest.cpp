/*
 * Checks the store that holds an application's or a document's options. An owner has two sets,
 * properties and settings, and a declaration goes into the set created last, so creating a set
 * must come before declaring its items. Each item has an id, a kind and a default, and may take
 * its first value from the settings file. Setters on a persistent set write through to the file at
 * once, while a document's sets are not persistent and keep changes in memory. The tests reopen
 * the file with a fresh store to see what was really written.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/settings/PropertiesOwner.h"
#include "app/settings/PropertyItemKinds.h"
#include "app/settings/PropertySet.h"
#include "platform/registry/RegistryFile.h"
#include "platform/registry/TestTempFolder.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

namespace {

// Gives each test its own temporary folder and settings file. The file path is built from the
// folder, so the folder member has to stay declared first.
class SettingsStoreTest : public ::testing::Test {
 protected:
  // A settings owner as the application builds one: both sets persistent.
  std::unique_ptr<IPropertiesOwner> Application(CRegistryFile& reg) {
    // The owner keeps using the registry file it is given, so that object must outlive the owner.
    // The tests declare it first for this reason.
    auto owner = std::make_unique<IPropertiesOwner>(&reg);
    owner->CreatePropertySet(true);
    owner->DeclareBool(64, true, true);
    owner->DeclareInt(70, true, 3);
    owner->DeclareDouble(71, true, 1.0);
    owner->DeclareString(72, true, "default", false);
    owner->DeclareDword(73, true, 0x00FF00);
    // From here on the declarations go to the settings set. Both sets are stored in the same
    // [Settings] section under the id alone, so the two must not share an id.
    owner->CreateSettingsSet(true);
    owner->DeclareInt(146, true, 0);
    owner->DeclareBool(147, true, false);
    owner->DeclareString(148, true, "", false);
    owner->DeclareDword(149, true, 7);
    owner->DeclareFont(150, true, TFontRecord("Times New Roman", 10));
    return owner;
  }

  std::string FileText() const { return TestTempFolder::ReadText(file); }

  // The cast is unchecked: the id must be declared in this set, and with exactly this kind of
  // item.
  template <class Item>
  static Item& ItemOf(CPropertySet* set, int32_t id) {
    return *static_cast<Item*>(set->GetItem(id));
  }

  TestTempFolder folder;
  std::filesystem::path file = folder / "app.ini";
};

}  // namespace

TEST(SettingsStore, GettersWithoutTheSetOrTheItem) {
  // Without any set the getters answer 0 or an empty text. Once the set exists, a missing item or
  // one of another kind gives other answers: -1 for ints and doubles, 0 for dwords, false for
  // bools and "error" for strings.
  IPropertiesOwner empty;
  EXPECT_EQ(empty.GetSettingInt(146), 0);
  EXPECT_EQ(empty.GetPropInt(146), 0);
  EXPECT_EQ(empty.GetPropDouble(1), 0.0);
  EXPECT_EQ(empty.GetSettingString(1), "");
  EXPECT_EQ(empty.GetPropString(1), "");
  EXPECT_FALSE(empty.SetSettingInt(146, 1));

  IPropertiesOwner owner;
  owner.CreatePropertySet(false);
  owner.DeclareInt(10, false, 5);
  owner.DeclareDword(11, false, 6);
  owner.DeclareBool(12, false, true);
  owner.DeclareDouble(13, false, 2.0);
  owner.DeclareString(14, false, "text", false);
  owner.DeclareCommand(15, 33212);
  // Moves the target of later declarations, so item 20 is found by the settings getters and not by
  // the property getters.
  owner.CreateSettingsSet(false);
  owner.DeclareInt(20, false, 8);

  // The kind test is exact: a getter never reads an item of another kind.
  EXPECT_EQ(owner.GetPropInt(10), 5);
  EXPECT_EQ(owner.GetPropInt(11), -1);
  EXPECT_EQ(owner.GetPropInt(99), -1);
  EXPECT_EQ(owner.GetPropDword(11), 6u);
  EXPECT_EQ(owner.GetPropDword(10), 0u);
  EXPECT_TRUE(owner.GetPropBool(12));
  EXPECT_FALSE(owner.GetPropBool(10));
  EXPECT_EQ(owner.GetPropDouble(13), 2.0);
  EXPECT_EQ(owner.GetPropDouble(10), -1.0);
  EXPECT_EQ(owner.GetPropString(14), "text");
  EXPECT_EQ(owner.GetPropString(10), "error");
  EXPECT_EQ(owner.GetPropString(15), "error");
  // Each family reaches its own set only.
  EXPECT_EQ(owner.GetSettingInt(10), -1);
  EXPECT_EQ(owner.GetSettingInt(20), 8);
  EXPECT_EQ(owner.GetPropInt(20), -1);
}

// A setter returns false when the set is missing, the id is unknown or the kind differs. The
// values are read back afterwards to show that a refused call left them as they were.
TEST(SettingsStore, ASetterOfTheWrongKindChangesNothingAndSaysSo) {
  IPropertiesOwner owner;
  owner.CreateSettingsSet(false);
  owner.DeclareInt(1, false, 5);
  owner.DeclareDword(2, false, 6);
  owner.DeclareString(3, false, "s", false);
  owner.DeclareBool(4, false, false);

  EXPECT_FALSE(owner.SetSettingInt(2, 9));
  EXPECT_FALSE(owner.SetSettingDword(1, 9));
  EXPECT_FALSE(owner.SetSettingString(1, "x"));
  EXPECT_FALSE(owner.SetSettingBool(3, true));
  EXPECT_FALSE(owner.SetSettingInt(99, 9));
  EXPECT_FALSE(owner.SetPropInt(1, 9));  // no property set
  EXPECT_EQ(owner.GetSettingInt(1), 5);
  EXPECT_EQ(owner.GetSettingDword(2), 6u);
  EXPECT_EQ(owner.GetSettingString(3), "s");
  EXPECT_FALSE(owner.GetSettingBool(4));

  // The same ids accept values of their own kind, including a negative int and the largest dword.
  EXPECT_TRUE(owner.SetSettingInt(1, -9));
  EXPECT_TRUE(owner.SetSettingDword(2, 0xFFFFFFFFu));
  EXPECT_TRUE(owner.SetSettingString(3, "x"));
  EXPECT_TRUE(owner.SetSettingBool(4, true));
  EXPECT_EQ(owner.GetSettingInt(1), -9);
  EXPECT_EQ(owner.GetSettingDword(2), 0xFFFFFFFFu);
  EXPECT_EQ(owner.GetSettingString(3), "x");
  EXPECT_TRUE(owner.GetSettingBool(4));
}

TEST(SettingsStore, TheFirstDeclarationOfAnIdStays) {
  IPropertiesOwner owner;
  owner.CreateSettingsSet(false);
  owner.DeclareInt(5, false, 1);
  // The second declaration is dropped whole, kind and value, so the item stays an int and the bool
  // getter answers false.
  owner.DeclareBool(5, false, true);
  EXPECT_EQ(owner.GetSettingInt(5), 1);
  EXPECT_FALSE(owner.GetSettingBool(5));
  EXPECT_TRUE(owner.SetSettingInt(5, 2));
  EXPECT_EQ(owner.GetSettingInt(5), 2);
  EXPECT_EQ(owner.GetSettingsSet()->GetItems().size(), 1u);
}

TEST(SettingsStore, CreatingASetAgainReplacesIt) {
  IPropertiesOwner owner;
  owner.CreateSettingsSet(false);
  owner.DeclareInt(5, false, 1);
  owner.CreateSettingsSet(false);
  // The new set starts empty: the old item is gone, and the id can be declared again with another
  // default.
  EXPECT_EQ(owner.GetSettingInt(5), -1);
  owner.DeclareInt(5, false, 2);
  EXPECT_EQ(owner.GetSettingInt(5), 2);
}

TEST_F(SettingsStoreTest, ChangesAreWrittenAtOnceAndReadByAFreshStore) {
  {
    CRegistryFile reg(file);
    auto app = Application(reg);
    EXPECT_FALSE(std::filesystem::exists(file));  // declaring writes nothing
    ASSERT_TRUE(app->SetSettingInt(146, 5));
    // The key is the id in hexadecimal: 146 is 0x92.
    EXPECT_EQ(FileText(), "[Settings]\n92=5\n");
    ASSERT_TRUE(app->SetSettingBool(147, true));
    // Backslashes and a space must come back unchanged, since paths are stored this way.
    ASSERT_TRUE(app->SetSettingString(148, "C:\\Scores\\a b.zid"));
    ASSERT_TRUE(app->SetSettingDword(149, 0xFFFFFFFFu));
    ASSERT_TRUE(app->SetPropBool(64, false));
    ASSERT_TRUE(app->SetPropInt(70, -12));
  }
  // A second registry object reads the file from disk, so the values cannot come from the memory
  // of the first one.
  CRegistryFile reg(file);
  auto fresh = Application(reg);
  EXPECT_EQ(fresh->GetSettingInt(146), 5);
  EXPECT_TRUE(fresh->GetSettingBool(147));
  EXPECT_EQ(fresh->GetSettingString(148), "C:\\Scores\\a b.zid");
  EXPECT_EQ(fresh->GetSettingDword(149), 0xFFFFFFFFu);
  EXPECT_FALSE(fresh->GetPropBool(64));
  EXPECT_EQ(fresh->GetPropInt(70), -12);
  // Not stored: the defaults.
  EXPECT_EQ(fresh->GetPropString(72), "default");
  EXPECT_EQ(fresh->GetPropDword(73), 0x00FF00u);
}

TEST_F(SettingsStoreTest, AWrongKindSetterWritesNothing) {
  CRegistryFile reg(file);
  auto app = Application(reg);
  EXPECT_FALSE(app->SetSettingInt(149, 5));  // 149 is a dword
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(SettingsStoreTest, DeclarationsReadOnlyWhenAskedAndStoredValues) {
  // Ids below 10 read the same in decimal and hexadecimal, so these keys are simply the ids
  // declared below.
  TestTempFolder::WriteText(file, "[Settings]\n1=42\n2=42\n3=\n4=\n5=x\n6=yes\n");
  CRegistryFile reg(file);
  IPropertiesOwner owner(&reg);
  owner.CreateSettingsSet(true);
  owner.DeclareInt(1, true, 0);
  // The file holds 42 for this id too, but the second argument is false, so the default 0 stays.
  owner.DeclareInt(2, false, 0);
  owner.DeclareString(3, true, "dflt", true);   // empty means default
  owner.DeclareString(4, true, "dflt", false);  // empty is a value
  owner.DeclareBool(5, true, true);             // not a number: default
  owner.DeclareInt(6, true, 9);
  EXPECT_EQ(owner.GetSettingInt(1), 42);
  EXPECT_EQ(owner.GetSettingInt(2), 0);
  EXPECT_EQ(owner.GetSettingString(3), "dflt");
  EXPECT_EQ(owner.GetSettingString(4), "");
  EXPECT_TRUE(owner.GetSettingBool(5));
  EXPECT_EQ(owner.GetSettingInt(6), 9);
}

TEST_F(SettingsStoreTest, ADocumentsSetsAreNeverWrittenToTheSettingsFile) {
  CRegistryFile reg(file);
  ASSERT_TRUE(reg.WriteInt("Settings", "92", 5));
  const std::string before = FileText();

  IPropertiesOwner doc(&reg);
  // The false here makes the set non-persistent. It is separate from the true given to each item
  // below, which just asks for the stored value at declaration.
  doc.CreatePropertySet(false);
  doc.DeclareInt(70, true, 0);
  doc.CreateSettingsSet(false);
  doc.DeclareInt(146, true, 0);
  // A document starts from the application's stored values ...
  EXPECT_EQ(doc.GetSettingInt(146), 5);
  // ... and keeps its own changes to itself.
  EXPECT_TRUE(doc.SetSettingInt(146, 6));
  EXPECT_TRUE(doc.SetPropInt(70, 7));
  // Saving a set that is not persistent succeeds without writing, so the file text stays
  // identical.
  EXPECT_TRUE(doc.GetSettingsSet()->SaveAll());
  EXPECT_EQ(FileText(), before);
  EXPECT_EQ(CRegistryFile(file).GetInt("Settings", "92", 0), 5);
}

// A double is stored as a whole number of hundredths, cut toward zero: 1.239 becomes 123 and reads
// back as 1.23, and -1.239 becomes -123. The product 0.29 * 100 falls just below 29 in binary
// floating point, yet 29 is expected, so a bare cast to int would fail this row. A value too large
// for 32 bits is held at 2147483647, which reads back as 21474836.47.
TEST_F(SettingsStoreTest, DoublesTravelAsHundredthsAndKeepTheirSign) {
  struct Case {
    double value;
    const char* stored;
    double back;
  } cases[] = {
      {2.5, "250", 2.5}, {-1.5, "-150", -1.5}, {1.239, "123", 1.23}, {-1.239, "-123", -1.23},
      {0.29, "29", 0.29}, {-0.29, "-29", -0.29}, {0.0, "0", 0.0}, {1e12, "2147483647", 21474836.47},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Without this the value stored by the previous case would be read as the starting value of
    // the next.
    std::filesystem::remove(file);
    {
      CRegistryFile reg(file);
      auto app = Application(reg);
      auto& item = ItemOf<CPropertyItem_double>(app->GetPropertySet(), 71);
      item.SetValue(c.value);
      EXPECT_TRUE(app->GetPropertySet()->SaveAll());
      // Key 47 is id 71 in hexadecimal.
      EXPECT_EQ(reg.GetString("Settings", "47"), c.stored);
    }
    CRegistryFile reg(file);
    EXPECT_DOUBLE_EQ(Application(reg)->GetPropDouble(71), c.back);
  }
}

// Nothing is stored here, but a declaration that reads the file passes its default through
// hundredths as well: 1.239 becomes 123 and then 1.23. A declaration that does not read keeps
// 1.239 in full.
TEST_F(SettingsStoreTest, ADoubleDefaultIsTakenToTwoDecimalsWhenReadFromTheFile) {
  CRegistryFile reg(file);
  IPropertiesOwner owner(&reg);
  owner.CreatePropertySet(true);
  owner.DeclareDouble(1, true, 1.239);
  owner.DeclareDouble(2, false, 1.239);
  EXPECT_DOUBLE_EQ(owner.GetPropDouble(1), 1.23);
  EXPECT_DOUBLE_EQ(owner.GetPropDouble(2), 1.239);
}

TEST_F(SettingsStoreTest, FontsAreStoredAsTheirRecord) {
  TFontRecord arial("Arial", -16);
  arial.SetNumber(TFontRecord::kWeight, 700);
  arial.SetByte(TFontRecord::kUnderline, 1);
  {
    CRegistryFile reg(file);
    auto app = Application(reg);
    ItemOf<CPropertyItem_font>(app->GetSettingsSet(), 150).SetValue(arial);
    EXPECT_TRUE(app->GetSettingsSet()->SaveAll());
    std::vector<uint8_t> stored;
    // Key 96 is id 150 in hexadecimal. The stored bytes are the font's whole 60-byte image, so
    // every field survives, not just the name and height.
    ASSERT_TRUE(reg.GetBinary("Settings", "96", stored));
    EXPECT_EQ(stored, std::vector<uint8_t>(arial.GetImage().begin(), arial.GetImage().end()));
  }
  {
    CRegistryFile reg(file);
    EXPECT_EQ(Application(reg)->GetSettingFont(150), arial);
  }
  // Anything but a 60-byte record gives the default.
  for (const char* stored : {"00", "zz", ""}) {
    TestTempFolder::WriteText(file, std::string("[Settings]\n96=") + stored + "\n");
    CRegistryFile reg(file);
    EXPECT_EQ(Application(reg)->GetSettingFont(150).GetFaceName(), "Times New Roman") << stored;
  }
}

TEST_F(SettingsStoreTest, ResetToDefaultsLeavesTheFileAlone) {
  CRegistryFile reg(file);
  ASSERT_TRUE(reg.WriteInt("Settings", "92", 5));
  auto app = Application(reg);
  ASSERT_EQ(app->GetSettingInt(146), 5);
  ASSERT_TRUE(app->SetPropInt(70, 9));
  const std::string before = FileText();
  // Resets the values in memory only. The file still holds 5 and 9, so a store opened later would
  // read those again.
  app->ResetToDefaults();
  EXPECT_EQ(app->GetSettingInt(146), 0);
  EXPECT_EQ(app->GetPropInt(70), 3);
  EXPECT_EQ(FileText(), before);
}

TEST_F(SettingsStoreTest, ReloadReadsStoredValuesOrDefaultsIntoEveryValue) {
  CRegistryFile reg(file);
  ASSERT_TRUE(reg.WriteInt("Settings", "92", 5));
  IPropertiesOwner doc(&reg);
  doc.CreateSettingsSet(false);
  // Declared without reading, so it starts at 1 although the file holds 5. The reload reads it all
  // the same.
  doc.DeclareInt(146, false, 1);
  doc.DeclareString(148, false, "d", false);
  ASSERT_TRUE(doc.SetSettingString(148, "changed"));
  doc.ReloadFromRegistry();
  EXPECT_EQ(doc.GetSettingInt(146), 5);
  // Nothing is stored for 148, so the reload discards the changed text and returns to the default.
  EXPECT_EQ(doc.GetSettingString(148), "d");

  // Without a settings file every option reads as not stored.
  IPropertiesOwner alone;
  alone.CreateSettingsSet(true);
  alone.DeclareInt(146, true, 1);
  // Setting succeeds even without a settings file behind a persistent set. The value lives in
  // memory and is lost at the reload.
  ASSERT_TRUE(alone.SetSettingInt(146, 4));
  alone.ReloadFromRegistry();
  EXPECT_EQ(alone.GetSettingInt(146), 1);
}

// Each item keeps a second value for editing. SyncEditCopies(false) copies the values into the
// edit copies, and SyncEditCopies(true) copies them back. The edit copy starts at 0 and not at the
// value, so the first direction has to run before editing; otherwise the copy back would overwrite
// the value 3 with 0.
TEST_F(SettingsStoreTest, EditCopiesMoveOnlyWhenAsked) {
  CRegistryFile reg(file);
  auto app = Application(reg);
  CPropertySet* props = app->GetPropertySet();
  auto& item = ItemOf<CPropertyItem_int>(props, 70);
  EXPECT_EQ(item.GetEditCopy(), 0);
  props->SyncEditCopies(false);
  EXPECT_EQ(item.GetEditCopy(), 3);
  item.SetEditCopy(8);
  EXPECT_EQ(app->GetPropInt(70), 3);  // getters read the value, not the edit copy
  props->SyncEditCopies(true);
  EXPECT_TRUE(props->SaveAll());
  // Key 46 is id 70 in hexadecimal, and the file is opened afresh to see the saved 8.
  EXPECT_EQ(CRegistryFile(file).GetInt("Settings", "46", 0), 8);
}

// Each store works on the registry file passed to it, so the same id can hold 11 in one and 22 in
// the other.
TEST_F(SettingsStoreTest, TwoStoresOverTwoFilesDoNotSeeEachOther) {
  CRegistryFile regA(folder / "a.ini");
  CRegistryFile regB(folder / "b.ini");
  auto a = Application(regA);
  auto b = Application(regB);
  ASSERT_TRUE(a->SetSettingInt(146, 11));
  ASSERT_TRUE(b->SetSettingInt(146, 22));
  CRegistryFile freshA(folder / "a.ini");
  CRegistryFile freshB(folder / "b.ini");
  EXPECT_EQ(Application(freshA)->GetSettingInt(146), 11);
  EXPECT_EQ(Application(freshB)->GetSettingInt(146), 22);
}

// A damaged settings file whose text values hold a NUL: each is taken up to
// it (an empty one then gives the default when empty means default), and a
// document's copy of the options, written as a score file holds it, reads
// back the same.
TEST(SettingsStore, AStoredTextEndsAtANul) {
  CRegistryFile reg(std::filesystem::path(TEST_DATA_DIR) / "settings" / "string-with-nul.ini");
  IPropertiesOwner owner(&reg);
  owner.CreateSettingsSet(false);
  // The last argument says whether an empty stored text means the default. It is false for 3 and
  // true for 4, and the text of 4 is empty once it is cut at the NUL.
  owner.DeclareString(3, true, "dflt", false);
  owner.DeclareString(4, true, "dflt", true);
  EXPECT_EQ(owner.GetSettingString(3), "ab");
  EXPECT_EQ(owner.GetSettingString(4), "dflt");

  CZidWriter w;
  owner.WritePropertySets(w);
  IPropertiesOwner copy;
  // The copy declares the same ids in the same kind of set, with empty defaults, so the texts
  // found at the end must have come through the writer and reader.
  copy.CreateSettingsSet(false);
  copy.DeclareString(3, false, "", false);
  copy.DeclareString(4, false, "", false);
  CZidReader r;
  r.InitFromWriter(w);
  ASSERT_TRUE(copy.ReadPropertySets(r));
  EXPECT_EQ(copy.GetSettingString(3), "ab");
  EXPECT_EQ(copy.GetSettingString(4), "dflt");
}
