// The index of a NIFF file's pages, systems and staves, its geometry and the
// cursors that walk it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/niff/NiffBuilder.h"
#include "import/niff/NiffRead.h"

using namespace niff_test;

namespace {

// Keeps the ids in the order they arrive and drops the text, so a test can check both which
// messages were reported and how many.
struct IndexListReporter : INiffReporter {
  void Report(long stringId, const std::string&) override { ids.push_back(stringId); }
  std::vector<long> ids;
};

// A staff whose header lacks its height: the whole file is then laid out from
// the time slices (two measures of 1000 at a height of 80).
Bytes SlicedStaff() {
  // The event slice (type 2) sits between the measure starts (type 1). Only the measure starts
  // carry a width and height, so the staff comes out 1000 + 1000 = 2000 wide and 80 high.
  return Staff({Chunk("sthd", Tag(1, Cat({Be16(0), Be16(0)}))), TimeSlice(1, 1000, 80), TimeSlice(2, 10),
                TimeSlice(1, 1000, 80)});
}

}  // namespace

TEST(NiffIndex, DamagedDataSectionsGiveTheirMessages) {
  const Bytes staff = Staff({StaffHeader(250, 300, 2000, 80)});
  // Each case breaks one thing in an otherwise readable form. The case with a staff wider than its
  // page uses two systems, because a lone system of one staff already fails with the same message;
  // its margin would be (1500 - 2000) / 2 = -250.
  const struct {
    const char* name;
    Bytes data;
    long message;
  } cases[] = {
      {"no page", Data({}), kStringNiffNoMemory},
      {"page without system", Data({Page(2550, 3300, {})}), kStringNiffNoMemory},
      {"no data list", List("date", {Page(2550, 3300, {System({staff})})}), kStringNiffBadData},
      {"page without header", Data({List("page", {System({staff})})}), kStringNiffBadData},
      {"page header without height", Data({List("page", {Chunk("pghd", Tag(48, Be16(100))), System({staff})})}),
       kStringNiffNoGraphics},
      {"staff without header", Data({Page(2550, 3300, {System({Staff({TimeSlice(1, 10)})})})}), kStringNiffBadData},
      {"time-slice layout of one system of one staff", Data({Page(2550, 3300, {System({SlicedStaff()})})}),
       kStringNiffBadData},
      {"time slice without placement",
       Data({Page(2550, 3300,
                  {System({SlicedStaff(), Staff({Chunk("sthd", {}), Chunk("tmsl", Bytes{1, 0, 1, 0, 4})})})})}),
       kStringNiffNoGraphics},
      {"staff wider than its page",
       Data({Page(1500, 3300, {System({SlicedStaff()}), System({SlicedStaff()})})}), kStringNiffBadData},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh reporter for each case keeps ids from carrying over. It is declared before the
    // reader that holds its address, so it is destroyed after it.
    IndexListReporter reporter;
    CNiffRead reader(&reporter);
    EXPECT_EQ(reader.LoadBytes(Form({NiffSetup(), c.data}), "in.nif").stringId, c.message);
    // Comparing with a one-element list also fails when a second message follows the first. The id
    // returned and the id reported must agree.
    EXPECT_EQ(reporter.ids, std::vector<long>{c.message});
  }
}

// Right and bottom name the last column and row inside the staff: 250 + 2000 - 1 = 2249 and 300 +
// 80 - 1 = 379.
TEST(NiffIndex, StaffHeadersGiveInclusiveRectangles) {
  const Bytes file = Form({NiffSetup(), Data({Page(2550, 3300,
                                                   {System({Staff({StaffHeader(250, 300, 2000, 80, 3)}),
                                                            Staff({StaffHeader(200, 500, 2100, 80)})}),
                                                    System({Staff({StaffHeader(250, 900, 2000, 80)})})})})});
  CNiffRead reader;
  ASSERT_TRUE(reader.LoadBytes(file, "in.nif"));
  ASSERT_EQ(reader.Staves().size(), 3U);
  EXPECT_EQ(reader.Staves()[0].rect, (TNiffRect{250, 300, 2249, 379}));
  EXPECT_EQ(reader.Staves()[0].scoreStaff, 3);
  // A header that names no score staff gives -1, which stays distinct from staff 0.
  EXPECT_EQ(reader.Staves()[1].scoreStaff, -1);
  // The system's rectangle is the union of its staves: left is min(250, 200), right is 200 + 2100
  // - 1 = 2299 and bottom is 500 + 80 - 1 = 579.
  EXPECT_EQ(reader.Systems()[0].rect, (TNiffRect{200, 300, 2299, 579}));
  // Staves are numbered through the whole file, so the second system starts at 2, after the two
  // staves of the first.
  EXPECT_EQ(reader.Systems()[1].firstStaff, 2);
  EXPECT_EQ(reader.Pages()[0].size, (TNiffSize{2550, 3300}));
}

