/*
 * Exercises barlines and the jumps they own, mostly on a grid of three bar columns. A barline
 * links the column on its left with the one on its right, so the tests watch column widths, links
 * and a text description of the grid as they drag, delete, merge and undo. Edits that a test
 * undoes go through the document's transaction. The file tests write a record, read it back
 * through Records and compare the stored fields.
 */
#include "notation/BarlineChunk.h"

#include <gtest/gtest.h>

#include "../score/model/GridTestSupport.h"
#include "editing/undo/BarlineOperations.h"
#include "editing/undo/DirectTransaction.h"
#include "platform/strings/StringTable.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidRecords.h"
#include "score/model/Tags.h"

namespace {

// Owns what it reads: the destructor deletes the objects still in the list, so an object that gets
// another owner must leave the list first.
struct Records {
  Records(const CZidWriter& w, uint16_t version) {
    CZidReader r;
    r.InitFromWriter(w);
    // The version must be set before reading, because it decides whether a barline record holds a
    // repeat count.
    r.SetVersion(version);
    ok = ReadZidRecords(list, r);
  }
  ~Records() { DeleteObjects(list); }
  CBarlineChunk* Barline() const {
    for (CScoreObject* o : list) {
      if (o->GetTag() == tags::kBarline) return static_cast<CBarlineChunk*>(o);
    }
    return nullptr;
  }

  bool ok = false;
  CScoreObjectList list;
};

// A barline record as a file before version 518 holds it: no repeat count.
void WriteBarline517(CZidWriter& w) {
  // The order of these writes is the record's layout. 11 and 0 are the ids of the two columns, and
  // 0 leaves no stored reference, which is why the test finds just {11}; 5 comes back as stored id
  // 1, and 6 as the ending numbers.
  w.BeginRecord(tags::kBarline, 30);
  w.WriteI32(kBarlineRepeatEnd);
  w.WriteU32(11);
  w.WriteU32(0);
  w.WriteU32(5);
  // No object with id 31 is written, yet the read succeeds: references stay plain ids until they
  // are resolved.
  w.WriteIdVector({31});
  w.WriteU32(6);
  w.WriteU8(1);
  w.WriteU8(kBreakGlue);
  w.WriteU8(1);
  w.EndRecord();
}

// Three bar columns; the barlines between them are 1 and 2.
struct ThreeColumns : GridDocument {
  ThreeColumns() { Shape(1, 3); }
  // The right barline of column i: Between(1) parts columns 1 and 2, and Between(2) ends the part,
  // with no column after it.
  CBarlineChunk* Between(int i) { return grid->GetSystem(i)->GetRightBarline(); }
};

}  // namespace

TEST(Barline, ClosingAnEndingFitsTheKind) {
  const struct {
    uint32_t endings;
    int32_t kind;
    int32_t fitted;
  } cases[] = {
      {0, kBarlineSingle, kBarlineFinal},
      {0, kBarlineDouble, kBarlineFinal},
      {0, kBarlineRepeatStart, kBarlineRepeatStart},
      {2, kBarlineSingle, kBarlineRepeatEnd},
  };
  for (const auto& c : cases) {
    ThreeColumns d;
    CBarlineChunk* barline = d.Between(1);
    // Kind and endings go in before the closing flag, because SetEndingClose picks the new kind
    // from both: a single barline turns final without endings but becomes a repeat end with ending
    // numbers 2, and a repeat start stays as it is.
    barline->SetParam(kBarlineKind, c.kind);
    barline->SetEndingNumbersDirect(c.endings);
    barline->SetEndingClose(d.Transaction(), true);
    EXPECT_EQ(barline->GetKind(), c.fitted) << c.endings << "," << c.kind;
    EXPECT_TRUE(barline->GetEndingClose());
  }
}

