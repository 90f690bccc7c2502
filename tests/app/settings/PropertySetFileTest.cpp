/*
 * Checks the byte form in which a score file keeps option sets, by writing sets with CZidWriter
 * and reading them back, and by feeding hand-built bytes to a reader that is told which file
 * version they belong to. A list is a run of entries, each a four-byte id, then a kind letter and
 * value unless it is a command, closed by an id of zero. Reading fills only items that were
 * declared beforehand, so each test declares first and reads second. The tests cover the current
 * layout, older layouts chosen by version number, entries that must be skipped, and lists that end
 * too soon.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/settings/PropertiesOwner.h"
#include "app/settings/PropertyItemKinds.h"
#include "app/settings/PropertySet.h"
#include "platform/registry/RegistryFile.h"
#include "platform/registry/TestTempFolder.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A reader over bytes in memory, with no file path. The version has to be given because the same
// entry is laid out differently by version: an int is one byte at 527 and four bytes at 585.
struct ReaderOver : CZidReader {
  ReaderOver(Bytes bytes, uint16_t version) : CZidReader("", nullptr) {
    InitFromBytes(std::move(bytes));
    SetVersion(version);
  }
};

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The id as it stands in the file, high byte first: 300 becomes 0, 0, 1, 0x2C.
Bytes Id(uint32_t id) {
  return {static_cast<uint8_t>(id >> 24), static_cast<uint8_t>(id >> 16), static_cast<uint8_t>(id >> 8),
          static_cast<uint8_t>(id)};
}

// Negative numbers and non-zero bytes are spread over the record, so a lost sign or a field read
// from the wrong place makes the comparison with this font fail.
TFontRecord BoldArial() {
  TFontRecord font("Arial", -16);
  font.SetNumber(TFontRecord::kWidth, 3);
  font.SetNumber(TFontRecord::kEscapement, -900);
  font.SetNumber(TFontRecord::kWeight, 700);
  font.SetByte(TFontRecord::kItalic, 1);
  font.SetByte(TFontRecord::kCharSet, 128);
  font.SetByte(TFontRecord::kQuality, 5);
  return font;
}

// A document's settings owner with one option of every kind, all at their
// defaults.
void DeclareEveryKind(IPropertiesOwner& doc) {
  // A declaration goes into the set created last, so the order here matters: ids 3 to 13 land in
  // the property set, and 8300 lands in the settings set created after them.
  doc.CreatePropertySet(false);
  doc.DeclareBool(3, false, false);
  doc.DeclareInt(7, false, 0);
  doc.DeclareCommand(9, 33212);
  doc.DeclareDouble(10, false, 0.0);
  doc.DeclareString(11, false, "", false);
  doc.DeclareDword(12, false, 0);
  doc.DeclareFont(13, false, TFontRecord());
  doc.CreateSettingsSet(false);
  doc.DeclareInt(8300, false, 0);
}

// Gives each item that has a value one that differs from its default, so a value that was not
// carried over shows up. The casts are unchecked and must match the kinds in DeclareEveryKind. A
// failing ASSERT_TRUE here leaves only this helper, not the test that called it.
void SetEveryKind(IPropertiesOwner& doc) {
  CPropertySet* p = doc.GetPropertySet();
  static_cast<CPropertyItem_bool*>(p->GetItem(3))->SetValue(true);
  static_cast<CPropertyItem_int*>(p->GetItem(7))->SetValue(-300);
  static_cast<CPropertyItem_double*>(p->GetItem(10))->SetValue(-2.75);
  // UTF-8 text whose last character is not in code page 1252, so it survives only if the file
  // keeps it in a wider encoding.
  static_cast<CPropertyItem_string*>(p->GetItem(11))->SetValue("Caf\xC3\xA9 \xE6\x97\xA5");
  static_cast<CPropertyItem_dword*>(p->GetItem(12))->SetValue(0xFFFFFFFFu);
  static_cast<CPropertyItem_font*>(p->GetItem(13))->SetValue(BoldArial());
  ASSERT_TRUE(doc.SetSettingInt(8300, 12));
}

}  // namespace

TEST(PropertySetFile, ListLayoutOfBoolIntAndCommand) {
  CPropertySet set(false, nullptr);
  set.AddItem(std::make_unique<CPropertyItem_bool>(3, true));
  set.AddItem(std::make_unique<CPropertyItem_command>(9, 1));
  set.AddItem(std::make_unique<CPropertyItem_int>(7, 300));
  CZidWriter w;
  set.WriteItems(w);
  // The items were added as 3, 9, 7 but are written by rising id. The bool takes 6 bytes, the int
  // 9 (300 is 0x012C), the command just its 4 id bytes, and the closing zero id another 4.
  EXPECT_EQ(w.GetBytes(), (Bytes{0, 0, 0, 3, 'b', 1, 0, 0, 0, 7, 'i', 0, 0, 1, 0x2C, 0, 0, 0, 9, 0, 0, 0, 0}));

  // Into a set that declares only 7: 3 and 9 are skipped.
  CPropertySet only7(false, nullptr);
  only7.AddItem(std::make_unique<CPropertyItem_int>(7, 0));
  ReaderOver r(w.GetBytes(), 585);
  EXPECT_TRUE(only7.ReadItems(r));
  // Being at the end shows that the closing zero id was consumed too, which matters when something
  // follows the list.
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(static_cast<CPropertyItem_int*>(only7.GetItem(7))->GetValue(), 300);
}

TEST(PropertySetFile, EveryKindRoundTripsThroughACopy) {
  IPropertiesOwner source;
  DeclareEveryKind(source);
  SetEveryKind(source);
  CZidWriter w;
  source.WritePropertySets(w);

  IPropertiesOwner copy;
  // The copy needs the same declarations as the source, since a stored id without a declared item
  // would be skipped.
  DeclareEveryKind(copy);
  CZidReader r("", nullptr);
  r.InitFromWriter(w, nullptr);
  ASSERT_TRUE(copy.ReadPropertySets(r));
  EXPECT_TRUE(r.AtEnd());
  EXPECT_TRUE(copy.GetPropBool(3));
  EXPECT_EQ(copy.GetPropInt(7), -300);
  EXPECT_DOUBLE_EQ(copy.GetPropDouble(10), -2.75);
  EXPECT_EQ(copy.GetPropString(11), "Caf\xC3\xA9 \xE6\x97\xA5");
  EXPECT_EQ(copy.GetPropDword(12), 0xFFFFFFFFu);
  EXPECT_EQ(copy.GetPropFont(13), BoldArial());
  EXPECT_EQ(copy.GetSettingInt(8300), 12);
}

TEST(PropertySetFile, ValuesAreWrittenInTheirCurrentForm) {
  CPropertySet set(false, nullptr);
  set.AddItem(std::make_unique<CPropertyItem_double>(1, 2.5));
  set.AddItem(std::make_unique<CPropertyItem_double>(2, -1.0));
  set.AddItem(std::make_unique<CPropertyItem_filepath>(3, "a"));
  TFontRecord font("Ab", 10);
  font.SetByte(TFontRecord::kPitchAndFamily, 0x12);
  set.AddItem(std::make_unique<CPropertyItem_font>(4, font));
  CZidWriter w;
  set.WriteItems(w);
  // The font without its kind letter: five four-byte numbers with the height of 10 first, eight
  // single bytes with pitch and family last, then the face name as an encoding byte, a two-byte
  // length and the characters.
  const Bytes fontValue = {0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                           0, 0, 0, 0, 0, 0, 0, 0x12, 3, 0, 2, 'A', 'b'};
  // Doubles are stored as whole hundredths in four bytes: 2.5 is 250, or 0xFA, and -1.0 is -100,
  // or 0xFFFFFF9C. A file path has the same form as text but its own letter, p.
  EXPECT_EQ(w.GetBytes(), Concat({Id(1), {'d', 0, 0, 0, 0xFA}, Id(2), {'d', 0xFF, 0xFF, 0xFF, 0x9C}, Id(3),
                                  {'p', 3, 0, 1, 'a'}, Id(4), {'f'}, fontValue, Id(0)}));

  CPropertySet back(false, nullptr);
  back.AddItem(std::make_unique<CPropertyItem_double>(1, 0));
  back.AddItem(std::make_unique<CPropertyItem_double>(2, 0));
  // Only the two doubles are declared in this set, so the read also has to step over the path and
  // the font.
  ReaderOver r(w.GetBytes(), 585);
  ASSERT_TRUE(back.ReadItems(r));
  EXPECT_DOUBLE_EQ(static_cast<CPropertyItem_double*>(back.GetItem(1))->GetValue(), 2.5);
  // The stored hundredths are signed: -1.0 does not come back as 42949671.96.
  EXPECT_DOUBLE_EQ(static_cast<CPropertyItem_double*>(back.GetItem(2))->GetValue(), -1.0);
}

TEST(PropertySetFile, OlderFilesUseTheirOwnForms) {
  CPropertySet set(false, nullptr);
  set.AddItem(std::make_unique<CPropertyItem_int>(1, 0));
  set.AddItem(std::make_unique<CPropertyItem_double>(2, 0));
  set.AddItem(std::make_unique<CPropertyItem_dword>(3, 0));
  set.AddItem(std::make_unique<CPropertyItem_string>(4, ""));
  set.AddItem(std::make_unique<CPropertyItem_bool>(5, false));
  auto get = [&](int32_t id) { return set.GetItem(id); };

  // Before 528 ints and doubles are one byte; dwords stay four. Before 583
  // text has no encoding byte and is code page 1252.
  ReaderOver v527(Concat({Id(1), {'i', 0xFF}, Id(2), {'d', 250}, Id(3), {'2', 0, 1, 0, 0}, Id(4),
                          {'s', 0, 4, 'C', 'a', 'f', 0xE9}, Id(5), {'b', 7}, Id(0)}),
                  527);
  ASSERT_TRUE(set.ReadItems(v527));
  EXPECT_TRUE(v527.AtEnd());
  // The single byte is unsigned: 0xFF is 255, not -1.
  EXPECT_EQ(static_cast<CPropertyItem_int*>(get(1))->GetValue(), 255);
  // The one-byte form also counts hundredths, so 250 is 2.5.
  EXPECT_DOUBLE_EQ(static_cast<CPropertyItem_double*>(get(2))->GetValue(), 2.5);
  EXPECT_EQ(static_cast<CPropertyItem_dword*>(get(3))->GetValue(), 0x10000u);
  EXPECT_EQ(static_cast<CPropertyItem_string*>(get(4))->GetValue(), "Caf\xC3\xA9");
  // The stored byte was 7; a bool is true for a value other than 1 as well.
  EXPECT_TRUE(static_cast<CPropertyItem_bool*>(get(5))->GetValue());

  // From 583 the text carries its encoding.
  ReaderOver v583(Concat({Id(4), {'s', 1, 0, 1, 0xE9}, Id(0)}), 583);
  ASSERT_TRUE(set.ReadItems(v583));
  EXPECT_EQ(static_cast<CPropertyItem_string*>(get(4))->GetValue(), "\xC3\xA9");
}

TEST(PropertySetFile, FontFormsBeforeAndFrom526) {
  CPropertySet set(false, nullptr);
  set.AddItem(std::make_unique<CPropertyItem_font>(1, TFontRecord()));
  set.AddItem(std::make_unique<CPropertyItem_int>(2, 0));
  auto font = [&] { return static_cast<CPropertyItem_font*>(set.GetItem(1))->GetValue(); };

  // Before 526: the record in its in-memory order as a block; only the first
  // 60 bytes count and the rest of the block is skipped.
  const TFontRecord arial = BoldArial();
  // The 60 bytes of the image and four filler bytes make up the stored block length of 64. If the
  // filler were not skipped, the next id would be read as 0xEEEEEEEE and item 2 would stay 0.
  Bytes block(arial.GetImage().begin(), arial.GetImage().end());
  block.insert(block.end(), {0xEE, 0xEE, 0xEE, 0xEE});
  ReaderOver v525(Concat({Id(1), {'f', 0, 64}, block, Id(2), {'i', 9}, Id(0)}), 525);
  ASSERT_TRUE(set.ReadItems(v525));
  EXPECT_EQ(font(), arial);
  EXPECT_EQ(static_cast<CPropertyItem_int*>(set.GetItem(2))->GetValue(), 9);

  // From 526: field by field; a long face name is cut to 31 characters.
  Bytes fields = {0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0x90, 1, 1, 0, 0, 0, 0, 0, 0, 0, 40};
  // The fields above are 28 bytes, with weight 0x0190 = 400 and the italic and underline bytes
  // set, then a two-byte length of 40. No encoding byte comes before that length, because version
  // 526 is older than 583.
  fields.insert(fields.end(), 40, 'z');
  ReaderOver v526(Concat({Id(1), {'f'}, fields, Id(0)}), 526);
  ASSERT_TRUE(set.ReadItems(v526));
  EXPECT_EQ(font().GetHeight(), 12);
  EXPECT_EQ(font().GetWeight(), 400);
  EXPECT_TRUE(font().IsItalic());
  EXPECT_TRUE(font().IsUnderline());
  EXPECT_EQ(font().GetFaceNameBytes(), std::string(31, 'z'));
}

TEST(PropertySetFile, UndeclaredIdsAreSkippedByTheirStoredKind) {
  // One entry of every kind the set does not declare, then one it does.
  const Bytes unknown[] = {
      Concat({Id(100), {'b', 1}}),
      Concat({Id(100), {'i', 0, 0, 0, 1}}),
      Concat({Id(100), {'2', 0, 0, 0, 1}}),
      Concat({Id(100), {'d', 0, 0, 0, 1}}),
      Concat({Id(100), {'s', 3, 0, 2, 'h', 'i'}}),
      Concat({Id(100), {'p', 3, 0, 2, 'h', 'i'}}),
      Concat({Id(100), {'f'}, Bytes(28, 0), {3, 0, 1, 'A'}}),
      Id(100),  // a command entry: no kind, no value
  };
  // The kind letter alone tells how far to skip. A wrong length would put the reader out of step,
  // and item 7 would not come out as 300. After the bare command id comes the first byte of the
  // next id, a 0, which is no kind letter.
  for (const Bytes& entry : unknown) {
    CPropertySet set(false, nullptr);
    set.AddItem(std::make_unique<CPropertyItem_int>(7, 0));
    ReaderOver r(Concat({entry, Id(7), {'i', 0, 0, 1, 0x2C}, Id(0)}), 585);
    EXPECT_TRUE(set.ReadItems(r));
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(static_cast<CPropertyItem_int*>(set.GetItem(7))->GetValue(), 300);
  }
}

TEST(PropertySetFile, AnEntryOfAnotherKindThanDeclaredIsSkippedNotMisread) {
  CPropertySet set(false, nullptr);
  set.AddItem(std::make_unique<CPropertyItem_bool>(3, false));
  set.AddItem(std::make_unique<CPropertyItem_command>(4, 1));
  set.AddItem(std::make_unique<CPropertyItem_string>(5, "kept"));
  set.AddItem(std::make_unique<CPropertyItem_int>(7, 0));
  set.AddItem(std::make_unique<CPropertyItem_dword>(8, 0));
  // 3 stored as a string, 4 with a value, 5 as a command entry; 8 as an int,
  // which has the dword's layout in this version.
  ReaderOver r(Concat({Id(3), {'s', 3, 0, 2, 'h', 'i'}, Id(4), {'i', 0, 0, 0, 2}, Id(5), Id(7), {'i', 0, 0, 0, 9}, Id(8),
                       {'i', 0, 0, 0, 6}, Id(0)}),
               585);
  // Mismatched entries do not make the read fail. Those for 3, 4 and 5 stand before 7, so a wrong
  // skip would spoil the 9 expected there.
  ASSERT_TRUE(set.ReadItems(r));
  EXPECT_TRUE(r.AtEnd());
  EXPECT_FALSE(static_cast<CPropertyItem_bool*>(set.GetItem(3))->GetValue());
  EXPECT_EQ(static_cast<CPropertyItem_string*>(set.GetItem(5))->GetValue(), "kept");
  EXPECT_EQ(static_cast<CPropertyItem_int*>(set.GetItem(7))->GetValue(), 9);
  EXPECT_EQ(static_cast<CPropertyItem_dword*>(set.GetItem(8))->GetValue(), 6u);
}

TEST(PropertySetFile, CutShortListsFailAndKeepTheValues) {
  IPropertiesOwner source;
  DeclareEveryKind(source);
  SetEveryKind(source);
  CZidWriter w;
  source.WritePropertySets(w);
  const Bytes whole = w.GetBytes();
  // Tries every length from nothing to one byte short of the whole. Even the longest must fail,
  // because its closing zero id is incomplete.
  for (size_t n = 0; n < whole.size(); ++n) {
    SCOPED_TRACE(n);
    IPropertiesOwner doc;
    DeclareEveryKind(doc);
    // 55 is neither the default 0 nor the stored -300, so it shows that the item was left
    // untouched. The bool entry takes bytes 0 to 5 and the int entry bytes 6 to 14.
    ASSERT_TRUE(doc.SetPropInt(7, 55));
    ReaderOver r(Bytes(whole.begin(), whole.begin() + static_cast<long>(n)), 585);
    EXPECT_FALSE(doc.ReadPropertySets(r));
    // The int entry ends at byte 15; cut before that, the item keeps its value.
    if (n < 15) {
      EXPECT_EQ(doc.GetPropInt(7), 55);
    }
  }
}

TEST(PropertySetFile, AListRunningPastItsRecordFails) {
  CPropertySet set(false, nullptr);
  set.AddItem(std::make_unique<CPropertyItem_int>(7, 0));
  ReaderOver r(Concat({Id(7), {'i', 0, 0, 0, 9}, Id(0)}), 585);
  // The int entry fills exactly 9 bytes, so the record ends before the closing id. The read must
  // fail although those four bytes are there in the buffer.
  r.SetRecordEnd(9);
  EXPECT_FALSE(set.ReadItems(r));
  // The same reader is used again, so it goes back to the start with its overrun cleared. With the
  // end at 13 the closing id fits as well.
  r.SetPosition(0);
  r.ClearOverrun();
  r.SetRecordEnd(13);
  EXPECT_TRUE(set.ReadItems(r));
}

TEST(PropertySetFile, EmptySetsAreTwoZeroIdsAndZeroIdsAreNotWritten) {
  IPropertiesOwner doc;
  doc.CreatePropertySet(false);
  doc.CreateSettingsSet(false);
  CZidWriter w;
  doc.WritePropertySets(w);
  EXPECT_EQ(w.GetBytes(), Bytes(8, 0));

  // An id of 0 would end the list early.
  doc.DeclareInt(0, false, 5);
  doc.DeclareInt(1, false, 6);
  CZidWriter w2;
  doc.WritePropertySets(w2);
  // Both ints went into the settings set, the one created last. The first zero id is therefore the
  // empty property set, and the value 5 of item 0 appears nowhere.
  EXPECT_EQ(w2.GetBytes(), Concat({Id(0), Id(1), {'i', 0, 0, 0, 6}, Id(0)}));
}

TEST(PropertySetFile, ReadingAScoreWritesNothingToTheSettingsFile) {
  TestTempFolder folder;
  CRegistryFile reg(folder / "app.ini");
  IPropertiesOwner source;
  DeclareEveryKind(source);
  SetEveryKind(source);
  CZidWriter w;
  source.WritePropertySets(w);

  // Unlike the source, this owner is tied to the settings file. The read must change the setting
  // in memory, as the 12 below shows, without app.ini coming into being.
  IPropertiesOwner doc(&reg);
  DeclareEveryKind(doc);
  CZidReader r("", nullptr);
  r.InitFromWriter(w, nullptr);
  ASSERT_TRUE(doc.ReadPropertySets(r));
  EXPECT_EQ(doc.GetSettingInt(8300), 12);
  EXPECT_FALSE(std::filesystem::exists(folder / "app.ini"));
}

// An old option stream (before 526) whose font block is empty: the font keeps
// its value and the items after it read on.
TEST(PropertySetFile, AnEmptyFontBlockBefore526KeepsTheFont) {
  CPropertySet set(false, nullptr);
  set.AddItem(std::make_unique<CPropertyItem_font>(1, BoldArial()));
  set.AddItem(std::make_unique<CPropertyItem_int>(2, 0));
  std::ifstream in(std::string(TEST_DATA_DIR) + "/settings/empty-font-block-before-526.bin", std::ios::binary);
  Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // 17 bytes are a font entry of 7 (id, letter, block length of zero), an int entry of 6 with a
  // one-byte value, and the closing id of 4. A file that could not be opened gives no bytes and
  // stops the test here.
  ASSERT_EQ(bytes.size(), 17u);
  ReaderOver v520(std::move(bytes), 520);
  ASSERT_TRUE(set.ReadItems(v520));
  // An empty block must not reset the font to a blank record.
  EXPECT_EQ(static_cast<CPropertyItem_font*>(set.GetItem(1))->GetValue(), BoldArial());
  EXPECT_EQ(static_cast<CPropertyItem_int*>(set.GetItem(2))->GetValue(), 9);
}
