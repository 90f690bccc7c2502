/*
 * Checks a part's settings, its saved record, its copies and its undoable changes, mostly on small
 * documents built in each test. Saved parts go through a CZidWriter and come back through
 * ReadRecords, which reads them as a file of a chosen version. Undoable changes go through the
 * document's transaction and are then counted and reverted with its history, while a transaction
 * without history applies them at once. Parts are found again by index or id after undo, because
 * object pointers need not outlive a deletion.
 */
#include "score/model/Part.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "GridTestSupport.h"
#include "ScoreTestSupport.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/PartOperations.h"
#include "editing/undo/UndoHistory.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidRecords.h"
#include "score/model/Tags.h"

namespace {

// Reads back what a writer holds. The version steers how the bytes are understood, so it has to
// match the layout in which they were written. The objects read belong to this struct and are
// deleted with it, so a pointer from Part() is good only during its lifetime.
struct ReadRecords {
  explicit ReadRecords(const CZidWriter& w, uint16_t version = 585) {
    CZidReader r;
    r.InitFromWriter(w);
    r.SetVersion(version);
    ok = ReadZidRecords(list, r);
  }
  ~ReadRecords() { DeleteObjects(list); }
  // Gives the first part among the records, or null if there is none, which callers check before
  // use.
  CPart* Part() const {
    for (CScoreObject* o : list) {
      if (o->GetTag() == tags::kPart) return static_cast<CPart*>(o);
    }
    return nullptr;
  }

  bool ok = false;
  CScoreObjectList list;
};

// Writes one page setup field by field in the order the reader expects. The last of the six
// leading integers, 4, is the one the test later reads back as the right margin.
void WriteSetup520(CZidWriter& w) {
  for (int32_t v : {77724, 100584, 1, 2, 3, 4}) w.WriteI32(v);
  w.WriteU8(0);
  w.WriteU8(0);
  WriteTextAs(w, "", 520);
  w.WriteU8(5);
  w.WriteI32(0);
  w.WriteI32(0);
}

}  // namespace

TEST(Part, ParametersReadAndWriteByIndex) {
  CPart part(1);
  // Show flags are reduced to 0 or 1, so 7 reads back as 1, while offsets keep their value and
  // sign. Index 4 is past the four parameters: writing it is ignored and reading it gives 0.
  part.SetParam(kPartShowTitle, 7);
  part.SetParam(kPartComposerOffset, -40);
  part.SetParam(4, 9);
  EXPECT_EQ(part.GetParam(kPartShowTitle), 1);
  EXPECT_EQ(part.GetParam(kPartShowComposer), 0);
  EXPECT_EQ(part.GetParam(kPartComposerOffset), -40);
  EXPECT_EQ(part.GetParam(4), 0);
}

TEST(Part, RecordRoundTripKeepsEverySetting) {
  ScoreDocument d;
  CPart* part = d.AddPart("Caf\xE9 \x80");  // code page 1252: e acute, euro sign
  part->SetParam(kPartShowTitle, 1);
  part->SetParam(kPartShowComposer, 1);
  part->SetParam(kPartTitleOffset, -120);
  part->SetParam(kPartComposerOffset, 340);
  TPageLayout layout = part->GetLayout();
  layout.Mode = kLayoutFacing;
  layout.AddRecognizedPage(TPageSetup());
  part->SetLayoutDirect(layout);
  // The page number is given counting from 1 and reported by GetImageInfo counting from 0, so the
  // 3 set here comes back as 2. Image slot 0 stays unset and must be reported as missing.
  part->SetPageImage(1, "scans/page.tif", 3);

  CZidWriter w;
  part->Save(w, false);
  ReadRecords read(w);
  ASSERT_TRUE(read.ok);
  std::vector<std::string> tags;
  for (CScoreObject* o : read.list) tags.push_back(TagToString(o->GetTag()));
  EXPECT_EQ(tags, (std::vector<std::string>{"part", "staf", "brln", "syst", "meas", "brln"}));

  CPart* back = read.Part();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetName(), part->GetName());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(back->GetParam(i), part->GetParam(i)) << i;
  EXPECT_EQ(back->GetLayout(), part->GetLayout());
  const CSystemManager& grid = *part->GetGrid();
  // A part read on its own keeps its staves and columns as lists of ids: list 0 holds the staves
  // and list 1 the columns.
  EXPECT_EQ(back->StoredList(0), std::vector<uint32_t>{grid.GetStaff(0)->GetId()});
  EXPECT_EQ(back->StoredList(1), std::vector<uint32_t>{grid.GetSystem(0)->GetId()});
  std::string path;
  int32_t page = 0;
  EXPECT_FALSE(back->GetImageInfo(0, path, page));
  ASSERT_TRUE(back->GetImageInfo(1, path, page));
  EXPECT_EQ(path, "scans/page.tif");
  EXPECT_EQ(page, 2);
}

