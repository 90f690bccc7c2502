// The head search along a stem and the candidate finder beside it, on small
// drawn pages: the tries laid out on the line positions, the beams kept
// out, the direction check, beam mode, the reused head slots, and the rows
// the candidate finder probes.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "recognition/page/StaffLines.h"
#include "recognition/stems/HeadCandidateFinder.h"
#include "recognition/stems/NoteHeadInRect.h"
#include "recognition/stems/RecogniserPage.h"
#include "recognition/stems/StemMarkFinders.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocStem.h"

namespace {

using recognisertests::TRecogniserPage;

// The stave's lines lie at rows 40 to 120, 20 apart: step 128 (the bottom
// line) at row 120, each step up 10 rows higher.
constexpr int kHeadSearchBottomLine = 120;
int RowOfStep(int step) { return kHeadSearchBottomLine - (step - 128) * 10; }

constexpr int kStemLeft = 200;
constexpr int kStemRight = 202;
constexpr int kHeadWidth = 24;
constexpr int kHeadHeight = 18;

// A solid head at a step, left or right of the stem.
RECT HeadAt(int step, bool left) {
  const int top = RowOfStep(step) - kHeadHeight / 2;
  const int l = left ? kStemLeft - kHeadWidth : kStemRight;
  return RECT{l, top, l + kHeadWidth, top + kHeadHeight};
}

struct TStemPage {
  explicit TStemPage(int height = 400) : t(400, height) {}
  void Stem(int top, int bottom) {
    t.Fill(kStemLeft, top, kStemRight, bottom);
    stemRect = RECT{kStemLeft, top, kStemRight, bottom};
  }
  void Head(const RECT& r) { t.Fill(r.left, r.top, r.right, r.bottom); }
  CLocStem MakeStem() {
    CLocStem stem(&t.Page());
    stem.stemRect = stemRect;
    stem.bounds = stemRect;
    return stem;
  }
  TRecogniserPage t;
  RECT stemRect{};
};

TEST(StemHeadSearch, HeadsAtTheEndTheStemPointsToAreDropped) {
  struct TCase {
    const char* name;
    int stemTop, stemBottom;
    bool headLeft;
    int kept;
  };
  // The head at step 129 spans rows 101 to 118.
  const TCase cases[] = {
      {"stem up from a head on its left", 40, 119, true, 1},
      {"stem down from a head on its left: heads at its top", 101, 190, true, 0},
      {"stem down from a head on its right", 101, 190, false, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TStemPage p;
    p.Stem(c.stemTop, c.stemBottom);
    p.Head(HeadAt(129, c.headLeft));
    CLocStem stem = p.MakeStem();
    stem.PrepareCandidates(&p.t.params);
    EXPECT_EQ(stem.FindHeadsFull(&p.t.params), c.kept);
    ASSERT_EQ(stem.noteCount, c.kept);
    EXPECT_EQ(stem.done, c.kept);
    if (c.kept == 0) {
      EXPECT_EQ(stem.leftCount + stem.rightCount, 0);
      continue;
    }
    const CLocNote& head = *stem.orderedNotes[0];
    EXPECT_EQ(head.step, 129);
    EXPECT_EQ(head.leftOfStem, c.headLeft ? 1 : 0);
    EXPECT_EQ(head.filled, 1);
    EXPECT_EQ(stem.direction, c.headLeft ? 0 : 1);
  }
}

TEST(StemHeadSearch, AnEmptyStemRectangleIsRefused) {
  TStemPage p;
  CLocStem stem = p.MakeStem();
  EXPECT_THROW(stem.FindHeadsFull(&p.t.params), CLocExc_BadRect);
}

TEST(StemHeadSearch, AStemWhoseRowsTheBeamsCoverGetsNoTries) {
  TStemPage p;
  p.Stem(60, 119);
  p.Head(HeadAt(129, true));
  // Without beams the head is found.
  CLocStem free = p.MakeStem();
  EXPECT_EQ(free.FindHeadsFull(&p.t.params), 1);
  // A beam stack at the top end reaching below the stem's bottom leaves no
  // staff position between the search top and bottom.
  CLocStem beamed = p.MakeStem();
  beamed.endInfo[0] = TLocStemEnd{1, 0, 60, 130, 0, 6, 0.0};
  EXPECT_EQ(beamed.BuildHollowTries(&p.t.params), 0);
  EXPECT_EQ(beamed.FindHeadsFull(&p.t.params), 0);
  EXPECT_EQ(beamed.noteCount, 0);
}

TEST(StemHeadSearch, TriesLieOnTheLinesAndSpacesTheStemReaches) {
  TStemPage p;
  p.Stem(74, 119);
  CLocStem stem = p.MakeStem();
  ASSERT_GT(stem.BuildHollowTries(&p.t.params), 0);
  std::map<int, std::set<int>> sides;
  for (const TLocHeadTry& t : stem.hollowTries) {
    sides[t.step].insert(t.side);
    // Each try stands on its step's row.
    EXPECT_NEAR((t.rect.top + t.rect.bottom) / 2, RowOfStep(t.step), 1) << "step " << t.step;
    EXPECT_EQ(t.side == 0 ? t.rect.right : t.rect.left, t.side == 0 ? kStemLeft : kStemRight);
  }
  // Search rows 64 to 129: the space above line 80 (step 133) is more than
  // three quarters of a spacing below the search top, so it is tried; then
  // every step down to the bottom line, and the space below it ends above
  // the search bottom.
  std::set<int> steps;
  for (const auto& [step, s] : sides) {
    steps.insert(step);
    EXPECT_EQ(s, (std::set<int>{0, 1})) << "step " << step;
  }
  EXPECT_EQ(steps, (std::set<int>{128, 129, 130, 131, 132, 133}));
  // Built once: a second call keeps them.
  const int count = static_cast<int>(stem.hollowTries.size());
  EXPECT_EQ(stem.BuildHollowTries(&p.t.params), count);
}

TEST(StemHeadSearch, ALongStemGetsATryAtEveryStepItReachesOnBothSidesAndDropsNothing) {
  // Taller than 28 staff positions: a table of 56 tries went on without
  // the far heads of such a stem and counted a drop for it.
  TStemPage p(620);
  p.Stem(0, 599);
  CLocStem stem = p.MakeStem();
  (void)TakeDroppedElements();
  const int count = stem.BuildHollowTries(&p.t.params);
  EXPECT_EQ(TakeDroppedElements().count, 0);
  EXPECT_GT(count, 56);
  ASSERT_EQ(count, static_cast<int>(stem.hollowTries.size()));
  for (const int side : {0, 1}) {
    SCOPED_TRACE(side);
    std::vector<int> steps;
    for (const TLocHeadTry& t : stem.hollowTries) {
      if (t.side == side) steps.push_back(t.step);
    }
    ASSERT_FALSE(steps.empty());
    // One a step, from the top down without a gap, the last within a
    // spacing of the stem's far end.
    for (size_t k = 1; k < steps.size(); ++k) EXPECT_EQ(steps[k], steps[k - 1] - 1) << k;
    EXPECT_GE(RowOfStep(steps.back()), 599 - 20);
  }
}

TEST(StemHeadSearch, ABeamBelowTheStaveCountsAsALedgerLineOnlyOutsideTheBeamZone) {
  TStemPage p;
  p.Stem(60, 143);
  // A beam one spacing below the bottom line, where a ledger line would be.
  p.t.Fill(150, 140, 260, 143);
  CLocStem free = p.MakeStem();
  free.BuildHollowTries(&p.t.params);
  EXPECT_EQ(free.rowCount, 1);
  CLocStem beamed = p.MakeStem();
  beamed.endInfo[1] = TLocStemEnd{1, 0, 143, 137, 0, -6, 0.0};
  beamed.BuildHollowTries(&p.t.params);
  EXPECT_EQ(beamed.rowCount, 0);
}

TEST(StemHeadSearch, LedgerPositionsFollowTheLinesBeyondTheStave) {
  TStemPage p;
  // Ledger lines at rows 142 and 160: the first a little off its expected
  // row, the second where the spacing puts it.
  p.t.Fill(160, 142, 240, 144);
  p.t.Fill(160, 160, 240, 162);
  p.t.Page();
  TStaffLines lines;
  lines.x = 201;
  lines.count = 5;
  InterpolateStaffLines(lines, p.t.lines);
  int positions[32] = {};
  int count = 0, topStep = 0;
  RECT found{};
  const RECT noZone{kStemLeft, 200, kStemRight, 0};
  const int ledgers = FindLedgerLines(*p.t.page, RECT{170, 30, 230, 175}, lines, positions, count, topStep, found, 32,
                                      noZone, p.t.params);
  EXPECT_EQ(ledgers, 2);
  EXPECT_EQ(topStep, 136);
  ASSERT_EQ(count, 7);
  EXPECT_EQ(std::vector<int>(positions, positions + count), (std::vector<int>{40, 60, 80, 100, 120, 142, 160}));
  EXPECT_EQ(found.top, 142);
  EXPECT_EQ(found.bottom, 161);
  // A narrow band holds nothing.
  EXPECT_EQ(FindLedgerLines(*p.t.page, RECT{170, 30, 173, 175}, lines, positions, count, topStep, found, 32, noZone,
                            p.t.params),
            0);
  EXPECT_EQ(count, 0);
}

TEST(StemHeadSearch, BeamModeKeepsTheHeadNetAndTheRunningWidthsOut) {
  for (const bool beamed : {true, false}) {
    SCOPED_TRACE(beamed ? "beam mode" : "full search");
    TStemPage p;
    p.Stem(40, 119);
    // Wider than the running mean, which it moves when it is fed in.
    p.Head(RECT{kStemLeft - 30, 101, kStemLeft, 119});
    CLocStem stem = p.MakeStem();
    stem.PrepareCandidates(&p.t.params);
    const int before = p.t.params.GetAverage1();
    ASSERT_EQ(beamed ? stem.FindHeadsBeamed(&p.t.params) : stem.FindHeadsFull(&p.t.params), 1);
    EXPECT_EQ(stem.beamMode, beamed ? 1 : 0);
    EXPECT_EQ(stem.GetNote(0)->netCheck, beamed ? 0 : 1);
    if (beamed) {
      EXPECT_EQ(p.t.params.GetAverage1(), before);
    } else {
      EXPECT_GT(p.t.params.GetAverage1(), before);
    }
  }
}

TEST(StemHeadSearch, ASlotTakenAgainStartsEmpty) {
  TStemPage p;
  p.Stem(40, 119);
  p.Head(HeadAt(129, true));
  CLocStem stem = p.MakeStem();
  ASSERT_EQ(stem.FindHeadsFull(&p.t.params), 1);
  // What an earlier search left in the slots is not the next head's.
  for (CLocNote& slot : stem.notes) {
    slot.accidentalKind = 128;
    slot.dotCount = 2;
  }
  ASSERT_EQ(stem.FindHeadsFull(&p.t.params), 1);
  EXPECT_EQ(stem.GetNote(0)->accidentalKind, -1);
  EXPECT_EQ(stem.GetNote(0)->dotCount, 0);
}

TEST(StemHeadSearch, ChordPruningKeepsOneHeadOfASideWithinTwoSteps) {
  TStemPage p;
  p.Stem(30, 140);
  CLocStem stem = p.MakeStem();
  struct THead {
    int step;
    bool left;
    bool filled;
    double score;
  };
  // Two neighbours on the left (the better kept), a second on the right,
  // and one filled and one hollow head of one step near the top end.
  const THead heads[] = {{131, true, true, 0.9}, {130, true, true, 0.95}, {131, false, true, 0.8},
                         {136, true, true, 0.7}, {136, false, false, 0.7}};
  for (const THead& h : heads) {
    CLocNote note(stem.page);
    note.step = h.step;
    note.leftOfStem = h.left ? 1 : 0;
    note.filled = h.filled ? 1 : 0;
    note.score = h.score;
    note.rect = HeadAt(h.step, h.left);
    stem.AppendNote(note, false);
  }
  stem.PruneChordHeads(&p.t.params);
  std::set<std::pair<int, int>> kept;
  for (int k = 0; k < stem.noteCount; ++k) kept.insert({stem.GetNote(k)->step, stem.GetNote(k)->leftOfStem});
  // At the top end the left head of the pair goes; right of the stem the
  // hollow 136 stands two steps from nothing.
  EXPECT_EQ(kept, (std::set<std::pair<int, int>>{{130, 1}, {131, 0}, {136, 0}}));
  for (int k = 0; k < stem.noteCount; ++k) EXPECT_EQ(stem.GetNote(k)->valid, 1);
  EXPECT_EQ(stem.hasFilledHead, 1);
}

// A stem pointing down with its flags over rows 150 to 190: a head whose ink
// is hollow in the white between the flags goes, whatever the head net
// said; a filled head there and a hollow head clear of the flags stay.
TEST(StemHeadSearch, HollowHeadsInTheFlagsGo) {
  TStemPage p;
  p.Stem(101, 190);
  CLocStem stem = p.MakeStem();
  struct THead {
    int step;
    bool filled;
    bool hollowByInk;
  };
  // Step 123 spans rows 161 to 178, inside the flags; 125 spans 141 to 158
  // and meets them; 129 lies above them. 121 meets them too, hollow by its
  // ink though the head net called it filled.
  const THead heads[] = {{129, false, true}, {125, true, false}, {123, false, true}, {121, true, true}};
  for (const THead& h : heads) {
    CLocNote note(stem.page);
    note.step = h.step;
    note.filled = h.filled ? 1 : 0;
    note.hollowByInk = h.hollowByInk ? 1 : 0;
    note.rect = HeadAt(h.step, false);
    stem.AppendNote(note, false);
  }
  stem.OrderNotes();
  stem.flagsRect = RECT{kStemLeft, 150, kStemRight + 20, 190};
  stem.DropHollowHeadsInFlags();
  ASSERT_EQ(stem.noteCount, 2);
  EXPECT_EQ(stem.rightCount, 2);
  EXPECT_EQ(stem.orderedNotes[0]->step, 129);
  EXPECT_EQ(stem.orderedNotes[0]->filled, 0);
  EXPECT_EQ(stem.orderedNotes[1]->step, 125);
  EXPECT_EQ(stem.orderedNotes[1]->filled, 1);
  EXPECT_EQ(stem.orderedNotes[2], nullptr);
}

// The candidate finder with the stem-note net saying "hollow head"
// wherever it is asked, and the probes it makes recorded.
struct TFinderPage {
  TFinderPage() {
    p.Stem(60, 200);
  }
  CHeadCandidateFinder& Finder(CLocStem& stem) {
    finder = std::make_unique<CHeadCandidateFinder>(&stem, stem.hollowTries.data(),
                                                    stem.hollowTries.data() + stem.hollowTries.size(), &p.t.params);
    finder->SetNet([this](const TLocRect& square, bool) {
      asked.push_back(square.top + square.height / 2);
      morvane::SymbolData answer;
      answer.classId = kStemNoteHeadClass;
      return answer;
    });
    return *finder;
  }
  TStemPage p;
  std::unique_ptr<CHeadCandidateFinder> finder;
  std::vector<int> asked;
};

TEST(HeadCandidateFinder, AStepThatHoldsAHeadYieldsNoSecond) {
  TFinderPage f;
  f.p.Head(HeadAt(129, true));
  CLocStem stem = f.p.MakeStem();
  CHeadCandidateFinder& finder = f.Finder(stem);
  TStemNoteList found;
  const TLocHeadTry probe{HeadAt(129, true), 0, 129};
  EXPECT_TRUE(finder.TestTry(probe, found));
  ASSERT_EQ(found.count, 1);
  EXPECT_EQ(found.entries[0].code, 129);
  EXPECT_EQ(found.entries[0].side, 0);

  CLocNote held(stem.page);
  held.step = 129;
  held.rect = RECT{0, 0, 1, 1};
  stem.AppendNote(held, false);
  TStemNoteList again;
  EXPECT_FALSE(finder.TestTry(probe, again));
  EXPECT_EQ(again.count, 0);
}

TEST(HeadCandidateFinder, AHeadCentredOnTheStemsLeftEdgeIsOnItsRight) {
  TFinderPage f;
  CLocStem stem = f.p.MakeStem();
  CHeadCandidateFinder& finder = f.Finder(stem);
  const int top = RowOfStep(131) - kHeadHeight / 2;
  struct TCase {
    int left;
    int side;
  };
  // The head's box cut to a spacing on the stem's side decides.
  const TCase cases[] = {{kStemLeft - kHeadWidth / 2, 1}, {kStemLeft - kHeadWidth, 0}, {kStemRight, 1}};
  for (const TCase& c : cases) {
    finder.SetHeadLookup([&](TNoteHeadFinder& seen, const TLocHeadTry&) {
      seen.found = true;
      seen.head = RECT{c.left, top, c.left + kHeadWidth, top + kHeadHeight};
    });
    TStemNoteList found;
    EXPECT_TRUE(finder.TestTry(TLocHeadTry{RECT{kStemLeft - 24, top, kStemLeft, top + 18}, 0, 131}, found));
    ASSERT_EQ(found.count, 1);
    EXPECT_EQ(found.entries[0].side, c.side) << "head from " << c.left;
  }
}

TEST(HeadCandidateFinder, ThreeLedgerLinesBelowGiveRowsOnAndBetweenThemAndHalfAGapBeyond) {
  TFinderPage f;
  // Ledger lines at rows 140, 160 and 180 across the stem.
  for (const int y : {140, 160, 180}) f.p.t.Fill(170, y, 232, y + 2);
  CLocStem stem = f.p.MakeStem();
  CHeadCandidateFinder& finder = f.Finder(stem);
  std::set<std::pair<int, int>> rows;
  finder.SetHeadLookup([&rows](TNoteHeadFinder& seen, const TLocHeadTry& probe) {
    rows.insert({probe.step, (probe.rect.top + probe.rect.bottom) / 2});
    seen.found = false;
  });
  TStemNoteList found;
  finder.ScanBeyondStave(finder.MakeArea(kHeadWidth, kHeadHeight), found);
  EXPECT_EQ(rows, (std::set<std::pair<int, int>>{
                      {126, 140}, {125, 150}, {124, 160}, {123, 170}, {122, 180}, {121, 190}}));
}

TEST(HeadCandidateFinder, TheMedianTryGivesTheProbeSize) {
  TFinderPage f;
  CLocStem stem = f.p.MakeStem();
  const int sizes[][2] = {{20, 14}, {26, 18}, {24, 30}, {22, 16}};
  for (const auto& s : sizes) {
    stem.hollowTries.push_back(TLocHeadTry{RECT{0, 0, s[0], s[1]}, 0, 130});
  }
  CHeadCandidateFinder& finder = f.Finder(stem);
  EXPECT_EQ(finder.MedianTrySize(), (std::pair<int, int>{24, 18}));
  const TStemNoteArea area = finder.InitSearch();
  EXPECT_EQ(area.headWidth, 24);
  EXPECT_EQ(area.headHeight, 18);
  // The stem's rows widened by half a spacing at both ends.
  EXPECT_EQ(area.stem.top, 50);
  EXPECT_EQ(area.stem.height, 160);
}

TEST(NoteHeadInRect, TheFuzzyHeadTestFindsTheHeadInAProbe) {
  TStemPage p;
  p.Head(HeadAt(129, false));
  p.t.Page();
  TNoteHeadFinder finder;
  finder.page = p.t.page.get();
  FindNoteHeadInRect(finder, 1, 129, RECT{kStemRight, 101, kStemRight + 24, 119}, p.t.params);
  EXPECT_TRUE(finder.found);
  EXPECT_EQ(finder.head.left, kStemRight);
  // Empty paper holds none.
  FindNoteHeadInRect(finder, 0, 129, RECT{100, 300, 124, 318}, p.t.params);
  EXPECT_FALSE(finder.found);
}

}  // namespace
