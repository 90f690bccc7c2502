// Loading a part whose records name missing objects, or name one object in
// two places.

#include <gtest/gtest.h>

#include <set>

#include "GridTestSupport.h"
#include "editing/undo/DirectTransaction.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidRecords.h"
#include "score/layout/PageImageList.h"
#include "score/layout/PageLayout.h"
#include "score/model/Tags.h"

namespace {

constexpr uint32_t kPartId = 1;

// The ids written into one column's record: the barlines at its two sides and a measure slot for
// each staff. They are bare numbers, so they may name objects that have no record.
struct Column {
  uint32_t id;
  uint32_t left;
  uint32_t right;
  std::vector<uint32_t> measures;
};

// The records of a part: its id lists, and every staff, column, barline and
// measure id that has a record.
struct PartRecords {
  // The two lists are what the part's record names, while the vectors below decide which records
  // exist. The damage cases work by making the two disagree.
  std::vector<uint32_t> staffList;
  std::vector<uint32_t> columnList;
  std::vector<uint32_t> staves;
  std::vector<Column> columns;
  std::vector<uint32_t> barlines;
  std::vector<uint32_t> measures;

  // The order and width of the fields form the record format that the loader reads back, so a
  // change to either has to be made on both sides. The ids go out as they stand, with repeats and
  // dangling ones included.
  void Write(CZidWriter& w) const {
    w.BeginRecord(tags::kPart, kPartId);
    w.WriteStdString("Loaded", 3);
    w.WriteU8(0);
    w.WriteU8(0);
    w.WriteU32(0);
    w.WriteU32(0);
    TPageLayout().Write(w);
    w.WriteIdVector(staffList);
    w.WriteIdVector(columnList);
    TPageImageList().Write(w);
    w.EndRecord();
    // Staves, barlines and measures are saved from fresh objects that know nothing but their id,
    // so the links between them come from the lists and the columns.
    for (uint32_t id : staves) CStaff(id).SaveRecord(w, false);
    for (const Column& c : columns) {
      w.BeginRecord(tags::kSystem, c.id);
      // The zeros are unsigned because all elements of the braced list must have one type.
      for (uint32_t v : {kPartId, c.left, c.right, 0u, 0u}) w.WriteU32(v);
      w.WriteIdVector(c.measures);
      // This value comes back as the column's width, which the test of the sound part compares.
      w.WriteI32(2000);
      w.WriteI16(0);
      for (int i = 0; i < 4; ++i) w.WriteI32(0);
      w.WriteU8(1);
      w.EndRecord();
    }
    for (uint32_t id : barlines) CBarlineChunk(id).SaveRecord(w, false);
    for (uint32_t id : measures) CMeasure(id).SaveRecord(w, false);
  }
};

// Sends the records through a writer and a reader in memory and builds the part from the objects
// read. The result is null when the loader gives the part up.
std::unique_ptr<CPart> Load(const PartRecords& records, CScore* target) {
  CZidWriter w;
  records.Write(w);
  CZidReader r;
  r.InitFromWriter(w);
  CScoreObjectList list;
  // Damaged cases must pass this step too: their records are well formed and only the ids in them
  // are wrong.
  EXPECT_TRUE(ReadZidRecords(list, r));
  return CPart::FromRecords(list, target);
}

bool IdsAreUnique(const CPart& part) {
  const auto ids = IdsOf(part);
  // A set drops repeats, so the sizes differ as soon as one id occurs twice: ids 1, 10, 10 give a
  // set of two against a list of three.
  return std::set<uint32_t>(ids.begin(), ids.end()).size() == ids.size();
}

// Two staves, two columns, four measures, three barlines.
PartRecords Sound() {
  PartRecords p;
  p.staffList = {10, 11};
  p.columnList = {20, 21};
  p.staves = {10, 11};
  // Barline 31 closes column 20 and opens column 21. Neighbouring columns must name the same
  // barline in this way.
  p.columns = {{20, 30, 31, {40, 41}}, {21, 31, 32, {42, 43}}};
  p.barlines = {30, 31, 32};
  p.measures = {40, 41, 42, 43};
  return p;
}

}  // namespace

TEST(GridLoad, ASoundPartLoadsWhole) {
  GridDocument d;
  std::unique_ptr<CPart> part = Load(Sound(), d.score);
  ASSERT_NE(part, nullptr);
  const CSystemManager& grid = *part->GetGrid();
  EXPECT_EQ(grid.GetStaffCount(), 2);
  EXPECT_EQ(grid.GetSystemCount(), 2);
  EXPECT_EQ(CheckGrid(grid), "");
  EXPECT_EQ(grid.GetSystem(1)->GetWidth(), 2000);
  EXPECT_TRUE(IdsAreUnique(*part));
}

