#include "recognition/symbols/LocMgrKeySign.h"

#include <gtest/gtest.h>

#include <vector>

#include "notation/KeySignatureChunk.h"
#include "recognition/signatures/KeySignatureRecognizer.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocFixtures.h"
#include "recognition/symbols/LocStave.h"
#include "score/model/Measure.h"
#include "score/model/System.h"

using locfixtures::TStavePage;

namespace {

// Signs 10 wide from x, the gaps between them given, rows 200 to 240.
std::vector<TRleRect> RowWithGaps(int x, std::initializer_list<int> gaps) {
  std::vector<TRleRect> boxes;
  TRleRect box;
  box.Set(x, 200, x + 10, 240);
  boxes.push_back(box);
  for (int gap : gaps) {
    box.Set(box.right + gap, 200, box.right + gap + 10, 240);
    boxes.push_back(box);
  }
  return boxes;
}

std::vector<TLocRect> LocBoxes(const std::vector<TRleRect>& boxes, size_t n) {
  std::vector<TLocRect> out;
  for (size_t i = 0; i < n; ++i) {
    out.push_back({boxes[i].left, boxes[i].top, boxes[i].right - boxes[i].left, boxes[i].bottom - boxes[i].top});
  }
  return out;
}

TKeySigCandidate Candidate(int stave, int kind, int left, int count, int width = 10, int step = 14) {
  TKeySigCandidate c;
  c.Init(stave, 0, kind, 0);
  c.count = count;
  for (int i = 0; i < count; ++i) c.rects[static_cast<size_t>(i)] = {left + i * step, 200, width, 40};
  return c;
}

}  // namespace

TEST(LocMgrKeySign, AKeyCodeGivesTheCountAndTheKind) {
  CLocMgrKeySign keys(nullptr);
  const std::vector<TRleRect> boxes = RowWithGaps(100, {6, 6});
  keys.AddKey(2, 0x203, boxes);
  keys.AddKey(2, 0x102, boxes);
  ASSERT_EQ(keys.GetCount(), 2);
  EXPECT_EQ(keys.GetRecord(0).stave, 2);
  EXPECT_NE(keys.GetRecord(0).flat, 0);
  EXPECT_EQ(keys.GetRecord(0).count, 3);
  EXPECT_EQ(keys.GetRecord(1).flat, 0);
  EXPECT_EQ(keys.GetRecord(1).count, 2);
  // The union of the signs, from the first left edge to the last right one.
  EXPECT_EQ(keys.GetRecord(0).rect.left, 100);
  EXPECT_EQ(keys.GetRecord(0).rect.right, boxes[2].right);
  EXPECT_EQ(keys.GetRecord(0).recogniser, 0);
  EXPECT_THROW(keys.GetRecord(2), CLocExc_BadNum);
}

// A recogniser's three flats over the scan's five: the five stay unless
// their last two stand apart as a second key.
TEST(LocMgrKeySign, FewerFlatsReplaceAKeyOnlyWhenItsTailStandsApart) {
  struct Case {
    std::initializer_list<int> gaps;
    bool replaced;
  };
  for (const Case& c : {Case{{6, 6, 20, 6}, true}, Case{{6, 6, 8, 6}, false}, Case{{6, 6, 12, 6}, false}}) {
    CLocMgrKeySign keys(nullptr);
    const std::vector<TRleRect> scanned = RowWithGaps(100, c.gaps);
    keys.AddScannedKey(0, true, 5, scanned);
    keys.AddAccidentals(0, true, 3, LocBoxes(scanned, 3));
    ASSERT_EQ(keys.GetCount(), 1);
    EXPECT_EQ(keys.GetRecord(0).count, c.replaced ? 3 : 5) << *(c.gaps.begin() + 2);
    EXPECT_EQ(keys.GetRecord(0).recogniser, c.replaced ? 1 : 0);
  }
}

