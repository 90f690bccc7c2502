// Key and time changes right of a barline inside a stave, read from drawn
// pages: each stave holds one change after its first barline (see the truth
// page's key-and-time table), naturals cancelling the old key before the
// new one.

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "recognition/page/StaffLines.h"
#include "recognition/pipeline/SystemPage.h"
#include "recognition/signatures/KeyAndTimeChangeTally.h"
#include "recognition/signatures/KeySignatureReader.h"
#include "recognition/symbols/LocPage.h"
#include "support/TruthPage.h"

namespace {

// The clean page of changes, read once for the cases that read it; degraded
// pages are the accuracy benchmark's.
const TChangeTally& CleanChangePage() {
  static const TChangeTally tally = ReadChanges(CTruthPage(300, 7, 6, 630, ETruthContent::kKeyTimeChanges));
  return tally;
}

}  // namespace

// The naturals before a new key (two of four sharps, three sharps before
// flats, three flats before none) are counted right at the barline, and
// none is found where the barline starts no change or a key of more signs.
// The new key is read after them, and right after a barline that starts
// one without naturals (three flats over one): its first sign stands less
// than a space past the naturals' end, and a unit from the barline.
TEST(KeyAndTimeChange, NaturalsAndTheNewKeyAreReadOnACleanPage) {
  const TChangeTally& clean = CleanChangePage();
  EXPECT_EQ(clean.staves, 6);
  EXPECT_EQ(clean.naturals, 6);
  EXPECT_EQ(clean.keys, 6);
}

// Measured on the clean page: times 6 of 6, answers 6 of 6 (the 6 over 8
// after three naturals: its 6 ends in a hanging ball, see the loops test).
TEST(KeyAndTimeChange, TimeSignaturesAfterABarlineAreReadOnCleanPages) {
  const TChangeTally& tally = CleanChangePage();
  EXPECT_EQ(tally.staves, 6);
  EXPECT_EQ(tally.times, 6);
  EXPECT_EQ(tally.answers, 6);
}

// A time signature a space after the barline, after a new key and after
// naturals alone is read: the figures are 1.1 to 1.3 spaces wide, and the
// window after naturals opens a space past them, where engravers set it.
TEST(KeyAndTimeChange, TimeSignaturesAfterABarlineANewKeyOrNaturalsAreFound) {
  const CTruthPage truth(300, 7, 6, 630, ETruthContent::kKeyTimeChanges);
  TChangePage page(truth);
  TPageState& r = page.drawn.pageRun.State();
  const std::vector<TStaveChange> changes = page.Changes(truth);
  const size_t count = static_cast<size_t>(r.staveTable->count);
  struct Case {
    size_t change;  // 3/4 after a new key; 6/8 after naturals; 2/4 after a new key; 3/4 alone
    int time;
  };
  for (const Case& k : {Case{0, 0x304}, Case{2, 0x608}, Case{3, 0x204}, Case{4, 0x304}}) {
    const TStaveChange& c = changes[k.change];
    ASSERT_GE(c.stave, 0);
    ASSERT_EQ(c.time, k.time);
    const size_t n = static_cast<size_t>(c.stave);
    std::vector<int> clefs(count, 1), keys(count, 0), times(count, 0);
    std::vector<TRleRect> extents(count * 9);
    keys[n] = c.oldKey;
    EXPECT_TRUE(CKeySignatureReader(r).ReadKeyAndTimeAt(c.stave, c.barline, clefs, keys, times, extents)) << k.change;
    EXPECT_EQ(times[n], k.time) << k.change;
    const TRleRect& box = extents[n * 9 + 8];
    EXPECT_GT(box.left, c.barline) << k.change;
    EXPECT_LT(box.right - box.left, 2 * 20) << k.change;
  }
}

// Naturals alone cancel the key to none: the key code is minus their count,
// a key item of no signs is filed and the naturals go to the trash manager
// so that the mask loses them.
TEST(KeyAndTimeChange, NaturalsAloneFileAnEmptyKeyAndTrashTheNaturals) {
  const CTruthPage truth(300, 8, 6, 630, ETruthContent::kKeyTimeChanges);
  TChangePage page(truth);
  TPageState& r = page.drawn.pageRun.State();
  const TStaveChange c = page.Changes(truth)[2];
  ASSERT_GE(c.stave, 0);
  const size_t count = static_cast<size_t>(r.staveTable->count);
  const size_t n = static_cast<size_t>(c.stave);
  std::vector<int> clefs(count, 1), keys(count, 0), times(count, 0);
  std::vector<TRleRect> extents(count * 9);
  keys[n] = c.oldKey;
  EXPECT_TRUE(CKeySignatureReader(r).ReadKeyAndTimeAt(c.stave, c.barline, clefs, keys, times, extents));
  EXPECT_EQ(keys[n], -3);
  ASSERT_EQ(r.locPage->keySigns.GetCount(), 1);
  EXPECT_EQ(r.locPage->keySigns.GetRecord(0).count, 0);
  ASSERT_EQ(r.locPage->trash.GetCount(), 1);
  const RECT& trashed = r.locPage->trash.GetItem(0)->rect;
  EXPECT_EQ(trashed.left, c.barline);
  // Three naturals a space apart end between three and four spaces on.
  EXPECT_GT(trashed.right, c.barline + 3 * 20);
  EXPECT_LT(trashed.right, c.barline + 4 * 20);
}

// Refused changes: a key of the other kind over a key in force that no
// naturals cancel, and a key of as many signs as the one in force: no key
// item, and the working extent starts at the barline. Staves the reader
// cannot trust are refused whole.
TEST(KeyAndTimeChange, ChangesTheKeyInForceDoesNotExplainAreRefused) {
  const CTruthPage truth(300, 9, 6, 630, ETruthContent::kKeyTimeChanges);
  TChangePage page(truth);
  TPageState& r = page.drawn.pageRun.State();
  const std::vector<TStaveChange> changes = page.Changes(truth);
  const size_t count = static_cast<size_t>(r.staveTable->count);
  std::vector<int> clefs(count, 1), keys(count, 0), times(count, 0);
  std::vector<TRleRect> extents(count * 9);
  struct Case {
    size_t change;  // two sharps after naturals; three flats after one
    int inForce;
  };
  for (const Case& k : {Case{0, 0x202}, Case{3, 0x203}}) {
    const TStaveChange& c = changes[k.change];
    ASSERT_GE(c.stave, 0);
    const size_t n = static_cast<size_t>(c.stave);
    keys[n] = k.inForce;
    const bool answer = CKeySignatureReader(r).ReadKeyAndTimeAt(c.stave, c.barline, clefs, keys, times, extents);
    EXPECT_EQ(keys[n], 0) << k.change;
    EXPECT_EQ(answer, times[n] != 0) << k.change;
    if (!answer) {
      EXPECT_EQ(extents[n * 9 + 8], extents[n * 9]) << k.change;
    }
  }
  EXPECT_EQ(r.locPage->keySigns.GetCount(), 0);
  EXPECT_EQ(r.locPage->trash.GetCount(), 0);
  std::vector<TRleRect> few(9);
  EXPECT_FALSE(CKeySignatureReader(r).ReadKeyAndTimeAt(static_cast<int>(count), changes[0].barline, clefs, keys, times, extents));
  EXPECT_FALSE(CKeySignatureReader(r).ReadKeyAndTimeAt(1, changes[0].barline, clefs, keys, times, few));
}