TEST(GridLoad, RepairableDamageLeavesNoEmptyOrSharedSlot) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*damage)(PartRecords&);
    int staves;
    int columns;
  };
  // Bad entries in the staff and column lists are dropped: {10, 10} leaves one staff, and {20, 29,
  // 21} leaves two columns because 29 has no record. Damage to measures or barlines keeps the
  // shape of two by two.
  const Case cases[] = {
      {"staff listed twice", [](PartRecords& p) { p.staffList = {10, 10}; }, 1, 2},
      {"staff without a record", [](PartRecords& p) { p.staves = {11}; }, 1, 2},
      {"column listed twice", [](PartRecords& p) { p.columnList = {20, 20, 21}; }, 2, 2},
      {"column without a record",
       [](PartRecords& p) {
         p.columnList = {20, 29, 21};
       },
       2, 2},
      {"measure listed twice in a column", [](PartRecords& p) { p.columns[0].measures = {40, 40}; }, 2, 2},
      {"measure listed in two columns", [](PartRecords& p) { p.columns[1].measures = {40, 43}; }, 2, 2},
      {"measure without a record", [](PartRecords& p) { p.measures = {40, 42, 43}; }, 2, 2},
      {"too few measure slots", [](PartRecords& p) { p.columns[1].measures = {42}; }, 2, 2},
      {"too many measure slots", [](PartRecords& p) { p.columns[1].measures = {42, 43, 41}; }, 2, 2},
      {"opening barline missing", [](PartRecords& p) { p.barlines = {31, 32}; }, 2, 2},
      {"one side names no barline", [](PartRecords& p) { p.columns[1].left = 0; }, 2, 2},
      {"closing barline missing", [](PartRecords& p) { p.columns[1].right = 77; }, 2, 2},
  };
  for (const Case& c : cases) {
    GridDocument d;
    PartRecords records = Sound();
    c.damage(records);
    std::unique_ptr<CPart> part = Load(records, d.score);
    // Stops the test here, since the checks below dereference the part.
    ASSERT_NE(part, nullptr) << c.name;
    EXPECT_EQ(part->GetGrid()->GetStaffCount(), c.staves) << c.name;
    EXPECT_EQ(part->GetGrid()->GetSystemCount(), c.columns) << c.name;
    // An empty cell or a missing barline would be reported here, so this shows that gaps were
    // filled, and the next check that no id was used twice for it.
    EXPECT_EQ(CheckGrid(*part->GetGrid()), "") << c.name;
    EXPECT_TRUE(IdsAreUnique(*part)) << c.name;
  }
}

TEST(GridLoad, AStructureThatCannotBeMadeWholeFailsTheLoad) {
  struct Case {
    const char* name;
    void (*damage)(PartRecords&);
  };
  // The lists may still name ids, but none of them has a record in the first two cases. In the
  // last one barline 30 would have to open columns 20 and 21 at once.
  const Case cases[] = {
      {"no staff", [](PartRecords& p) { p.staves.clear(); }},
      {"no column", [](PartRecords& p) { p.columnList = {28, 29}; }},
      {"two barlines between two columns", [](PartRecords& p) {
         // Barlines 31 and 33 both have records, so the columns truly disagree about the one
         // between them. In the repairable cases at most one side names an existing barline that
         // the other lacks.
         p.columns[1].left = 33;
         p.barlines.push_back(33);
       }},
      {"one barline opening both columns", [](PartRecords& p) { p.columns[1].left = 30; }},
  };
  for (const Case& c : cases) {
    GridDocument d;
    PartRecords records = Sound();
    c.damage(records);
    EXPECT_EQ(Load(records, d.score), nullptr) << c.name;
  }
}

TEST(GridLoad, AClonedGridKeepsItsShapeSignaturesAndJumps) {
  GridDocument d;
  d.Shape(2, 3);
  d.grid->GetStaff(1)->SetName("Cello");
  // Set on the middle column only: the one before must stay without a signature, and the one after
  // must borrow this one.
  d.grid->GetSystem(1)->SetTimeSignature(DirectTransaction(), 3, 4);
  d.grid->GetSystem(2)->SetWidth(4321);
  CBarlineChunk* barline = d.grid->GetSystem(1)->GetRightBarline();
  barline->SetParam(kBarlineKind, kBarlineRepeatEnd);
  barline->AttachJump(std::make_unique<CJumpChunk>(d.doc.NewObjectId(), kJumpFine));

  std::unique_ptr<CPart> clone = d.part->Clone(d.score);
  ASSERT_NE(clone, nullptr);
  const CSystemManager& grid = *clone->GetGrid();
  EXPECT_EQ(CheckGrid(grid), "");
  EXPECT_TRUE(IdsAreUnique(*clone));
  EXPECT_EQ(grid.GetStaff(1)->GetOwnName(), "Cello");
  EXPECT_EQ(grid.GetSystem(0)->GetTimeSignature(), nullptr);
  ASSERT_TRUE(grid.GetSystem(1)->OwnsTimeSignature());
  EXPECT_EQ(grid.GetSystem(1)->GetTimeSignature()->GetNumerator(), 3);
  // Equal pointers show that the last column of the clone shares the signature of the clone's
  // middle column instead of having a copy.
  EXPECT_EQ(grid.GetSystem(2)->GetTimeSignature(), grid.GetSystem(1)->GetTimeSignature());
  EXPECT_EQ(grid.GetSystem(2)->GetWidth(), 4321);
  const CBarlineChunk* copied = grid.GetSystem(1)->GetRightBarline();
  EXPECT_EQ(copied->GetKind(), kBarlineRepeatEnd);
  ASSERT_EQ(copied->GetJumpCount(), 1);
  EXPECT_EQ(copied->GetJump(0)->GetKind(), kJumpFine);
  // The jump keeps its kind but gets an id of its own, as both parts can stand in one score.
  EXPECT_NE(copied->GetJump(0)->GetId(), barline->GetJump(0)->GetId());
}