TEST(Barline, AnEndingFindsTheBarlineThatClosesIt) {
  ThreeColumns d;
  CBarlineChunk* start = d.Between(0);
  EXPECT_EQ(start->FindEndingClose(), nullptr);
  start->SetEndingNumbers(d.Transaction(), 1);
  EXPECT_EQ(start->GetKind(), kBarlineSingle);
  // Starting an ending doesn't close it, so the search still finds nothing. Once the last barline
  // closes it, the search passes over the middle one, which neither closes nor starts an ending.
  EXPECT_EQ(start->FindEndingClose(), nullptr);
  d.Between(2)->SetEndingClose(d.Transaction(), true);
  EXPECT_EQ(start->FindEndingClose(), d.Between(2));
  // A second ending that starts first ends the search.
  d.Between(1)->SetEndingNumbers(d.Transaction(), 2);
  EXPECT_EQ(start->FindEndingClose(), nullptr);
}

TEST(Barline, DraggingStopsAtAWidthOfOne) {
  ThreeColumns d;
  CSystem* left = d.grid->GetSystem(1);
  CSystem* right = d.grid->GetSystem(2);
  left->SetWidth(5000);
  right->SetWidth(3000);
  CEditTransaction& t = d.Transaction();
  t.Begin(0);
  // The two widths keep their sum of 8000. A move of 20000 would take the right column below zero,
  // so that column stops at 1 and the left one gets 7999.
  d.Between(1)->Drag(20000, 4, t);
  t.End();
  EXPECT_EQ(right->GetWidth(), 1);
  EXPECT_EQ(left->GetWidth(), 7999);
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(left->GetWidth(), 5000);
  EXPECT_EQ(right->GetWidth(), 3000);

  d.Between(1)->Drag(-20000, 4, DirectTransaction());
  EXPECT_EQ(left->GetWidth(), 1);
  EXPECT_EQ(right->GetWidth(), 7999);
  // The third phase moves only the column after the barline; a preview moves
  // nothing.
  d.Between(1)->Drag(100, 3, DirectTransaction());
  EXPECT_EQ(left->GetWidth(), 1);
  EXPECT_EQ(right->GetWidth(), 7899);
  d.Between(1)->Drag(50, 2, DirectTransaction());
  EXPECT_EQ(right->GetWidth(), 7899);
}

TEST(Barline, DragAndDeleteResizeFromTheNominalWidths) {
  // Nominal widths 4000 and 16000, laid out at half of them.
  enum EAction { kDragBoth, kDragRight, kDelete };
  // Drags count from 4000 and 16000, not from the laid out 2000 and 8000: 4000 + 1000 gives 5000
  // and 16000 - 1000 gives 15000. Deleting adds the nominal widths up to 20000.
  const struct {
    EAction action;
    int32_t distance, left, right;
  } cases[] = {
      {kDragBoth, 1000, 5000, 15000},
      {kDragBoth, -5000, 1, 19999},
      {kDragRight, 1000, 4000, 15000},
      {kDelete, 0, 20000, -1},
  };
  for (const auto& c : cases) {
    ThreeColumns d;
    CSystem* left = d.grid->GetSystem(1);
    CSystem* right = d.grid->GetSystem(2);
    left->SetWidth(4000);
    right->SetWidth(16000);
    left->ScaleWidth(0.5);
    right->ScaleWidth(0.5);
    CEditTransaction& t = d.Transaction();
    t.Begin(0);
    if (c.action == kDelete) {
      ASSERT_TRUE(d.Between(1)->Delete(t));
    } else {
      d.Between(1)->Drag(c.distance, c.action == kDragBoth ? 4 : 3, t);
    }
    t.End();
    EXPECT_EQ(d.grid->GetSystem(1)->GetWidth(), c.left) << c.action << " " << c.distance;
    // -1 marks the delete row, where the right column has been joined to the left one and there is
    // no column 2 to measure.
    if (c.right >= 0) {
      EXPECT_EQ(d.grid->GetSystem(2)->GetWidth(), c.right) << c.action << " " << c.distance;
    }
  }
}

TEST(Barline, TheBarlineAtTheEndOfAPartCannotBeDeleted) {
  ThreeColumns d;
  const std::string before = DescribeGrid(*d.grid);
  const size_t steps = d.History().GetUndoCount();
  // Both outer barlines have a column on one side only, so there is nothing to join. A refused
  // delete must also leave no step behind, hence the undo count.
  EXPECT_FALSE(d.Between(2)->Delete(d.Transaction()));
  EXPECT_FALSE(d.grid->GetSystem(0)->GetLeftBarline()->Delete(d.Transaction()));
  EXPECT_EQ(DescribeGrid(*d.grid), before);
  EXPECT_EQ(d.History().GetUndoCount(), steps);
}

