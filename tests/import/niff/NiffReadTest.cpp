// The NIFF reader over small files: header, setup, version and units checks
// with their messages, and chunks, tags and texts bounded by their chunks.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "import/niff/NiffBuilder.h"
#include "import/niff/NiffRead.h"
#include "import/niff/NiffUnits.h"

using namespace niff_test;

namespace {

// Feeds small forms built in memory to the NIFF reader and checks what it accepts, what it refuses
// and with which message. Most tests wrap a setup section and the shared kData in a form and
// change one detail of it. The reporter collects message ids and texts, so a test can compare them
// with the result that the load returns. Later tests step through chunks and tags, read parts and
// strings, load from disk and check the unit conversions.
struct ReadListReporter : INiffReporter {
  void Report(long stringId, const std::string& text) override {
    ids.push_back(stringId);
    texts.push_back(text);
  }
  std::vector<long> ids;
  std::vector<std::string> texts;
};

// Overwrites the four length bytes that follow the form's id. The file is taken by value, so the
// caller's bytes stay as they were.
Bytes WithLength(Bytes file, uint32_t length) {
  const Bytes field = Be32(length);
  std::copy(field.begin(), field.end(), file.begin() + 4);
  return file;
}

// Adds filler after the end of the form without changing the length written in its header.
Bytes Appended(Bytes file, size_t extra) {
  file.resize(file.size() + extra, 0xee);
  return file;
}

const Bytes kData = Data({Page(2550, 3300, {System({Staff({StaffHeader(250, 300, 2000, 80)})})})});

// Leaves out the piece named. The id "clt " needs its trailing blank to match, and "part" drops
// the whole parts list, not just the chunk in it.
Bytes SetupWithout(const std::string& missing) {
  std::vector<Bytes> items;
  if (missing != "nnfo") items.push_back(Info());
  if (missing != "clt ") items.push_back(LengthTable(UsualLengths()));
  items.push_back(StringTable({"Violin"}));
  if (missing != "part") items.push_back(List("prts", {Part16(0, 0, 0)}));
  return List("setp", items);
}

struct TCase {
  const char* name;
  Bytes file;
  long message;  // 0: read
};

}  // namespace

// The form length leaves out the 8 bytes of id and length, so writing the full file size there
// already claims 8 too many. A length of 0xffffffff plus 8 would wrap to 7 in 32 bits and must
// still count as too long. The 12-byte file is also shorter than its length says, but it is
// reported as no NIFF file, so that check comes first.
TEST(NiffRead, TableOfFiles) {
  const Bytes good = Form({NiffSetup(), kData});
  const std::vector<TCase> cases = {
      {"good", good, 0},
      {"form length beyond the file", WithLength(good, static_cast<uint32_t>(good.size())), kStringNiffSizeMismatch},
      {"form length of 4 GB", WithLength(good, 0xffffffffU), kStringNiffSizeMismatch},
      {"longer file", Appended(good, 7), 0},
      {"other form type", Form({NiffSetup(), kData}, "NIFG"), kStringNiffNotNiff},
      {"not RIFX", Cat({Text("RIFF"), Bytes(good.begin() + 4, good.end())}), kStringNiffNotNiff},
      {"under 13 bytes", Bytes(good.begin(), good.begin() + 12), kStringNiffNotNiff},
      {"setup not first", Form({Chunk("junk", Bytes{1, 2}), NiffSetup(), kData}), kStringNiffBadSetup},
      {"no nnfo", Form({SetupWithout("nnfo"), kData}), kStringNiffBadSetup},
      {"no clt", Form({SetupWithout("clt "), kData}), kStringNiffBadSetup},
      {"no part", Form({SetupWithout("part"), kData}), kStringNiffBadSetup},
      {"version 6B", Form({NiffSetup(Info("6B")), kData}), 0},
      {"version 6a", Form({NiffSetup(Info("6a")), kData}), 0},
      {"version 6c", Form({NiffSetup(Info("6c")), kData}), kStringNiffVersion},
      {"units code 0 without units", Form({NiffSetup(Info("6b", 0, 0)), kData}), kStringNiffNoGraphics},
      {"units code 4", Form({NiffSetup(Info("6b", 4, 300)), kData}), kStringNiffNoGraphics},
      {"negative units", Form({NiffSetup(Info("6b", 1, -3)), kData}), kStringNiffNoGraphics},
      {"information chunk too short", Form({List("setp", {Chunk("nnfo", Text("6b")), LengthTable(UsualLengths()),
                                                           List("prts", {Part16(0, 0, 0)})}),
                                            kData}),
       kStringNiffBadData},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    ReadListReporter reporter;
    CNiffRead reader(&reporter);
    const TLoadResult result = reader.LoadBytes(c.file, "in.nif");
    EXPECT_EQ(result.Ok(), c.message == 0);
    EXPECT_EQ(result.stringId, c.message);
    if (c.message == 0) {
      EXPECT_TRUE(reporter.ids.empty());
    } else {
      // One failure gives exactly one message, with the same id as the result. The assertion also
      // makes sure that there is a text to look at below.
      ASSERT_EQ(reporter.ids, std::vector<long>{c.message});
      EXPECT_NE(reporter.texts[0].find("\"in.nif\""), std::string::npos) << reporter.texts[0];
    }
  }
}