TEST(Part, FilesBeforeVersion523HaveNoHeaderOffsets) {
  CZidWriter w;
  w.BeginRecord(tags::kPart, 5);
  WriteTextAs(w, "Oboe", 522);
  w.WriteU8(1);
  w.WriteU8(0);
  for (uint16_t v : {3, 0, 0}) w.WriteU16(v);
  // Four setups are written one after another and the test looks at the last. A field read with
  // the wrong size in an earlier one would shift everything behind it, the id lists included.
  for (int i = 0; i < 4; ++i) WriteSetup520(w);
  w.WriteU32(0);
  w.WriteIdVector({7, 8});
  w.WriteIdVector({9});
  w.WriteU16(0);
  w.EndRecord();
  ReadRecords read(w, 522);
  ASSERT_TRUE(read.ok);
  CPart* part = read.Part();
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->GetName(), "Oboe");
  EXPECT_EQ(part->GetParam(kPartShowTitle), 1);
  EXPECT_EQ(part->GetParam(kPartTitleOffset), 0);
  EXPECT_EQ(part->GetParam(kPartComposerOffset), 0);
  EXPECT_EQ(part->GetLayout().Mode, kLayoutFacing);
  EXPECT_EQ(part->GetLayout().GetFixedSetup(3).RightMargin, 4);
  EXPECT_EQ(part->StoredList(0), (std::vector<uint32_t>{7, 8}));
  EXPECT_EQ(part->StoredList(1), std::vector<uint32_t>{9});
}

TEST(Part, CopyMarkedSavingStillWritesTheWholePartRecord) {
  ScoreDocument d;
  CPart* part = d.AddPart("Horn");
  CZidWriter all;
  CZidWriter marked;
  part->Save(all, false);
  // Nothing in the part is marked for copying, yet its record must still name all staves and
  // columns.
  part->Save(marked, true);
  ReadRecords a(all);
  ReadRecords m(marked);
  ASSERT_NE(m.Part(), nullptr);
  EXPECT_EQ(m.Part()->StoredList(0), a.Part()->StoredList(0));
  EXPECT_EQ(m.Part()->StoredList(1), a.Part()->StoredList(1));
}