TEST(Barline, DeletingABarlineJoinsItsColumnsAndUndoGivesThemBack) {
  ThreeColumns d;
  CEditTransaction& t = d.Transaction();
  CBarlineChunk* middle = d.Between(1);
  d.grid->GetSystem(1)->SetWidth(4000);
  d.grid->GetSystem(2)->SetWidth(6000);
  d.grid->GetSystem(2)->SetMultiRestCount(3);
  // These edits come before the snapshot and stand outside the delete's own step, so a single Undo
  // has to return to the barline with its count, endings and moved jump.
  middle->ChangeParam(t, kBarlineRepeatCount, 5);
  middle->SetEndingNumbers(t, 3);
  ASSERT_TRUE(t.Execute(std::make_unique<COpJumpSymbolIns>(middle, t.NewObjectId(), kJumpFine)));
  middle->GetJump(0)->SetPosition(t, 0x8800f00, 12);
  const std::string before = DescribeGrid(*d.grid);

  t.Begin(44049);
  ASSERT_TRUE(middle->Delete(t));
  t.End();
  ASSERT_EQ(d.grid->GetSystemCount(), 2);
  // The width is 4000 + 6000, and the multi-rest count 3 comes from the right column.
  EXPECT_EQ(d.grid->GetSystem(1)->GetWidth(), 10000);
  EXPECT_EQ(d.grid->GetSystem(1)->GetMultiRestCount(), 3);
  EXPECT_EQ(CheckGrid(*d.grid), "");

  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(DescribeGrid(*d.grid), before);
  EXPECT_EQ(CheckGrid(*d.grid), "");
}

TEST(Barline, ABarlineThatLosesBothColumnsDeletesItselfWithItsJumps) {
  CSystem before(1);
  CSystem after(2);
  // Made with new and not deleted here, since the barline deletes itself when its last column lets
  // go. Deleting it in the test would free it twice.
  auto* barline = new CBarlineChunk(3, nullptr, kBarlineSingle);
  barline->AttachJump(std::make_unique<CJumpChunk>(4, kJumpSegno));
  barline->AttachJump(std::make_unique<CJumpChunk>(5, kJumpCoda));
  // The flag says which side of the column the barline is on: false makes it the right barline of
  // before, true the left barline of after. Linking the same side again returns false.
  barline->LinkToSystem(&before, false);
  barline->LinkToSystem(&after, true);
  EXPECT_EQ(barline->GetLeftSystem(), &before);
  EXPECT_EQ(barline->GetRightSystem(), &after);
  EXPECT_FALSE(barline->LinkToSystem(&after, true));

  CRemovedList removed;
  EXPECT_TRUE(barline->UnlinkFromSystem(&before, &removed));
  EXPECT_TRUE(removed.empty());
  EXPECT_EQ(before.GetRightBarline(), nullptr);
  // The identity is copied while the barline is alive, because ClearBarline takes its last column
  // away. The removed list names the jumps first and the barline last.
  const TObjectIdentity gone = barline->GetIdentity();
  EXPECT_TRUE(after.ClearBarline(true, &removed));
  EXPECT_EQ(removed, (CRemovedList{{tags::kJump, 4}, {tags::kJump, 5}, gone}));
  EXPECT_EQ(after.GetLeftBarline(), nullptr);
}

TEST(Barline, AColumnThatTakesAnotherBarlineLetsGoOfTheOldOne) {
  CSystem column(1);
  auto* first = new CBarlineChunk(2, nullptr, kBarlineSingle);
  auto* second = new CBarlineChunk(3, nullptr, kBarlineDouble);
  column.SetBarline(true, first);
  // first hangs on this one column, so replacing it ends its life, and its identity must be read
  // beforehand.
  const TObjectIdentity gone = first->GetIdentity();
  CRemovedList removed;
  column.SetBarline(true, second, &removed);
  EXPECT_EQ(removed, CRemovedList{gone});
  EXPECT_EQ(column.GetLeftBarline(), second);
  EXPECT_EQ(second->GetRightSystem(), &column);
  // The same barline on both sides of one column goes once, with the column.
  column.SetBarline(false, second);
  EXPECT_EQ(second->GetLeftSystem(), &column);
}