TEST(NiffRead, SubChunkOverrunningItsListIsDataDamageWithItsOffset) {
  // The length table says it holds more than the setup list has.
  Bytes setup = List("setp", {Info(), LengthTable(UsualLengths()), List("prts", {Part16(0, 0, 0)})});
  // Offset of the length table inside the setup list: 8 bytes of list id and length, 4 of list
  // type, then the information chunk.
  const size_t cltAt = 8 + 4 + Info().size();
  const Bytes huge = Be32(0x7ffffff0);
  std::copy(huge.begin(), huge.end(), setup.begin() + static_cast<long>(cltAt) + 4);
  ReadListReporter reporter;
  CNiffRead reader(&reporter);
  const TLoadResult result = reader.LoadBytes(Form({setup, kData}), "in.nif");
  EXPECT_EQ(result.stringId, kStringNiffBadData);
  // Counts from the start of the file, so the form's own 12 header bytes are added. It points at
  // the damaged chunk's id, not at the length field 4 bytes further on.
  EXPECT_EQ(result.offset, static_cast<int64_t>(12 + cltAt));
  EXPECT_EQ(reporter.ids, std::vector<long>{kStringNiffBadData});
}

TEST(NiffRead, LongerFileIsReadToFormLengthOnly) {
  const Bytes good = Form({NiffSetup(), kData});
  CNiffRead reader;
  ASSERT_TRUE(reader.LoadBytes(Appended(good, 9), "in.nif"));
  // The image ends with the form, so the 9 filler bytes are gone and later reads cannot run into
  // them.
  EXPECT_EQ(reader.Image().size(), good.size());
}

TEST(NiffRead, VersionMessageShowsAtMostSevenCharacters) {
  ReadListReporter reporter;
  CNiffRead reader(&reporter);
  const Bytes file = Form({NiffSetup(Info("6cXYZ789")), kData});
  EXPECT_EQ(reader.LoadBytes(file, "in.nif").status, ELoadStatus::kIncorrectVersion);
  ASSERT_EQ(reporter.texts.size(), 1U);
  // The version given has eight characters, and the message shows the first seven, without the 9.
  EXPECT_NE(reporter.texts[0].find("NIFF version 6cXYZ78 is not"), std::string::npos) << reporter.texts[0];
  // The image is still there after the refusal and equals the input, so shortening the version for
  // the message did not alter the loaded bytes.
  EXPECT_TRUE(std::equal(file.begin(), file.end(), reader.Image().begin()));
}

