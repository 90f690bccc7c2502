// Score files older than version 512: their page-oriented layout, written
// field by field as the program of those versions wrote it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ScoreFileTestSupport.h"
#include "platform/strings/StringTable.h"
#include "score/file/ZidOldConverter.h"
#include "support/OldZidFile.h"
#include "support/ReaderOver.h"

namespace {

// One element record of a staff line, its body given as bytes.
struct OldElement {
  std::string tag;
  std::vector<uint8_t> body;
  uint8_t length = 20;
  std::array<int16_t, 4> rectangle{10, 20, 30, 40};
};

// What the file holds; every other field gets a plain value.
struct OldFile {
  uint16_t version = 290;
  std::vector<std::string> styleNames{"Body", "Words"};
  std::string title = "Old piece";
  std::string composer = "Someone";
  std::vector<OldElement> elements{{"send", {}}};
  std::vector<uint8_t> textTable;
};

OldZidElement ZidElement(const OldElement& e) {
  OldZidElement z;
  z.tag = e.tag;
  z.body = e.body;
  z.length = e.length;
  z.rectangle = e.rectangle;
  return z;
}

void WriteElement(CZidWriter& w, uint16_t v, const OldElement& e) {
  const std::vector<uint8_t> bytes = OldZidElementBytes(v, ZidElement(e));
  w.WriteBytes(bytes.data(), bytes.size());
}

// One part of one violin staff on one page of one line.
std::vector<uint8_t> OldFileBytes(const OldFile& f) {
  OldZidFile file;
  file.version = f.version;
  file.styleNames = f.styleNames;
  file.title = f.title;
  file.composer = f.composer;
  OldZidStaffLine staffLine;
  for (const OldElement& e : f.elements) staffLine.elements.push_back(ZidElement(e));
  staffLine.textTable = f.textTable;
  OldZidPage page;
  page.image = "page1.tif";
  page.lines = {OldZidLine{{OldZidEntry{}}, {staffLine}}};
  OldZidPart part;
  part.staves = {OldZidStaff{"Violin", "Vl.", {40, 41, 42, 43}, 3, -1}};
  part.pages = {page};
  file.parts = {part};
  return OldZidBytes(file);
}

struct ReadOld {
  ReaderOver reader;
  CScore score;
  CScoreObjectList objects;
  std::vector<uint32_t> partIds;
  CZidOldConverter converter{reader, score, objects, partIds};
  bool read;

  explicit ReadOld(const std::vector<uint8_t>& bytes) : reader(bytes, 0) {
    reader.ReadHeader();
    read = converter.ReadLayout();
  }
  const TOldStaffLine& StaffLine() const { return converter.GetLayout().parts.at(0).pages.at(0).lines.at(0).staffLines.at(0); }
  const TOldElement& Element(size_t i) const { return StaffLine().elements.at(i); }
};

std::vector<uint8_t> OldBytes(std::initializer_list<int> values) {
  std::vector<uint8_t> bytes;
  for (int value : values) bytes.push_back(static_cast<uint8_t>(value));
  return bytes;
}

// A 'barl' body: two u16, type, a byte, ending byte, pass count.
std::vector<uint8_t> BarlineBody(uint8_t type, uint8_t ending, uint8_t count) {
  return OldBytes({0, 0, 0, 0, type, 0, ending, count});
}

}  // namespace

struct LayoutCase {
  const char* name;
  OldFile file;
  std::function<void(const ReadOld&)> check;
};

class OldLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(OldLayout, ReadsTheWholeFile) {
  const std::vector<uint8_t> bytes = OldFileBytes(GetParam().file);
  ReadOld old(bytes);
  ASSERT_TRUE(old.read) << "overrun at " << old.reader.GetOverrunOffset();
  EXPECT_EQ(old.reader.GetPosition(), static_cast<int32_t>(bytes.size()));
  const TOldScoreLayout& layout = old.converter.GetLayout();
  ASSERT_EQ(layout.parts.size(), 1u);
  const TOldPart& part = layout.parts[0];
  EXPECT_EQ(part.name, "Strings");
  ASSERT_EQ(part.staves.size(), 1u);
  EXPECT_EQ(part.staves[0].name, "Violin");
  EXPECT_EQ(part.staves[0].bracketFlags, 3);
  EXPECT_EQ(part.pages.at(0).imagePath, "page1.tif");
  EXPECT_EQ(part.pages[0].lines.at(0).entries.at(0).gap, 150 * 9144 / 300);
  EXPECT_EQ(old.StaffLine().x2, 2400 * 9144 / 300);
  EXPECT_EQ(layout.staffSizes, std::vector<int16_t>{80});
  ASSERT_EQ(layout.instruments.size(), 1u);
  EXPECT_EQ(layout.instruments[0].name, "Piano");
  EXPECT_EQ(old.StaffLine().elements.back().tag, MakeTag("send"));
  // Every style's height is negative and its width 0 once read.
  for (int i = 0; i < layout.textStyles.GetSize(); ++i) {
    EXPECT_LE(layout.textStyles.GetAt(i).lf.GetHeight(), 0) << i;
    EXPECT_EQ(layout.textStyles.GetAt(i).lf.GetNumber(TFontRecord::kWidth), 0) << i;
  }
  GetParam().check(old);
}

