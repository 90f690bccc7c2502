// The late stem lists on a page of one stave: how head groups join the
// collected stems, how many ledger lines a head looks for, and how the
// collected stems reach the stave.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "recognition/classifiers/Morvane.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/pipeline/SystemPage.h"
#include "recognition/signs/LateStemLists.h"
#include "recognition/stems/MarksFixtures.h"
#include "recognition/symbols/LocMgrBeam.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStem.h"

namespace {

constexpr int kHead = 24;  // head width

// Lines 400 to 480 on a blank page.
struct TLatePage {
  TLatePage() : drawn(1000, 900) {
    table.count = 1;
    table.staves[0] = fixtures::MakeStave(400, 5, 20, 100, 900);
  }
  CLocPage& Load() {
    TStaveTable& loaded = drawn.Load(table);
    CLocPage& page = *drawn.pageRun.State().locPage;
    page.InitStaveParams(0, &loaded.staves[0], &drawn.page.Bitmap(), 10, 12, 0);
    // The stave's work buffers, as the page's run lends them to its staves.
    page.GetOrCreateStave(0).GetParams().SetTrBufs(page.PrepareTransitionBuffers(1001));
    return page;
  }
  SystemPage drawn;
  TStaveTable table;
};

TLateHead Head(int x, int y, int position) { return {RECT{x, y, x + kHead, y + 18}, position}; }

TEST(LateStemLists, GroupsJoinTheCollectedStemAtTheirColumnOrStartANewOne) {
  struct TCase {
    const char* name;
    int secondX;
    int secondPosition;
    int stems;
    int headsOfFirst;
  };
  const TCase cases[] = {
      {"the same head found twice", 300, 131, 1, 1},
      {"another step at the same column", 300, 133, 1, 2},
      {"one and a half head widths on", 300 + 3 * kHead / 2, 133, 1, 2},
      {"two and a half head widths on", 300 + 5 * kHead / 2, 133, 2, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TLatePage drawn;
    CLocPage& page = drawn.Load();
    TLateStemLists lists(0, &page);
    ASSERT_TRUE(lists.AddNoteGroup(0, {Head(300, 440, 131)}));
    ASSERT_TRUE(lists.AddNoteGroup(0, {Head(c.secondX, 420, c.secondPosition)}));
    ASSERT_EQ(lists.GetStemCount(0), c.stems);
    EXPECT_EQ(lists.GetStem(0, 0).noteCount, c.headsOfFirst);
  }
}

TEST(LateStemLists, AnEmptyGroupOrAStaveOutsideThePageIsNotTaken) {
  TLatePage drawn;
  CLocPage& page = drawn.Load();
  TLateStemLists lists(0, &page);
  EXPECT_FALSE(lists.AddNoteGroup(0, {}));
  EXPECT_FALSE(lists.AddNoteGroup(1, {Head(300, 440, 131)}));
  EXPECT_FALSE(lists.AddNoteGroup(-1, {Head(300, 440, 131)}));
  EXPECT_EQ(lists.GetStemCount(0), 0);
}

TEST(LateStemLists, HeadsFartherOutLookForMoreLedgerLinesUpToTwenty) {
  const int cases[][2] = {{128, 0}, {132, 0}, {136, 0}, {137, 2}, {141, 4}, {120, 6}, {170, 19}, {172, 20}, {200, 20},
                          {90, 20}};
  for (const auto& c : cases) EXPECT_EQ(TLateStemLists::LedgerLinesSought(c[0]), c[1]) << c[0];
}

TEST(LateStemLists, LedgerLinesBeyondTheStaveAreCounted) {
  struct TCase {
    const char* name;
    std::vector<int> ledgers;  // rows of three-row lines
    TLateHead head;
    int reach;
  };
  // Lines 200 to 280; heads as wide as the ledger finder's window.
  const auto head = [](int top, int position) { return TLateHead{RECT{300, top, 332, top + 18}, position}; };
  const TCase cases[] = {
      {"a head on the second line above", {180, 160}, head(151, 140), 2},
      {"a head above the first line above", {180}, head(161, 139), 1},
      {"a head on the second line below", {300, 320}, head(311, 124), 2},
      {"a head in the stave", {}, head(231, 132), 0},
  };
  for (const TCase& c : cases) {
    marksfixtures::TMarksPage drawn({200});
    for (int y : c.ledgers) drawn.Fill(292, y - 1, 340, y + 2);
    drawn.Load();
    TLateStemLists lists(0, &*drawn.drawn.pageRun.State().locPage);
    ASSERT_TRUE(lists.AddNoteGroup(0, {c.head}));
    EXPECT_EQ(lists.GetLedgerReach(0, 0), c.reach) << c.name;
  }
}

TEST(LateStemLists, OfTwoHeadsAStepApartAtOneHeightTheOneOnALineGoes) {
  struct TCase {
    int first, later;
    int laterTop;
    std::vector<int> kept;
  };
  const TCase cases[] = {
      {131, 132, 440, {131}},
      {132, 131, 440, {131}},
      {131, 132, 430, {131, 132}},  // apart by more than a quarter of a head
      {131, 133, 440, {131, 133}},  // not neighbours
  };
  for (const TCase& c : cases) {
    CLocStem stem(nullptr, false);
    stem.AddNote(c.first, RECT{300, 440, 300 + kHead, 458});
    stem.AddNote(c.later, RECT{300, c.laterTop, 300 + kHead, c.laterTop + 18});
    TLateStemLists::RemoveDoubledSeconds(stem);
    std::vector<int> kept;
    for (int i = 0; i < stem.noteCount; ++i) kept.push_back(stem.GetNote(i)->step);
    EXPECT_EQ(kept, c.kept) << c.first << " " << c.later;
  }
}

TEST(LateStemLists, MergedStemsTakeTheirPlaceInTheStaveByLeftEdge) {
  TLatePage drawn;
  CLocPage& page = drawn.Load();
  CLocStave& stave = page.GetOrCreateStave(0);
  const int before = stave.GetStemCount();
  TLateStemLists lists(0, &page);
  ASSERT_TRUE(lists.AddNoteGroup(0, {Head(600, 440, 131), Head(600, 442, 130)}));
  ASSERT_TRUE(lists.AddNoteGroup(0, {Head(200, 430, 133)}));
  EXPECT_EQ(lists.MergeIntoStaves(), 1);
  ASSERT_EQ(stave.GetStemCount(), before + 2);
  for (int i = 0; i + 1 < stave.GetStemCount(); ++i) {
    EXPECT_GE(stave.GetStem(i)->stemRect.left, stave.GetStem(i + 1)->stemRect.left);
  }
  bool seconds = false;
  for (int i = 0; i < stave.GetStemCount(); ++i) {
    const CLocStem& s = *stave.GetStem(i);
    if (s.stemRect.left >= 600 && s.noteCount == 1 && s.GetNote(0)->step == 131) seconds = true;
  }
  EXPECT_TRUE(seconds);
}

// Whole notes drawn as rings on a stave whose lines run from 200 to 280,
// with round dots behind them; the dot net sees the drawn page.
struct TDottedPage {
  TDottedPage() : drawn({200}, 20, 600, 500) {}
  void Ring(int left, int top) {
    Ellipse(left, top, kHead + 2, 18, true);
  }
  void Dot(int left, int top) { Ellipse(left, top, 7, 7, false); }
  CLocPage& Load() {
    drawn.Load();
    CLocPage& page = *drawn.drawn.pageRun.State().locPage;
    page.GetOrCreateStave(0).GetParams().SetTrBufs(page.PrepareTransitionBuffers(600));
    auto image = std::make_shared<morvane::Image>();
    const CTestPage& bits = drawn.drawn.page;
    image->width = bits.Width();
    image->height = bits.Height();
    image->pixels.resize(static_cast<size_t>(image->width) * image->height);
    for (int y = 0; y < image->height; ++y) {
      for (int x = 0; x < image->width; ++x) {
        image->pixels[static_cast<size_t>(y) * image->width + x] = bits.IsBlack(x, y) ? 0 : 255;
      }
    }
    engine.SetPageImage(image);
    engine.LoadAll();
    page.SetEngine(&engine);
    return page;
  }
  marksfixtures::TMarksPage drawn;
  morvane::Morvane engine;

 private:
  // An ellipse in the box of that size; a ring keeps its middle white.
  void Ellipse(int left, int top, int width, int height, bool ring) {
    const double a = width / 2.0, b = height / 2.0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const double dx = (x + 0.5 - a) / a, dy = (y + 0.5 - b) / b;
        const double d = dx * dx + dy * dy;
        const double inner = (dx * a / (a - 4)) * (dx * a / (a - 4)) + (dy * b / (b - 3)) * (dy * b / (b - 3));
        if (d <= 1 && (!ring || inner > 1)) drawn.drawn.page.SetBlack(left + x, top + y);
      }
    }
  }
};

