// The step-by-step head search along a stem on a small drawn page, with the
// stem-note nets standing in as a recorder.

#include "recognition/stems/StemNoteSearch.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "recognition/stems/HeadPage.h"
#include "recognition/stems/NoteHeadInRect.h"

namespace {

// Lines at rows 100 to 180: step s lies at row 100 + 10 s.
constexpr int kSearchTop = 100;
constexpr int kSearchSpacing = 20;
constexpr int kProbeWidth = 24;
constexpr int kProbeHeight = 15;

int SearchStepY(int s) { return kSearchTop + s * kSearchSpacing / 2; }

struct TStemNetCall {
  int centreY = 0;
  bool onLine = false;
};

struct TStemNoteSearchTest : ::testing::Test {
  TStemNoteSearchTest() {
    stem.stemRect = RECT{300, 60, 302, 240};
    // Ink all round the stem: every probe holds a head.
    page.Fill(240, 30, 360, 280);
    page.Build();
  }
  // Candidates left of the stem on the given steps.
  void AddCandidates(int firstStep, int lastStep) {
    for (int s = firstStep; s <= lastStep; ++s) {
      const int top = SearchStepY(s) - kProbeHeight / 2;
      candidates.push_back({RECT{300 - kProbeWidth, top, 300, top + kProbeHeight}, 0, 136 - s});
    }
  }
  TStemNoteSearch& Search() {
    search.Init(&stem, candidates.data(), candidates.data() + candidates.size(), &page.Params());
    // The walk over the steps is what is tried here: a probe holds a head
    // when its middle is ink, and the head is the probe.
    search.SetHeadLookup([this](TNoteHeadFinder& finder, const TLocHeadTry& probe) {
      const RECT& r = probe.rect;
      const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
      finder.found = page.drawn.IsBlack(cx, cy);
      finder.head = r;
    });
    search.SetNet([this](const TLocRect& square, bool onLine) {
      calls.push_back({square.top + square.height / 2, onLine});
      morvane::SymbolData answer;
      answer.classId = kStemNoteHeadClass;
      return answer;
    });
    return search;
  }
  headfixtures::THeadPage page{600, 400, kSearchTop, kSearchSpacing, true};
  CLocStem stem{&page.page};
  std::vector<TLocHeadTry> candidates;
  TStemNoteSearch search;
  std::vector<TStemNetCall> calls;
};

TEST_F(TStemNoteSearchTest, StepsBesideTheCandidatesAreProbedOnEachSideWithTheNetOfTheirPlace) {
  AddCandidates(2, 6);
  TStemNoteSearch& s = Search();
  TStemNoteList list;
  s.ScanFreeSteps(s.MakeArea(kProbeWidth, kProbeHeight), list);
  // Five candidates, then steps -1, 0, 1 and 7, 8, 9 on both sides: the
  // seventeenth head does not fit.
  ASSERT_EQ(calls.size(), 17u);
  EXPECT_EQ(list.count, TStemNoteList::kCapacity);
  std::multiset<int> probed;
  for (const TStemNetCall& call : calls) {
    const int step = (call.centreY - kSearchTop) * 2 / kSearchSpacing;
    probed.insert(step);
    // Even steps (codes such as 132) lie on lines, odd ones (131) in spaces.
    EXPECT_EQ(call.onLine, step % 2 == 0) << "step " << step;
  }
  EXPECT_EQ(probed, (std::multiset<int>{2, 3, 4, 5, 6, -1, -1, 0, 0, 1, 1, 7, 7, 8, 8, 9, 9}));
  // The candidates come first, in their order; the last probe (step 9, right
  // of the stem) is the one dropped.
  EXPECT_EQ(list.entries[0].code, 134);
  EXPECT_EQ(list.entries[15].code, 127);
  EXPECT_EQ(list.entries[15].side, 0);
  EXPECT_EQ(list.entries[5].side, 0);
  EXPECT_EQ(list.entries[6].side, 1);
  EXPECT_EQ(list.entries[6].code, 137);
}

TEST_F(TStemNoteSearchTest, WithoutCandidatesOnTheStaveEveryStepIsProbedOnce) {
  // A candidate far above the stave only.
  candidates.push_back({RECT{276, 20, 300, 35}, 0, 145});
  TStemNoteSearch& s = Search();
  TStemNoteList list;
  s.ScanFreeSteps(s.MakeArea(kProbeWidth, kProbeHeight), list);
  std::multiset<int> probed;
  for (const TStemNetCall& call : calls) probed.insert((call.centreY - kSearchTop) * 2 / kSearchSpacing);
  for (int step = -1; step <= 9; ++step) EXPECT_EQ(probed.count(step), 2u) << "step " << step;
}

TEST_F(TStemNoteSearchTest, AStepInABeamBandIsNotProbed) {
  AddCandidates(2, 6);
  // Beams at the top end over rows 60 to 71: with half a spacing each way
  // the band reaches row 80, so step -2 (row 80) is blocked and -1 is free.
  stem.stemRect.top = 40;
  stem.endInfo[0].leftBeams = 1;
  stem.endInfo[0].endY = 60;
  stem.endInfo[0].leftFarY = 71;
  TStemNoteSearch& s = Search();
  const TStemNoteArea area = s.MakeArea(kProbeWidth, kProbeHeight);
  EXPECT_FALSE(IsStepYFree(SearchStepY(-2), area));
  EXPECT_FALSE(IsStepYFree(SearchStepY(-3), area));
  EXPECT_TRUE(IsStepYFree(SearchStepY(-1), area));
  EXPECT_FALSE(IsStepYFree(250 + 5, area));  // below the stem's widened rows
  TStemNoteList list;
  s.TestStep(-2, SearchStepY(-2), area, list);
  EXPECT_TRUE(calls.empty());
  s.TestStep(-1, SearchStepY(-1), area, list);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(TStemNoteSearchTest, AHeadCoveringAFifthOfAHeldOneIsThatHead) {
  TStemNoteSearch& s = Search();
  stem.noteCount = 1;
  stem.notes[0].rect = RECT{0, 0, 1000, 10};
  EXPECT_TRUE(s.OverlapsStemNote(RECT{800, 0, 1800, 10}));   // 200 per mille
  EXPECT_FALSE(s.OverlapsStemNote(RECT{801, 0, 1801, 10}));  // 199
  // A probe so refused never reaches the head finder or the net.
  stem.notes[0].rect = RECT{276, SearchStepY(4) - 7, 300, SearchStepY(4) + 8};
  stem.notes[0].step = 120;
  TNoteHeadFinder finder;
  finder.page = &page.page;
  TStemNoteList list;
  EXPECT_FALSE(s.TestCandidate({RECT{276, SearchStepY(4) - 7, 300, SearchStepY(4) + 8}, 0, 132}, finder, list));
  EXPECT_TRUE(calls.empty());
  // Nor does one at a step the stem already holds.
  EXPECT_FALSE(s.TestCandidate({RECT{302, SearchStepY(6) - 7, 326, SearchStepY(6) + 8}, 1, 120}, finder, list));
  EXPECT_TRUE(s.TestCandidate({RECT{302, SearchStepY(6) - 7, 326, SearchStepY(6) + 8}, 1, 130}, finder, list));
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(list.entries[0].side, 1);
  // The head is cut to one spacing beside the stem.
  EXPECT_EQ(list.entries[0].rect.left, 302);
  EXPECT_EQ(list.entries[0].rect.right, 302 + kSearchSpacing);
}

TEST_F(TStemNoteSearchTest, AProbeWithoutInkOrThatTheNetRejectsGivesNoHead) {
  page.Clear(240, 30, 360, 280);
  page.Build();
  TStemNoteSearch& s = Search();
  TNoteHeadFinder finder;
  finder.page = &page.page;
  TStemNoteList list;
  // The finder sees nothing: the probe counts as not taken, so that the
  // caller may shift it onto the stem.
  EXPECT_FALSE(s.TestCandidate({RECT{302, 100, 326, 115}, 1, 130}, finder, list));
  page.Fill(302, 100, 326, 115);
  page.Build();
  s.SetNet([](const TLocRect&, bool) { return morvane::SymbolData{}; });
  EXPECT_TRUE(s.TestCandidate({RECT{302, 100, 326, 115}, 1, 130}, finder, list));
  EXPECT_EQ(list.count, 0);
}

}  // namespace