TEST(LocMgrKeySign, ARecognisersKeyBeatsOverlappingKeysByItsCountAndKind) {
  struct Case {
    bool heldFlat;
    int held;
    bool newFlat;
    int added;
    int count;  // of the key left
    int recogniser;
  };
  for (const Case& c : {Case{false, 2, false, 4, 4, 1}, Case{false, 3, false, 3, 3, 0}, Case{true, 4, false, 2, 2, 1},
                        Case{true, 4, true, 2, 4, 0}}) {
    CLocMgrKeySign keys(nullptr);
    const std::vector<TRleRect> row = RowWithGaps(100, {6, 6, 6, 6, 6});
    keys.AddScannedKey(1, c.heldFlat, c.held, row);
    keys.AddAccidentals(1, c.newFlat, c.added, LocBoxes(row, 6));
    ASSERT_EQ(keys.GetCount(), 1);
    EXPECT_EQ(keys.GetRecord(0).count, c.count) << c.held << " " << c.added;
    EXPECT_EQ(keys.GetRecord(0).recogniser, c.recogniser);
  }
  // Another stave's key is left alone.
  CLocMgrKeySign keys(nullptr);
  const std::vector<TRleRect> row = RowWithGaps(100, {6, 6});
  keys.AddScannedKey(0, false, 3, row);
  keys.AddAccidentals(1, false, 3, LocBoxes(row, 3));
  EXPECT_EQ(keys.GetCount(), 2);
}

TEST(LocMgrKeySign, OfOverlappingCandidatesTheOneWithMoreAccidentalsOrFurtherLeftStays) {
  struct Case {
    TKeySigCandidate a;  // group 0
    TKeySigCandidate b;  // group 3
    int leftInA;
    int leftInB;
  };
  const Case cases[] = {
      {Candidate(0, 0, 100, 3), Candidate(0, 0, 100, 4), 0, 1},   // the 3 goes
      {Candidate(0, 0, 100, 3), Candidate(0, 0, 104, 3), 1, 0},   // the left 3 stays
      {Candidate(0, 0, 104, 3), Candidate(0, 0, 100, 3), 0, 1},
      {Candidate(0, 0, 100, 3), Candidate(0, 0, 200, 3), 1, 1},   // apart
      {Candidate(0, 0, 100, 3), Candidate(1, 0, 100, 4), 1, 1},   // other staves
      {Candidate(0, 0, 100, 2), Candidate(0, 0, 121, 2), 1, 1},   // 3 of 24 columns: under 15 %
      {Candidate(0, 0, 100, 2), Candidate(0, 0, 120, 2), 1, 0},   // 4 of 24: over
  };
  for (const Case& c : cases) {
    CLocMgrKeySign::TCandidateGroups groups;
    groups[0].push_back(c.a);
    groups[3].push_back(c.b);
    CLocMgrKeySign::ResolveOverlaps(groups);
    EXPECT_EQ(static_cast<int>(groups[0].size()), c.leftInA) << c.a.rects[0].left << " " << c.b.rects[0].left;
    EXPECT_EQ(static_cast<int>(groups[3].size()), c.leftInB);
  }
}

TEST(LocMgrKeySign, NaturalsJustLeftOfAKeyJoinItAndAloneMakeAKeyOfNone) {
  TStavePage staves({200});  // spacing 20: three spacings are 60 rows
  CLocMgrKeySign& keys = staves.page.keySigns;
  keys.AddScannedKey(0, false, 2, RowWithGaps(300, {6}));
  keys.AddNaturals(Candidate(0, 2, 200, 2, 10, 14));  // ends at 223, 77 short of the key
  keys.AddNaturals(Candidate(0, 2, 226, 2, 10, 14));  // ends at 249, 51 short
  ASSERT_EQ(keys.GetCount(), 2);
  EXPECT_EQ(keys.GetRecord(0).naturalCount, 2);
  EXPECT_EQ(keys.GetRecord(0).count, 2);
  EXPECT_EQ(keys.GetRecord(0).rect.left, 226);
  const TKeySignRecord& alone = keys.GetRecord(1);
  EXPECT_EQ(alone.count, 0);
  EXPECT_NE(alone.flat, 0);
  EXPECT_EQ(alone.naturalCount, 2);
  EXPECT_EQ(alone.recogniser, 1);
  // Naturals over a key's signs are dropped.
  keys.AddNaturals(Candidate(0, 2, 302, 2, 10, 14));
  EXPECT_EQ(keys.GetCount(), 2);
}