// The merged stem of stave 0 whose heads start at column x.
const CLocStem* MergedAt(CLocPage& page, int x) {
  const CLocStave& stave = *page.GetStave(0);
  for (int i = 0; i < stave.GetStemCount(); ++i) {
    if (stave.GetStem(i)->headsRect.left == x) return stave.GetStem(i);
  }
  return nullptr;
}

TEST(LateStemLists, DotsBehindTheHeadsAreCountedOnTheMergedStem) {
  struct TCase {
    const char* name;
    std::vector<int> dots;  // left columns of dots in the head's space
    int count;
  };
  const TCase cases[] = {
      {"no dot", {}, 0},
      {"one dot", {334}, 1},
      {"two dots", {334, 346}, 2},
      {"a dot too far off", {354}, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TDottedPage drawn;
    drawn.Ring(300, 241);
    for (int x : c.dots) drawn.Dot(x, 246);
    CLocPage& page = drawn.Load();
    TLateStemLists lists(0, &page);
    ASSERT_TRUE(lists.AddNoteGroup(0, {TLateHead{RECT{300, 241, 300 + kHead + 2, 259}, 131}}));
    lists.MergeIntoStaves();
    const CLocStem* stem = MergedAt(page, 300);
    ASSERT_NE(stem, nullptr);
    EXPECT_EQ(stem->chordDots, c.count);
    EXPECT_EQ(stem->GetNote(0)->dotCount, c.count);
    if (c.count > 0) {
      EXPECT_GE(stem->bounds.right, c.dots.back() + 7);
    }
  }
}

// Heads without a stem: a chord of thirds keeps every head, so do seconds
// set side by side as engravers set them (the upper head right, a cluster's
// middle head out), whichever order the heads come in, and so do two notes
// taken in by one column; the flag search finds no flags on plain whole
// notes.
TEST(LateStemLists, AStemlessChordKeepsItsThirdsAndSecondsAndHasNoFlags) {
  struct THead {
    int left, top, step;
  };
  struct TCase {
    const char* name;
    std::vector<THead> heads;
    int kept;
  };
  const TCase cases[] = {
      {"thirds", {{300, 221, 135}, {300, 241, 133}, {300, 261, 131}}, 3},
      {"one head", {{300, 241, 133}}, 1},
      {"a second", {{300, 231, 132}, {324, 221, 133}}, 2},
      {"a second from the top", {{324, 221, 133}, {300, 231, 132}}, 2},
      {"a second over a third", {{300, 241, 131}, {300, 221, 133}, {324, 211, 134}}, 3},
      {"a third over a second", {{324, 211, 134}, {300, 221, 133}, {324, 241, 131}}, 3},
      {"a cluster", {{300, 241, 131}, {324, 231, 132}, {300, 221, 133}}, 3},
      // Two whole notes of their own, close enough to share a column.
      {"two notes side by side", {{300, 241, 131}, {358, 201, 135}}, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TDottedPage drawn;
    TNoteGroup chord;
    int left = 1000, top = 1000, bottom = 0;
    for (const THead& h : c.heads) {
      drawn.Ring(h.left, h.top);
      chord.push_back({RECT{h.left, h.top, h.left + kHead + 2, h.top + 18}, h.step});
      left = std::min(left, h.left), top = std::min(top, h.top), bottom = std::max(bottom, h.top + 18);
    }
    CLocPage& page = drawn.Load();
    TLateStemLists lists(0, &page);
    ASSERT_TRUE(lists.AddNoteGroup(0, chord));
    lists.MergeIntoStaves();
    const CLocStem* stem = MergedAt(page, left);
    if (stem == nullptr) {
      ADD_FAILURE() << "no stem at " << left;
      continue;
    }
    EXPECT_EQ(stem->noteCount, c.kept);
    EXPECT_EQ(stem->flagCount, 0);
    EXPECT_EQ(stem->chordDots, 0);
    EXPECT_EQ(stem->bounds.top, top);
    EXPECT_EQ(stem->bounds.bottom, bottom);
  }
}

// A late stem merged right after a stem that a beam holds by its lower end
// (stems down) or its upper end: the beam keeps holding the stems it held,
// whichever side of them the late stem lands on.
TEST(LateStemLists, BeamsKeepTheirStemsWhenALateStemIsMergedBesideThem) {
  for (const int end : {0, 1}) {
    for (const int lateX : {200, 520, 800}) {
      TLatePage drawn;
      CLocPage& page = drawn.Load();
      CLocStave& stave = page.GetOrCreateStave(0);
      const int right = stave.AddStem(RECT{600, 380, 602, 470});
      const int left = stave.AddStem(RECT{450, 380, 452, 470});
      TLocBeamLine line(&page);
      const int y = end == 0 ? 380 : 470;
      line.SetEnds(450, y, 602, y, 6);
      page.beams.AddBeam(line, 0, left, end);
      page.beams.GetBeam(0).AddStem(0, right, end);
      TLateStemLists lists(0, &page);
      ASSERT_TRUE(lists.AddNoteGroup(0, {Head(lateX, 430, 133)}));
      lists.MergeIntoStaves();
      std::vector<long> held;
      const CLocBeamPage& beam = page.beams.GetBeam(0);
      for (int n = 0; n < beam.GetStemCount(); ++n) held.push_back(beam.GetLocStem(n)->stemRect.left);
      std::sort(held.begin(), held.end());
      EXPECT_EQ(held, (std::vector<long>{450, 600})) << "end " << end << ", late stem at " << lateX;
    }
  }
}

}  // namespace