TEST(Part, ClonesIntoOneScoreHaveDisjointIds) {
  ScoreDocument d;
  CPart* source = d.AddPart("Violin");
  source->SetParam(kPartTitleOffset, 12);
  CScore target;
  target.SetDocument(&d.doc);
  std::unique_ptr<CPart> a = source->Clone(&target);
  std::unique_ptr<CPart> b = source->Clone(&target);
  ASSERT_TRUE(a && b);

  const auto sourceIds = IdsOf(*source);
  const auto aIds = IdsOf(*a);
  const auto bIds = IdsOf(*b);
  EXPECT_EQ(aIds.size(), sourceIds.size());
  // A multiset keeps duplicates and a set drops them, so equal sizes prove that no id occurs twice
  // among the source and both clones.
  std::multiset<uint32_t> all(sourceIds);
  all.insert(aIds.begin(), aIds.end());
  all.insert(bIds.begin(), bIds.end());
  EXPECT_EQ(std::set<uint32_t>(all.begin(), all.end()).size(), all.size());
  EXPECT_GT(*aIds.begin(), *sourceIds.rbegin());

  // A clone takes its ids for the target score but isn't inserted there; it stays outside any
  // score until someone adds it. Its inner links must already lead to its own staves and columns,
  // not to those of the source.
  EXPECT_EQ(a->GetScore(), nullptr);
  EXPECT_EQ(a->GetName(), "Violin");
  EXPECT_EQ(a->GetParam(kPartTitleOffset), 12);
  const CSystem* column = a->GetGrid()->GetSystem(0);
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(column->GetPart(), a.get());
  ASSERT_NE(column->GetMeasure(0), nullptr);
  EXPECT_EQ(column->GetMeasure(0)->GetStaff(), a->GetGrid()->GetStaff(0));
  EXPECT_NE(column->GetLeftBarline(), nullptr);
  EXPECT_NE(column->GetRightBarline(), nullptr);
}

TEST(Part, DeletingAndUndoingBringsBackTheSameIds) {
  ScoreDocument d;
  CEditTransaction& t = d.doc.GetTransaction();
  CUndoHistory& history = d.doc.GetUndoHistory();
  d.AddPart("First");
  CPart* part = d.score->InsertPart(t, 1);
  ASSERT_NE(part, nullptr);
  const std::multiset<uint32_t> ids = IdsOf(*part);
  // These changes are made before the deletion so that undo has to restore a part with settings
  // that differ from a new one.
  part->SetName(t, "Flute");
  part->ChangeParam(t, kPartShowTitle, 1);
  part->ChangeParam(t, kPartTitleOffset, 55);
  TPageLayout layout = part->GetLayout();
  layout.Mode = kLayoutFacing;
  part->SetPageTemplates(t, layout);
  const size_t steps = history.GetUndoCount();

  d.score->DeletePart(part, t);
  EXPECT_EQ(history.GetUndoCount(), steps + 1);
  ASSERT_EQ(d.score->GetPartCount(), 1);
  // DeletePart has to close the levels it opens, or later edits would be drawn into its step.
  EXPECT_EQ(t.GetNestingDepth(), 0);

  ASSERT_TRUE(history.Undo());
  ASSERT_EQ(d.score->GetPartCount(), 2);
  // Fetched again by index, since the pointer from before the deletion may no longer be valid.
  CPart* back = d.score->GetPartAt(1);
  EXPECT_EQ(IdsOf(*back), ids);
  EXPECT_EQ(back->GetName(), "Flute");
  EXPECT_EQ(back->GetParam(kPartShowTitle), 1);
  EXPECT_EQ(back->GetParam(kPartTitleOffset), 55);
  EXPECT_EQ(back->GetLayout().Mode, kLayoutFacing);
  EXPECT_EQ(back->GetIndex(), 1);

  ASSERT_TRUE(history.Redo());
  EXPECT_EQ(d.score->GetPartCount(), 1);
  EXPECT_EQ(d.score->GetPartAt(0)->GetName(), "First");
}

