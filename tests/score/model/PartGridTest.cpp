// Deleting a part records the removal of its whole grid, so that undo gives
// the grid back.

#include <gtest/gtest.h>

#include "GridTestSupport.h"
#include "editing/undo/BarlineOperations.h"

namespace {

// Three staves (one an ossia), three columns with their own settings, a time
// signature change, barline kinds, endings and jumps.
void Furnish(GridDocument& d) {
  CEditTransaction& t = d.Transaction();
  d.Shape(2, 3);
  // The ossia goes in at index 0 and pushes the staff it belongs to down to index 1. It comes
  // before the loop below, which reads the staff count afresh and so furnishes all three staves.
  d.grid->GetStaff(0)->GetOrCreateOssiaAbove(t, 0, nullptr);
  for (int s = 0; s < d.grid->GetStaffCount(); ++s) {
    CStaff* staff = d.grid->GetStaff(s);
    // Values are built from the index, so a staff restored in another's place would carry the
    // wrong ones: bracket flags run 0x100, 0x101, 0x102 and map byte 3 runs 30, 31, 32.
    staff->SetNames(t, "Name " + std::to_string(s), "N" + std::to_string(s));
    staff->SetBracketFlags(t, 0x100u + static_cast<uint32_t>(s));
    staff->SetStaffTemplate(t, s);
    TPercussionMaps maps;
    maps.bytes[3] = static_cast<uint8_t>(30 + s);
    staff->SetPercussionMaps(t, maps);
  }
  for (int c = 0; c < d.grid->GetSystemCount(); ++c) {
    CSystem* system = d.grid->GetSystem(c);
    system->Resize(t, 3000 + 100 * c);
    // Column 1 gets 10 more than column 0 for the same parameter, column 2 gets 20 more.
    for (int p = kSystemLineSpace; p <= kSystemSpaceAbove; ++p) system->SetFavParam(t, p, 10 * c + p + 1);
    system->SetFavParam(t, kSystemMetreFlag, c % 2);
    system->SetMultiRest(t, c == 1 ? 4 : 0);
  }
  d.grid->GetSystem(0)->SetTimeSignature(t, 4, 0);
  d.grid->GetSystem(1)->SetTimeSignature(t, 3, 4);
  CBarlineChunk* opening = d.grid->GetSystem(0)->GetLeftBarline();
  opening->ChangeParam(t, kBarlineKind, kBarlineRepeatStart);
  CBarlineChunk* middle = d.grid->GetSystem(1)->GetRightBarline();
  middle->SetEndingNumbers(t, 2);
  middle->ChangeParam(t, kBarlineRepeatCount, 3);
  middle->ChangeParam(t, kBarlineBreak, kBreakPage);
  // A failed assertion leaves only this helper, before jump 0 is fetched; the calling test goes
  // on.
  ASSERT_TRUE(t.Execute(std::make_unique<COpJumpSymbolIns>(middle, t.NewObjectId(), kJumpDalSegno)));
  middle->GetJump(0)->SetPosition(t, 0x8800b00, 5);
  CBarlineChunk* closing = d.grid->GetSystem(2)->GetRightBarline();
  closing->SetEndingClose(t, true);
}

}  // namespace

TEST(PartGrid, DeletingAPartAndUndoingBringsTheWholeGridBack) {
  GridDocument d;
  d.AddPart("Second");
  Furnish(d);
  const std::string before = DescribeGrid(*d.grid);
  // Kept by value, since after the deletion the part is looked up in the score again, not through
  // d.part.
  const uint32_t partId = d.part->GetId();
  const size_t steps = d.History().GetUndoCount();

  d.score->DeletePart(d.part, d.Transaction());
  // However much the grid holds, its removal adds a single undo step, so one Undo has to restore
  // everything.
  EXPECT_EQ(d.History().GetUndoCount(), steps + 1);
  ASSERT_EQ(d.score->GetPartCount(), 1);

  ASSERT_TRUE(d.History().Undo());
  ASSERT_EQ(d.score->GetPartCount(), 2);
  CPart* back = d.score->GetPartAt(0);
  EXPECT_EQ(back->GetId(), partId);
  EXPECT_EQ(back->GetName(), "Piano");
  EXPECT_EQ(DescribeGrid(*back->GetGrid()), before);
  EXPECT_EQ(CheckGrid(*back->GetGrid()), "");

  ASSERT_TRUE(d.History().Redo());
  EXPECT_EQ(d.score->GetPartCount(), 1);
  // A second undo after the redo shows that the restored part can itself be removed and brought
  // back.
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(DescribeGrid(*d.score->GetPartAt(0)->GetGrid()), before);
}

TEST(PartGrid, EmptyingKeepsTheOnlyRegularStaffAndTakesItsOssiaStaves) {
  GridDocument d;
  d.Shape(1, 2);
  d.grid->GetStaff(0)->GetOrCreateOssiaAbove(d.Transaction(), 0, nullptr);
  // The regular staff is now second, so a reset that merely kept index 0 would keep the ossia
  // instead.
  ASSERT_EQ(d.grid->GetStaff(1)->GetOssiaKind(), kRegularStaff);
  d.Transaction().Begin(0);
  d.grid->ResetToSingleCell(d.Transaction());
  d.Transaction().End();
  ASSERT_EQ(d.grid->GetStaffCount(), 1);
  EXPECT_EQ(d.grid->GetStaff(0)->GetOssiaKind(), kRegularStaff);
  EXPECT_EQ(d.grid->GetSystemCount(), 1);
  EXPECT_EQ(CheckGrid(*d.grid), "");
}