TEST(NiffIndex, OneIncompleteHeaderLaysTheWholeFileOutFromTimeSlices) {
  // The first staff's header is complete, the second's is not.
  const Bytes file = Form({NiffSetup(), Data({Page(2550, 3300,
                                                   {System({Staff({StaffHeader(250, 300, 2000, 80), TimeSlice(1, 1000, 80),
                                                                   TimeSlice(1, 1000, 80)})}),
                                                    System({SlicedStaff()})})})});
  CNiffRead reader;
  ASSERT_TRUE(reader.LoadBytes(file, "in.nif"));
  // Margin (2550 - 2000) / 2 = 275; gap (3300 - 550 - 160) / 2 = 1295.
  EXPECT_EQ(reader.Staves()[0].rect, (TNiffRect{275, 275, 2275, 355}));
  // The top is 275 + 80 + 2 * 1295 = 2945, and the bottom, 3025, lies one margin above the page
  // end at 3300. In this layout right and bottom are start plus size, without the -1 of header
  // rectangles.
  EXPECT_EQ(reader.Staves()[1].rect, (TNiffRect{275, 2945, 2275, 3025}));
}

TEST(NiffIndex, MeasureStartsOfOneSubjectAddToOneSum) {
  // Tag 1 carries the width and height, tag 2 the subject number, here 7.
  const Bytes tagged = Chunk("tmsl", Cat({Bytes{1, 0, 1, 0, 4}, Tag(1, Cat({Be16(1500), Be16(80)})), Tag(2, Bytes{7})}));
  // The untagged slice counts towards every subject's sum, the two tagged ones only towards sum 7.
  // The largest sum becomes the staff's width.
  const Bytes staff = Staff({Chunk("sthd", {}), TimeSlice(1, 300, 80), tagged, tagged});
  CNiffRead reader;
  // The page is 4000 wide so that a staff of 3300 fits, and the second system avoids the failure
  // of a lone system with one staff.
  ASSERT_TRUE(reader.LoadBytes(Form({NiffSetup(), Data({Page(4000, 3300, {System({staff}), System({SlicedStaff()})})})}),
                               "in.nif"));
  // Sum 7 holds 300 + 1500 + 1500; every other sum 300.
  EXPECT_EQ(reader.Staves()[0].rect.right - reader.Staves()[0].rect.left, 3300);
}

TEST(NiffIndex, PagesTooSmallForTheirSystemsAreMended) {
  // EXPECT_TRUE is used because ASSERT_TRUE cannot stand in a lambda that returns a value. If
  // loading fails and leaves no page, at(0) throws instead of reading past the end.
  const auto PageSize = [](int width, int height) {
    CNiffRead reader;
    EXPECT_TRUE(reader.LoadBytes(
        Form({NiffSetup(), Data({Page(width, height, {System({Staff({StaffHeader(250, 1950, 1000, 80)})})})})}),
        "in.nif"));
    return reader.Pages().at(0).size;
  };
  // The staff's last row is 1950 + 80 - 1 = 2029, so a height of 3300 holds it and the size stays
  // as read.
  EXPECT_EQ(PageSize(2550, 3300), (TNiffSize{2550, 3300}));
  EXPECT_EQ(PageSize(3300, 2000), (TNiffSize{2000, 3300}));  // swapped
  // Swapping equal sides gains nothing, so the height grows to 2190 while the width stays.
  EXPECT_EQ(PageSize(2000, 2000), (TNiffSize{2000, 2029 + 160 + 1}));
}