TEST(Part, SettingsApplyAtOnceWithoutARecordingTransaction) {
  ScoreDocument d;
  CPart* part = d.AddPart();
  // A null history makes the changes take effect without recording them, and the undo count at the
  // end of this part stays 0.
  CEditTransaction direct(&d.doc, nullptr, d.doc.GetIdCounter());
  TPageLayout layout = part->GetLayout();
  layout.Mode = kLayoutLooseLeafWithHeader;
  part->SetPageTemplates(direct, layout);
  part->ChangeParam(direct, kPartShowComposer, 1);
  part->SetName(direct, "Tuba");
  EXPECT_EQ(part->GetLayout().Mode, kLayoutLooseLeafWithHeader);
  EXPECT_EQ(part->GetParam(kPartShowComposer), 1);
  EXPECT_EQ(part->GetName(), "Tuba");
  EXPECT_EQ(d.doc.GetUndoHistory().GetUndoCount(), 0u);

  // Recorded, the same change is one step that undo takes back.
  layout.Mode = kLayoutFacing;
  part->SetPageTemplates(d.doc.GetTransaction(), layout);
  EXPECT_EQ(d.doc.GetUndoHistory().GetUndoCount(), 1u);
  ASSERT_TRUE(d.doc.GetUndoHistory().Undo());
  EXPECT_EQ(part->GetLayout().Mode, kLayoutLooseLeafWithHeader);
}

TEST(Part, ScaleLayoutScalesThePageSetups) {
  ScoreDocument d;
  CPart* part = d.AddPart();
  const int32_t width = part->GetLayout().GetFixedSetup(0).Width;
  part->ScaleLayout(d.doc.GetTransaction(), 50);
  EXPECT_EQ(part->GetLayout().GetFixedSetup(0).Width, width / 2);
  // The scaled size no longer follows a named paper format, so the kind must change to custom
  // along with it.
  EXPECT_EQ(part->GetLayout().GetFixedSetup(0).PaperKind, kPaperCustom);
}

TEST(Part, ScaleLayoutScalesTheBarColumnsAndUndoesAsOneStep) {
  // Each value taken to the percent: (percent, value, scaled).
  const struct {
    int32_t percent, width, param, spacing, widthAfter, paramAfter, spacingAfter;
  } cases[] = {
      {50, 10668, 200, 2286, 5334, 100, 1143},
      {150, 10668, 200, 2286, 16002, 300, 3429},
      {33, 1001, -7, 10, 330, -2, 3},
  };
  for (const auto& c : cases) {
    GridDocument d;
    d.Shape(2, 2);
    CSystem* column = d.grid->GetSystem(1);
    // Set directly on the objects, so that the scaling is the only step in the history and one
    // undo leads back to these values.
    column->SetWidth(c.width);
    column->SetParam(0, c.param);
    column->SetParam(4, c.param);
    CMeasure* measure = column->GetMeasure(1);
    measure->SetParam(CMeasure::kParamLineDistance, c.spacing);
    d.part->ScaleLayout(d.Transaction(), c.percent);
    EXPECT_EQ(column->GetWidth(), c.widthAfter) << c.percent;
    EXPECT_EQ(column->GetParam(0), c.paramAfter) << c.percent;
    EXPECT_EQ(column->GetParam(4), c.paramAfter) << c.percent;
    EXPECT_EQ(measure->GetParam(CMeasure::kParamLineDistance), c.spacingAfter) << c.percent;
    ASSERT_TRUE(d.History().Undo());
    EXPECT_EQ(column->GetWidth(), c.width) << c.percent;
    EXPECT_EQ(column->GetParam(0), c.param) << c.percent;
    EXPECT_EQ(measure->GetParam(CMeasure::kParamLineDistance), c.spacing) << c.percent;
  }
}

TEST(Part, OperationsOnAPartThatIsGoneChangeNothing) {
  ScoreDocument d;
  CPart* part = d.AddPart("Kept");
  // Operations look up their part by id when they are applied. No part has this id, so Apply must
  // return false and leave the existing part as it was.
  COpPartName rename(part->GetId() + 1000, "Other", "Kept");
  rename.SetContext(&d.doc);
  EXPECT_FALSE(rename.Apply());
  COpPartParam param(part->GetId() + 1000, kPartShowTitle, 1, 0);
  param.SetContext(&d.doc);
  EXPECT_FALSE(param.Apply());
  EXPECT_EQ(part->GetName(), "Kept");
  EXPECT_EQ(part->GetParam(kPartShowTitle), 0);
}