// A positive absolute value is used as it stands, even with code 0. Without one the code decides:
// 300 for code 1, and 118 for code 2, which is 300 / 2.54 cut to a whole number.
TEST(NiffRead, UnitsGiveTheResolution) {
  struct {
    int code, absolute, resolution;
  } const cases[] = {{1, 0, 300}, {2, 0, 118}, {3, 0, 1}, {2, 500, 500}, {0, 1200, 1200}};
  for (const auto& c : cases) {
    CNiffRead reader;
    ASSERT_TRUE(reader.LoadBytes(Form({NiffSetup(Info("6b", c.code, c.absolute)), kData}), "in.nif")) << c.code;
    EXPECT_EQ(reader.GetResolution(), c.resolution) << c.code << " " << c.absolute;
  }
}

TEST(NiffRead, PartsAndStringsInBothOffsetWidths) {
  // A part chunk of 14 bytes has four more than one of 10, two for each of its two string offsets.
  // The reader tells the widths apart by this fixed length, and both must give the same part.
  for (const uint32_t partLength : {10U, 14U}) {
    CNiffRead reader;
    ASSERT_TRUE(reader.LoadBytes(Form({NiffSetup(Info(), partLength), kData}), "in.nif"));
    EXPECT_EQ(reader.HasLongStringOffsets(), partLength == 14);
    const TNiffPart part = reader.GetPart(0);
    EXPECT_EQ(part.name, "Violin");
    EXPECT_EQ(part.abbreviation, "Vln.");
    EXPECT_EQ(part.transposition, 2);
  }
  CNiffRead reader;
  ASSERT_TRUE(reader.LoadBytes(Form({NiffSetup(), kData}), "in.nif"));
  EXPECT_EQ(reader.GetString(-1), "");
  EXPECT_EQ(reader.GetString(12), "");  // the table's length
  // An offset need not point at the start of a text: 2 lies inside "Violin", and reading goes on
  // to its end.
  EXPECT_EQ(reader.GetString(2), "olin");
}

// The table holds "abc" without a closing zero, so the name must stop where the chunk stops and
// not run on into the parts list. The abbreviation's offset -1 means no text.
TEST(NiffRead, UnterminatedStringEndsWithItsTable) {
  const Bytes setup = List("setp", {Info(), LengthTable(UsualLengths()), Chunk("stbl", Text("abc")),
                                    List("prts", {Part16(0, -1, 0)})});
  CNiffRead reader;
  ASSERT_TRUE(reader.LoadBytes(Form({setup, kData}), "in.nif"));
  EXPECT_EQ(reader.GetPart(0).name, "abc");
  EXPECT_EQ(reader.GetPart(0).abbreviation, "");
}