TEST(NiffIndex, CursorsSeekAndWalk) {
  const Bytes file = Form({NiffSetup(), Data({Page(2550, 3300,
                                                   {System({Staff({StaffHeader(250, 300, 2000, 80), TimeSlice(1, 0),
                                                                   Barline(1), TimeSlice(2, 40)}),
                                                            Staff({StaffHeader(250, 500, 2000, 80, 1)})})})})});
  CNiffRead reader;
  ASSERT_TRUE(reader.LoadBytes(file, "in.nif"));
  const int cursor = reader.AllocCursor();
  ASSERT_EQ(cursor, 0);
  // A new cursor stands before everything, so the first step to a staff also enters the first page
  // and system.
  EXPECT_EQ(reader.SeekStaff(cursor, CNiffRead::kNext), 0);  // page 0, system 0
  EXPECT_EQ(reader.GetStaffRect(cursor), (TNiffRect{250, 300, 2249, 379}));
  EXPECT_EQ(reader.SeekStaff(cursor, CNiffRead::kNext), 1);
  EXPECT_EQ(reader.GetScoreStaffIndex(cursor), 1);
  EXPECT_EQ(reader.SeekStaff(cursor, CNiffRead::kNext), -1);
  // A step past the last staff fails without moving the cursor, which still stands on staff 1.
  EXPECT_EQ(reader.GetStaffIndex(cursor), 1);
  EXPECT_EQ(reader.SeekStaff(cursor, 2), CNiffRead::kNone);
  EXPECT_EQ(reader.SeekSystem(cursor, CNiffRead::kNext), -1);
  EXPECT_EQ(reader.GetStaffIndex(cursor), 1);
  // Seeking a page, even the current one, clears the staff position, so a staff must be sought
  // again before its chunks can be walked.
  EXPECT_EQ(reader.SeekPage(cursor, 0), 0);
  EXPECT_EQ(reader.GetStaffIndex(cursor), -1);

  EXPECT_EQ(reader.SeekStaff(cursor, 0), 0);
  std::vector<uint32_t> ids;
  for (auto chunk = reader.NextStaffChunk(cursor, CNiffRead::kNext); chunk;
       chunk = reader.NextStaffChunk(cursor, CNiffRead::kNext)) {
    ids.push_back(chunk->id);
  }
  EXPECT_EQ(ids, (std::vector<uint32_t>{NiffId("sthd"), NiffId("tmsl"), NiffId("barl"), NiffId("tmsl")}));
  EXPECT_FALSE(reader.NextStaffChunk(cursor, CNiffRead::kNext));
  // kNone puts the walk back before the first chunk. The two steps after it pass the header and
  // land on the first time slice, which has a placement.
  reader.NextStaffChunk(cursor, CNiffRead::kNone);
  reader.NextStaffChunk(cursor, CNiffRead::kNext);
  reader.NextStaffChunk(cursor, CNiffRead::kNext);
  int x = 0;
  int y = 0;
  EXPECT_TRUE(reader.GetPlacement(cursor, x, y));
  // The clone starts at the same chunk but moves alone: it goes on to the bar line while the
  // original stays on the time slice.
  const int clone = reader.CloneCursor(cursor);
  ASSERT_EQ(clone, 1);
  EXPECT_EQ(reader.NextStaffChunk(clone, CNiffRead::kNext)->id, NiffId("barl"));
  EXPECT_EQ(reader.GetCurrentChunk(cursor)->id, NiffId("tmsl"));
  EXPECT_FALSE(reader.GetPlacement(clone, x, y));

  // Slots 0 and 1 are taken by the cursor and its clone, so allocation goes on from 2 until the
  // table is full.
  for (int i = 2; i < CNiffRead::kCursorCount; ++i) EXPECT_EQ(reader.AllocCursor(), i);
  EXPECT_EQ(reader.AllocCursor(), CNiffRead::kNoMemory);
  EXPECT_EQ(reader.FreeCursor(clone), 0);
  // A freed slot is refused everywhere: freeing or seeking gives kNotNiff, and its rectangle is
  // empty.
  EXPECT_EQ(reader.FreeCursor(clone), CNiffRead::kNotNiff);
  EXPECT_EQ(reader.SeekStaff(clone, 0), CNiffRead::kNotNiff);
  EXPECT_EQ(reader.GetStaffRect(clone), TNiffRect{});
  // The freed slot is the only one open, so the next allocation must return its number.
  EXPECT_EQ(reader.AllocCursor(), clone);
}

// Cursors can be allocated before any load. Seeks by step and by index both return -1, and the
// chunk walk yields nothing.
TEST(NiffIndex, CursorsOfAnUnreadFileFindNothing) {
  CNiffRead reader;
  const int cursor = reader.AllocCursor();
  EXPECT_EQ(reader.SeekPage(cursor, CNiffRead::kNext), -1);
  EXPECT_EQ(reader.SeekSystem(cursor, 0), -1);
  EXPECT_EQ(reader.SeekStaff(cursor, CNiffRead::kNext), -1);
  EXPECT_FALSE(reader.NextStaffChunk(cursor, CNiffRead::kNext));
}