const std::string kSixtyBytes = std::string(48, 'a') + std::string(12, 'b');

INSTANTIATE_TEST_SUITE_P(
    Cases, OldLayout,
    ::testing::Values(
        LayoutCase{"Version265HasNoStylesNoTextTableAndNoTextKeys",
                   OldFile{265, {}, "t", "c", {{"vrte", OldBytes({0, 0, 0, 1, 2, 3})}, {"send", {}}}, {}},
                   [](const ReadOld& old) {
                     EXPECT_EQ(old.converter.GetLayout().textStyles.GetSize(), CETextStyleMgr::kStandardStyleCount);
                     EXPECT_EQ(old.Element(0).textKey, 0);
                     EXPECT_TRUE(old.StaffLine().textTable.empty());
                   }},
        LayoutCase{"Version280GivesThreeMoreStylesNamedDefaultAndLyric",
                   OldFile{280, {"one", "two", "three"}, "t", "c", {{"send", {}}}, {}},
                   [](const ReadOld& old) {
                     const CETextStyleMgr& styles = old.converter.GetLayout().textStyles;
                     ASSERT_EQ(styles.GetSize(), 6);
                     EXPECT_EQ(styles.GetAt(0).GetName(), "Default");
                     EXPECT_EQ(styles.GetAt(1).GetName(), "Lyric");
                     EXPECT_EQ(styles.GetAt(5).GetName(), "three");
                     EXPECT_EQ(styles.GetAt(5).lf.GetHeight(), -40);
                     EXPECT_EQ(styles.GetAt(5).lf.GetFaceNameBytes(), std::string(31, 'F'));
                   }},
        LayoutCase{"Version298FillsTheStylesInOrder",
                   OldFile{298, {"a", "b", "c", "d", "e", "f"}, "t", "c", {{"send", {}}}, {}},
                   [](const ReadOld& old) {
                     const CETextStyleMgr& styles = old.converter.GetLayout().textStyles;
                     ASSERT_EQ(styles.GetSize(), 6);
                     EXPECT_EQ(styles.GetAt(0).GetName(), "a");
                     EXPECT_EQ(styles.GetAt(5).GetName(), "f");
                   }},
        LayoutCase{"ASixtyByteTitleKeepsFortyEightAndTheComposerFollows",
                   OldFile{290, {}, kSixtyBytes, "Composer", {{"send", {}}}, {}},
                   [](const ReadOld& old) {
                     EXPECT_EQ(old.converter.GetLayout().title, std::string(48, 'a'));
                     EXPECT_EQ(old.converter.GetLayout().composer, "Composer");
                   }},
        LayoutCase{"EndingByte0x10EndsAnEndingAndStartsNone",
                   OldFile{290, {}, "t", "c", {{"barl", BarlineBody(131, 0x10, 1)}, {"send", {}}}, {}},
                   [](const ReadOld& old) {
                     const TOldElement& barline = old.Element(0);
                     EXPECT_EQ(MapBarlineKind(barline.barlineType), 2);
                     EXPECT_TRUE(OldEndsEnding(barline.endingByte));
                     EXPECT_EQ(OldEndingMask(barline.endingByte, barline.endingCount), 0u);
                   }},
        LayoutCase{"EndingByte2WithTwoPassesGivesMask6",
                   OldFile{290, {}, "t", "c", {{"barl", BarlineBody(138, 0x02, 2)}, {"send", {}}}, {}},
                   [](const ReadOld& old) {
                     const TOldElement& barline = old.Element(0);
                     EXPECT_EQ(MapBarlineKind(barline.barlineType), 6);
                     EXPECT_FALSE(OldEndsEnding(barline.endingByte));
                     EXPECT_EQ(OldEndingMask(barline.endingByte, barline.endingCount), 6u);
                   }},
        LayoutCase{"BeamContinuationsHaveNoRectangleBeforeOrAfter285",
                   OldFile{284, {}, "t", "c", {{"bea~", OldBytes({0, 7, 1, 2})}, {"send", {}}}, {}},
                   [](const ReadOld& old) {
                     EXPECT_FALSE(old.Element(0).HasRectangle());
                     EXPECT_EQ(old.Element(0).link, 7);
                   }},
        LayoutCase{"ElementsOfEveryKindOfVersion299",
                   OldFile{299,
                           {},
                           "t",
                           "c",
                           {{"stem", OldBytes({4, 1, 8, 2, 0, 0x80, 1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
                            {"not~", OldBytes({0, 5, 0, 0, 3, 0, 0, 0, 0})},
                            {"slur", OldBytes({0, 9, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 0, 0, 0,
                                            0, 2, 0})},
                            {"tupl", OldBytes({0, 4, 0, 0, 0, 0, 0, 0, 9, 8, 0, 0, 0, 0})},
                            {"ped~", OldBytes({0, 30, 0, 5, 0, 2, 1})},
                            {"text", OldBytes({0, 6, 0, 0})},
                            {"kysg", OldBytes({0, 0, 0, 0, 16, 3, 0})},
                            {"send", {}}},
                           {}},
                   [](const ReadOld& old) {
                     const TOldElement& stem = old.Element(0);
                     EXPECT_EQ(stem.code, 4);
                     EXPECT_EQ(stem.stemFlags, 8);
                     EXPECT_EQ(stem.articulation, (std::array<uint8_t, 6>{0x80, 1, 2, 3, 4, 5}));
                     EXPECT_EQ(old.Element(1).step, 5);
                     EXPECT_EQ(old.Element(1).accidental, 3);
                     const TOldElement& slur = old.Element(2);
                     EXPECT_EQ(slur.link, 9);
                     EXPECT_EQ(slur.voice, 2);
                     EXPECT_EQ(slur.points[3], (TOldPoint{7 * 9144 / 300, 8 * 9144 / 300}));
                     EXPECT_EQ(old.Element(3).tupletN, 9);
                     EXPECT_EQ(old.Element(3).tupletM, 8);
                     EXPECT_EQ(old.Element(4).pedalX, 30 * 9144 / 300);
                     EXPECT_EQ(old.Element(4).stepIndex, 2);
                     EXPECT_EQ(old.Element(5).textKey, 6);
                     EXPECT_EQ(old.Element(6).accidentalCode, 16);
                     EXPECT_EQ(old.Element(6).accidentalCount, 3);
                   }}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// A header is 6 bytes (tag, length, shift) before version 285 and 8 from
// 285 on; a 'bea~' body is 4 bytes either way.
TEST(OldLayout, BeamContinuationHeaderGrowsWithVersion285) {
  for (auto [version, size] : {std::pair<uint16_t, int32_t>{284, 10}, {285, 12}}) {
    CZidWriter w;
    WriteElement(w, version, {"bea~", OldBytes({0, 7, 1, 2}), 0x85});
    w.WriteU8(0xEE);
    ReaderOver reader(w.GetBytes(), version);
    TOldElement element;
    EXPECT_EQ(element.Read(reader, 300), version < 285 ? 5 : 0x85);
    EXPECT_EQ(reader.GetPosition(), size) << version;
    EXPECT_EQ(element.link, 7);
  }
}

// Before version 266 an arc keeps only its end points; the control points
// are made again toward an apex beside the chord between them.
TEST(OldLayout, EarlyArcsGetControlPoints) {
  CZidWriter w;
  // Rectangle y1 = 0; p3 = (0, 0), p4 = (300, 0): the arc hangs below.
  WriteElement(w, 265, {"slur", OldBytes({0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 44, 0, 0, 0, 0, 0, 0}), 20,
                        {0, 0, 300, 40}});
  ReaderOver reader(w.GetBytes(), 265);
  TOldElement slur;
  slur.Read(reader, 300);
  ASSERT_FALSE(reader.HasOverrun());
  const int32_t end = 300 * 9144 / 300;
  EXPECT_EQ(slur.points[0], (TOldPoint{0, 0}));
  EXPECT_EQ(slur.points[3], (TOldPoint{end, 0}));
  // The chord runs right to left from p4 to p3; the apex lies 0.4 of its
  // length below its middle, at (4572, 3657), and the control points 130 /
  // 9144 of the way toward it from each end.
  const double r = 130.0 / end;
  EXPECT_EQ(slur.points[1], (TOldPoint{static_cast<int32_t>(r * 4572), static_cast<int32_t>(r * 3657)}));
  EXPECT_EQ(slur.points[2], (TOldPoint{static_cast<int32_t>(end + r * (4572 - end)), static_cast<int32_t>(r * 3657)}));
  EXPECT_GT(slur.points[1].y, 0);
}

// The text table of a staff line: a key counts back from the table's end to
// a back-offset and a style value, little-endian.
TEST(OldLayout, TextTableEntriesAndTheirGuards) {
  // "Allegro" then its entry: back-offset 14 (8 bytes with the zero, + 6),
  // style 2.
  std::vector<uint8_t> table = {'A', 'l', 'l', 'e', 'g', 'r', 'o', 0, 14, 0, 2, 0};
  const auto early = CZidOldConverter::LookupText(table, 4, 297);
  ASSERT_TRUE(early);
  EXPECT_EQ(early->text, "Allegro");
  EXPECT_EQ(early->style, 5);
  EXPECT_EQ(CZidOldConverter::LookupText(table, 4, 298)->style, 2);
  table[10] = 1;
  EXPECT_EQ(CZidOldConverter::LookupText(table, 4, 290)->style, 1);
  // Keys beyond the table or too short for an entry, and back-offsets that
  // point outside it, give nothing.
  EXPECT_FALSE(CZidOldConverter::LookupText(table, 13, 290));
  EXPECT_FALSE(CZidOldConverter::LookupText(table, 2, 290));
  EXPECT_FALSE(CZidOldConverter::LookupText(table, 0, 290));
  table[8] = 40;
  EXPECT_FALSE(CZidOldConverter::LookupText(table, 4, 290));
  table[8] = 0;  // starts 6 bytes past the entry: beyond the table
  EXPECT_FALSE(CZidOldConverter::LookupText(table, 4, 290));
  EXPECT_FALSE(CZidOldConverter::LookupLyrics({}, 4));
}

TEST(OldLayout, LyricsBecomeSyllablesWithHyphensAndExtenders) {
  // End byte 0xC, "Hal"; 4, end 0xF, "lo"; 4, end 0xC, ""; 4, end 0xF, "";
  // 4, end 0x1, "you"; 0.
  std::vector<uint8_t> table = {0x0C, 'H', 'a', 'l', 4, 0x0F, 'l', 'o', 4, 0x0C, 4, 0x0F, 4, 0x21, 'y', 'o', 'u', 0};
  const uint16_t offset = static_cast<uint16_t>(table.size() - 1 + 6);
  table.insert(table.end(), {static_cast<uint8_t>(offset), 0, 1, 0});
  const auto syllables = CZidOldConverter::LookupLyrics(table, 4);
  ASSERT_TRUE(syllables);
  const std::vector<TOldSyllable> expected = {{"Hal", '-'}, {"lo", '_'}, {"-", '-'}, {"_", '_'}, {"you", ' '}};
  EXPECT_EQ(*syllables, expected);
  // A list whose last syllable runs into the entry itself still ends there.
  std::vector<uint8_t> unended = {0x0E, 'l', 'a', 4};
  unended.insert(unended.end(), {static_cast<uint8_t>(3 + 6), 0, 1, 0});
  const auto cut = CZidOldConverter::LookupLyrics(unended, 4);
  ASSERT_TRUE(cut);
  ASSERT_GE(cut->size(), 1u);
  EXPECT_EQ(cut->front(), (TOldSyllable{"la", '-'}));
}

// Every cut of an old file stops the reading at the bytes' end, and the open
// refuses the file as corrupted without touching the document's score.
TEST(OldLayout, ShortFilesStopAtTheirEndAndAreRefused) {
  const std::vector<uint8_t> whole = OldFileBytes(OldFile{299,
                                                          {"a", "b"},
                                                          "t",
                                                          "c",
                                                          {{"barl", BarlineBody(131, 0, 0)}, {"send", {}}},
                                                          {'x', 0, 7, 0, 0, 0}});
  ASSERT_TRUE(ReadOld(whole).read);
  for (size_t size = 6; size < whole.size(); size += 7) {
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(size));
    ReadOld old(cut);
    EXPECT_FALSE(old.read) << size;
    EXPECT_GE(old.reader.GetOverrunOffset(), 6) << size;
    EXPECT_LE(old.reader.GetOverrunOffset(), static_cast<int32_t>(size)) << size;
  }

  FileDocument d;
  d.score->SetTitle("Kept");
  const std::vector<uint8_t> cut(whole.begin(), whole.end() - 3);
  EXPECT_EQ(LoadBytes(d, cut), ELoadStatus::kOldVersionRefused);
  EXPECT_EQ(LoadString(d.doc.GetOpenMessageId()), "File corrupted");
  EXPECT_EQ(d.score->GetTitle(), "Kept");
}

// Counts the bytes cannot hold (styles, elements without an end mark) end
// the reading instead of looping or allocating for them.
TEST(OldLayout, CountsBeyondTheBytesEndTheReading) {
  std::vector<uint8_t> styles = {'Z', 'I', 'D', ' ', 0x01, 0x2A, 0xFF, 0xFF, 0, 0};
  EXPECT_FALSE(ReadOld(styles).read);
  const std::vector<uint8_t> noEnd = OldFileBytes(OldFile{290, {}, "t", "c", {{"barl", BarlineBody(131, 0, 0)}}, {}});
  ReadOld old(noEnd);
  EXPECT_FALSE(old.read);
}