TEST(NiffRead, TagsFollowTheFixedPartInsideTheChunk) {
  // sthd is in the length table with fixed length 0, tmsl with 5, xtra not.
  const Bytes staff = Staff({StaffHeader(250, 300, 2000, 80, 2), Chunk("xtra", Tag(1, Be16(5))),
                             Chunk("tmsl", Bytes{1, 0, 1, 0, 4}), Chunk("tmsl", Cat({Bytes{1, 0, 1, 0, 4}, Bytes{1, 9, 0}}))});
  CNiffRead reader;
  ASSERT_TRUE(reader.LoadBytes(Form({NiffSetup(), Data({Page(2550, 3300, {System({staff})})})}), "in.nif"));
  // Collects the ids of a chunk's tags. Null asks for the first tag, and after that each tag found
  // is passed back to get the next one.
  const auto Tags = [&](const TNiffChunk& chunk) {
    std::vector<int> ids;
    for (auto tag = reader.NextTag(chunk, nullptr); tag; tag = reader.NextTag(chunk, &*tag)) ids.push_back(tag->id);
    return ids;
  };
  // The data list is the chunk that follows the setup list in the form.
  const auto data = reader.NextChunk(*reader.SetupList());
  ASSERT_TRUE(data);
  const auto page = reader.NextSubChunk(*data, nullptr);
  const auto pageHeader = reader.NextSubChunk(*page, nullptr);
  EXPECT_EQ(Tags(*pageHeader), (std::vector<int>{48, 17}));
  const auto system = reader.NextSubChunk(*page, &*pageHeader);
  const auto staffList = reader.NextSubChunk(*system, nullptr);
  std::vector<TNiffChunk> chunks;
  for (auto c = reader.NextSubChunk(*staffList, nullptr); c; c = reader.NextSubChunk(*staffList, &*c)) chunks.push_back(*c);
  ASSERT_EQ(chunks.size(), 4U);
  EXPECT_EQ(Tags(chunks[0]), (std::vector<int>{1, 48, 17, 18}));
  // The field is read by offset and size within the tag. Tag 18 holds two bytes, so two bytes from
  // offset 0 give 2, while two from offset 1 would reach past its end and give nothing.
  EXPECT_EQ(reader.ReadTagField(*reader.FindTag(chunks[0], 18), 0, 2), 2U);
  EXPECT_FALSE(reader.ReadTagField(*reader.FindTag(chunks[0], 18), 1, 2));
  // The chunk does hold a tag, but without a table entry the length of its fixed part is unknown,
  // and so is the place where its tags begin.
  EXPECT_TRUE(Tags(chunks[1]).empty());  // not in the length table
  EXPECT_TRUE(Tags(chunks[2]).empty());  // fixed part fills the chunk
  // A tag that says it holds 9 bytes where 1 remains is not read.
  EXPECT_TRUE(Tags(chunks[3]).empty());
  // The damage is placed at the tag itself, right after the 5 fixed bytes of the chunk.
  EXPECT_EQ(reader.DamageOffset(), static_cast<int64_t>(chunks[3].data + 5));
  EXPECT_EQ(CNiffRead::GetChunkKind(NiffId("tmsl")), 10);
  EXPECT_EQ(CNiffRead::GetChunkKind(NiffId("user")), 40);
  EXPECT_EQ(CNiffRead::GetChunkKind(NiffId("xtra")), 0);
}

TEST(NiffRead, LoadFileReadsTheFormFromDisk) {
  const std::string path = ::testing::TempDir() + "niff-read-test.nif";
  // The second file below is cut by 9 bytes: the 5 of filler and the last 4 of the form, which
  // leaves it shorter than its header says.
  const Bytes good = Appended(Form({NiffSetup(), kData}), 5);
  for (const auto& [file, message] : {std::pair{good, 0L}, std::pair{Bytes(good.begin(), good.end() - 9), kStringNiffSizeMismatch}}) {
    {
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    ReadListReporter reporter;
    CNiffRead reader(&reporter);
    EXPECT_EQ(reader.LoadFile(path).stringId, message);
    if (message == 0) {
      EXPECT_EQ(reader.Image().size(), good.size() - 5);
    }
  }
  std::remove(path.c_str());
  CNiffRead reader;
  // The file has just been removed, so this load must fail on opening.
  EXPECT_EQ(reader.LoadFile(path).status, ELoadStatus::kCannotOpen);
}

// Code 2 counts per centimetre, 118 * 2.54 cut to 299, and code 3 in points, times 72. The product
// is kept in 16 signed bits: 500 * 72 = 36000 turns into -29536. The scales fit 9144 divided by
// the units per inch, 300 giving 30, with at least 1 for fine units and 0 when the units are not
// positive.
TEST(NiffUnits, ScaleFromFileUnitsToLayoutUnits) {
  const struct {
    int code, resolution, perInch, scale;
  } cases[] = {
      {1, 300, 300, 30}, {1, 9144, 9144, 1}, {1, 20000, 20000, 1}, {2, 118, 299, 30},
      {3, 1, 72, 127},   {0, 600, 600, 15},
      {3, 8192, 0, 0},  // 8192 * 72 cut to 16 bits leaves nothing: no division by 0
      {3, 500, -29536, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NiffUnitsPerInch(c.code, c.resolution), c.perInch) << c.code << " " << c.resolution;
    // Takes the expected units per inch from the table, so a wrong result of the first function
    // does not show up here as well.
    EXPECT_EQ(NiffScale(c.perInch), c.scale) << c.code << " " << c.resolution;
  }
}