TEST(Barline, MergingTakesTheUnionOfEndingsAndTheJumps) {
  CBarlineChunk kept(1);
  CBarlineChunk other(2);
  kept.SetEndingNumbersDirect(1);
  kept.SetParam(kBarlineRepeatCount, 3);
  other.SetEndingNumbersDirect(4);
  other.SetParam(kBarlineRepeatCount, 7);
  other.SetEndingCloseDirect(true);
  other.AttachJump(std::make_unique<CJumpChunk>(3, kJumpDaCapo));
  // Endings combine as a set of bits, 1 and 4 giving 5. The jump moves over rather than being
  // copied, which leaves other with none.
  kept.MergeFrom(other);
  EXPECT_EQ(kept.GetEndingNumbers(), 5u);
  EXPECT_EQ(kept.GetRepeatCount(), 7);
  EXPECT_TRUE(kept.GetEndingClose());
  EXPECT_TRUE(kept.HasJump(kJumpDaCapo));
  EXPECT_EQ(other.GetJumpCount(), 0);
  std::array<uint8_t, CBarlineChunk::kJumpKinds> kinds{};
  kept.MarkJumpKinds(kinds);
  EXPECT_EQ(kinds[kJumpDaCapo], 1);
  EXPECT_EQ(kinds[kJumpFine], 0);
}

TEST(Barline, RecordsBefore518KeepTheDefaultRepeatCount) {
  CZidWriter w;
  WriteBarline517(w);
  Records read(w, 517);
  ASSERT_TRUE(read.ok);
  const CBarlineChunk* barline = read.Barline();
  ASSERT_NE(barline, nullptr);
  EXPECT_EQ(barline->GetRepeatCount(), 2);
  EXPECT_EQ(barline->GetKind(), kBarlineRepeatEnd);
  EXPECT_EQ(barline->GetEndingNumbers(), 6u);
  EXPECT_TRUE(barline->GetEndingClose());
  EXPECT_EQ(barline->GetBreakMode(), kBreakGlue);
  EXPECT_TRUE(barline->IsHidden());
  EXPECT_EQ(barline->StoredReferences().at(0), std::vector<uint32_t>{11});
  EXPECT_EQ(barline->StoredId(1), 5u);
}

TEST(Barline, RecordRoundTripsWithItsJumpsWholeAndCopyMarked) {
  ThreeColumns d;
  CBarlineChunk* barline = d.Between(1);
  barline->SetParam(kBarlineKind, kBarlineDoubleRepeat);
  barline->SetParam(kBarlineRepeatCount, 200);
  barline->SetParam(kBarlineBreak, kBreakPage);
  barline->SetEndingNumbersDirect(0x81);
  auto ownedMarked = std::make_unique<CJumpChunk>(900, kJumpToCoda);
  ownedMarked->SetPositionDirect(0x8800a00, -40);
  ownedMarked->SetHidden(true);
  auto* marked = barline->AttachJump(std::move(ownedMarked));
  barline->AttachJump(std::make_unique<CJumpChunk>(901, kJumpSegno));
  // Just jump 900 is marked. A full save writes the barline and two jumps, a marked one the
  // barline and jump 900, so the checks on 900 hold in both passes.
  marked->SetCopyMark(true);

  for (bool copyMarkedOnly : {false, true}) {
    CZidWriter w;
    barline->SaveRecord(w, copyMarkedOnly);
    Records read(w, 585);
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.list.size(), copyMarkedOnly ? 2u : 3u);
    CBarlineChunk* back = read.Barline();
    ASSERT_NE(back, nullptr);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(back->GetParam(p), barline->GetParam(p)) << p;
    EXPECT_EQ(back->GetEndingNumbers(), 0x81u);
    EXPECT_EQ(back->StoredReferences().at(0),
              (std::vector<uint32_t>{d.grid->GetSystem(1)->GetId(), d.grid->GetSystem(2)->GetId()}));
    EXPECT_EQ(back->StoredReferences().at(2).size(), copyMarkedOnly ? 1u : 2u);
    // Resolving the jumps gives them back to the barline.
    CScoreIdMap map;
    // The map has to hold the objects before any of them resolves, since a stored reference is an
    // id to be looked up there.
    BuildIdMap(read.list, map);
    for (CScoreObject* o : read.list) o->ResolveReferences(map);
    ASSERT_EQ(back->GetJumpCount(), copyMarkedOnly ? 1 : 2);
    const CJumpChunk* jump = back->FindJumpById(900);
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(jump->GetKind(), kJumpToCoda);
    EXPECT_EQ(jump->GetPositionCode(), 0x8800a00);
    EXPECT_EQ(jump->GetOffset(), -40);
    EXPECT_TRUE(jump->IsHidden());
    // The jumps now belong to the barline: the list lets go of them.
    std::erase_if(read.list, [](const CScoreObject* o) { return o->GetTag() == tags::kJump; });
  }
}