TEST(LocMgrKeySign, AKeyIsStoredAfterItsNaturalsWithTheScoresKindAndCount) {
  locfixtures::TBuilder builder({1});
  TStavePage staves({200});
  CLocMgrKeySign& keys = staves.page.keySigns;
  keys.AddScannedKey(0, true, 3, RowWithGaps(400, {6, 6}));
  keys.AddNaturals(Candidate(0, 2, 340, 2, 10, 14));
  keys.EmitAll(&builder.cursor, 0);
  const CMeasure* measure = builder.cursor.GetPageSystems().front()->GetMeasure(0);
  ASSERT_NE(measure, nullptr);
  const CKeySignatureChunk* key = measure->GetKeySignature();
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->GetKind(), 0x20);
  EXPECT_EQ(key->GetCount(), 3);
}

TEST(LocMgrKeySign, StemsOnTheSignsGoAndWeakKeysBeforeHeadsAreDropped) {
  TStavePage staves({200});
  CLocMgrKeySign& keys = staves.page.keySigns;
  CLocStave& stave = staves.page.GetOrCreateStave(0);
  keys.AddScannedKey(0, false, 3, RowWithGaps(100, {6, 6}));
  stave.AddStem(RECT{104, 190, 106, 250});  // through the first sharp
  stave.AddStem(RECT{500, 190, 502, 250});
  keys.RemoveStemsUnderAccidentals();
  ASSERT_EQ(stave.GetStemCount(), 1);
  EXPECT_EQ(stave.GetStem(0)->stemRect.left, 500);

  // Heads 10 columns right of a recogniser's two sharps: the sharps were the
  // heads' own. The scan's key and a key of three signs stay.
  keys.AddAccidentals(0, false, 2, std::vector<TLocRect>{{440, 200, 10, 40}, {454, 200, 10, 40}});
  keys.AddAccidentals(0, true, 3, std::vector<TLocRect>{{700, 200, 10, 40}, {714, 200, 10, 40}, {728, 200, 10, 40}});
  stave.GetStem(0)->headsRect = RECT{474, 210, 500, 230};
  stave.AddStem(RECT{780, 190, 782, 250});
  for (int k = 0; k < stave.GetStemCount(); ++k) {
    if (stave.GetStem(k)->stemRect.left == 780) stave.GetStem(k)->headsRect = RECT{748, 210, 780, 230};
  }
  ASSERT_EQ(keys.GetCount(), 3);
  keys.DropWeakNaturalsOnStems();
  ASSERT_EQ(keys.GetCount(), 2);
  EXPECT_EQ(keys.GetRecord(0).recogniser, 0);
  EXPECT_EQ(keys.GetRecord(1).count, 3);
}

// A key opens the stave (a clef's room after the line start) or a measure
// (just after a barline, a clef or cancelling naturals); one among the
// notes of a measure is a note's stem and flags.
TEST(LocMgrKeySign, AKeyStandsAtTheStartOfTheStaveOrOfAMeasure) {
  const CLocMgrKeySign::TKeyOpenings openings{20, 100, {400, 900}};
  struct Case {
    int left;
    bool kept;
  };
  for (const Case& c : {Case{150, true}, Case{220, true}, Case{221, false}, Case{389, false}, Case{390, true},
                        Case{440, true}, Case{441, false}, Case{700, false}, Case{930, true}}) {
    EXPECT_EQ(CLocMgrKeySign::StandsAtOpening(c.left, openings), c.kept) << c.left;
  }
  // Only sharps and flats are held to it; naturals, and candidates of a
  // stave without openings, stay.
  CLocMgrKeySign::TCandidateGroups groups;
  groups[0] = {Candidate(0, 0, 700, 2), Candidate(0, 0, 410, 3)};
  groups[3] = {Candidate(0, 1, 600, 2)};
  groups[5] = {Candidate(0, 2, 650, 2), Candidate(1, 1, 700, 2)};
  CLocMgrKeySign::KeepKeysAtOpenings(groups, {openings});
  ASSERT_EQ(groups[0].size(), 1u);
  EXPECT_EQ(groups[0][0].rects[0].left, 410);
  EXPECT_TRUE(groups[3].empty());
  EXPECT_EQ(groups[5].size(), 2u);
}