TEST(Barline, AStepOnABarlineThatIsGoneChangesNothing) {
  ThreeColumns d;
  CBarlineChunk* middle = d.Between(1);
  COpBarlineParam change(middle, kBarlineKind, kBarlineFinal);
  change.SetContext(&d.doc);
  change.Prepare();
  CSystem* right = d.grid->GetSystem(2);
  // The column comes back in a smart pointer that dies with this statement, so right and middle
  // must not be used afterwards.
  EXPECT_EQ(d.grid->RemoveSystem(right, true, nullptr).get(), right);
  const std::string before = DescribeGrid(*d.grid);
  EXPECT_FALSE(change.Apply());
  EXPECT_EQ(DescribeGrid(*d.grid), before);
}

TEST(Jump, MovesOfOneJumpMergeAndItsKindNamesItsCommand) {
  ThreeColumns d;
  CEditTransaction& t = d.Transaction();
  CBarlineChunk* barline = d.Between(0);
  ASSERT_TRUE(t.Execute(std::make_unique<COpJumpSymbolIns>(barline, t.NewObjectId(), kJumpDalSegno)));
  CJumpChunk* jump = barline->GetJump(0);
  ASSERT_NE(jump, nullptr);
  EXPECT_EQ(LoadString(jump->GetCommandId()), "Dal Segno\nDal Segno");
  EXPECT_EQ(CJumpChunk(1, 40).GetCommandId(), 16467u);
  barline->SetParam(kBarlineKind, kBarlineRepeatStartFinal);
  EXPECT_EQ(LoadString(barline->GetCommandId()), "Left Repeat\nLeft Repeat");
  barline->SetParam(kBarlineKind, kBarlineFinal);
  EXPECT_EQ(barline->GetCommandId(), 16458u);
  EXPECT_EQ(jump->GetPositionCode(), CJumpChunk::kDefaultPositionCode);

  // Two moves of one jump inside one step: a single Undo goes back past both, to the default
  // position and offset 0.
  t.Begin(0);
  jump->SetPosition(t, 100, 1);
  jump->SetPosition(t, 200, 2);
  t.End();
  EXPECT_EQ(jump->GetOffset(), 2);
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(jump->GetPositionCode(), CJumpChunk::kDefaultPositionCode);
  EXPECT_EQ(jump->GetOffset(), 0);

  // A deleted jump comes back on undo with its id, position and hidden flag.
  jump->SetPosition(t, 300, 3);
  jump->SetHidden(t, true);
  // The id is kept because Delete destroys the jump. Undo takes back the deletion alone, so the
  // jump found again by that id still has position 300 and is hidden.
  const uint32_t id = jump->GetId();
  ASSERT_TRUE(jump->Delete(t));
  EXPECT_EQ(barline->GetJumpCount(), 0);
  ASSERT_TRUE(d.History().Undo());
  const CJumpChunk* back = barline->FindJumpById(id);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetPositionCode(), 300);
  EXPECT_TRUE(back->IsHidden());
}
