// The stemless head search of a stave: heads drawn without stems become one
// candidate each; clusters of hits are replaced by the heads found at their
// edges.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "MarksFixtures.h"
#include "recognition/stems/StemlessHeadSeams.h"
#include "recognition/symbols/LocStem.h"
#include "support/RecognitionHarness.h"

namespace {

using marksfixtures::TMarksPage;

// A filled head of spacing 20 with its corners cut, centred on row y.
void DrawHead(TMarksPage& page, int left, int y) {
  // The two bars overlap so that only a 3 by 3 pixel corner stays blank at each end of a box 24
  // columns wide and 18 rows high, the box Covers measures against.
  page.Fill(left + 3, y - 9, left + 21, y + 9);
  page.Fill(left, y - 6, left + 24, y + 6);
}

// The stave belongs to the page in state, so the fixture page must outlive the returned reference.
// The transition buffers are set here, before a test searches or groups.
CLocStave& PreparedStave(TPageState& state) {
  CLocPage& page = *state.locPage;
  CLocStave& stave = *page.GetStave(0);
  stave.GetParams().SetTrBufs(page.PrepareTransitionBuffers(2000));
  return stave;
}

// At least half of the candidate must lie on the head's 432 pixels. A candidate of 1000 pixels
// round the whole head fails, since 864 is less than 1000.
bool Covers(const TLocRect& candidate, int left, int y) {
  const TLocRect head{left, y - 9, 24, 18};
  return 2 * RectIntersectionArea(candidate, head) >= candidate.width * candidate.height;
}

TEST(StemlessNotes, EachHeadWithoutAStemIsOneCandidateAndBlankStavesHaveNone) {
  TMarksPage page({100});  // lines at rows 100 to 181, spacing 20
  DrawHead(page, 200, 131);  // in the second space
  DrawHead(page, 400, 91);   // just above the stave
  TPageState& state = page.Load();
  CLocStave& stave = PreparedStave(state);
  stave.FindStemlessNotes();
  const std::vector<TLocRect>& found = stave.GetStemlessCandidates();
  // Stops the test before found[0] and found[1] are read from a shorter list.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_TRUE(Covers(found[0], 200, 131));
  EXPECT_TRUE(Covers(found[1], 400, 91));

  TMarksPage blank({100});
  CLocStave& empty = PreparedStave(blank.Load());
  empty.FindStemlessNotes();
  EXPECT_TRUE(empty.GetStemlessCandidates().empty());
}

TEST(StemlessNotes, ClustersAreSearchedAtTheirLeftEdgeAndWideOnesAtTheirRightToo) {
  std::vector<RECT> stems;
  const BeamedHeadSearchFunction previous = SetBeamedHeadSearch([&stems](CLocStem& stem, CStaveParams*) {
    stems.push_back(stem.stemRect);
    stem.AddNote(0, RECT{stem.stemRect.left, 500, stem.stemRect.left + 10, 510});
    return stem.noteCount;
  });
  struct TCase {
    const char* name;
    std::vector<TLocRect> candidates;
    std::vector<RECT> stems;      // where the edge search ran
    std::vector<TLocRect> after;  // the candidates left
  };
  const TLocRect lone{100, 100, 20, 10};
  // Hits that only share column 120 do not overlap and stay apart. The narrow cluster spans 30
  // columns and is searched at its left edge; the wide one spans 100 to 145, so a second strip
  // stands at 142 to 144.
  const TCase cases[] = {
      {"a lone hit stays", {lone}, {}, {lone}},
      {"touching hits stay apart", {lone, {120, 105, 20, 10}}, {}, {lone, {120, 105, 20, 10}}},
      {"narrow cluster: left edge only",
       {lone, {110, 105, 20, 10}},
       {RECT{100, 100, 102, 114}},
       {{100, 500, 10, 10}}},
      {"wide cluster: both edges",
       {lone, {110, 105, 20, 10}, {125, 108, 20, 10}},
       {RECT{100, 100, 102, 117}, RECT{142, 100, 144, 117}},
       {{100, 500, 10, 10}, {142, 500, 10, 10}}},
  };
  for (const TCase& c : cases) {
    TMarksPage page({300});
    CLocStave& stave = PreparedStave(page.Load());
    stems.clear();
    stave.GetStemlessCandidates() = c.candidates;
    stave.GroupStemlessCandidates();
    EXPECT_EQ(stems, c.stems) << c.name;
    EXPECT_EQ(stave.GetStemlessCandidates(), c.after) << c.name;
  }
  SetBeamedHeadSearch(previous);
}

}  // namespace

namespace {

// The filled heads of drawn pages (stems and all: the search does not look
// for stems) proposed by the page's stemless step.
struct THeadShare {
  int drawn = 0;
  int proposed = 0;
  int candidates = 0;
};

THeadShare ProposedHeads(const CTruthPage& truth) {
  THeadShare share;
  std::vector<std::vector<TLocRect>> candidates;
  // The lists are copied in stave order, so a head's stave number can index them below.
  const CRecognitionHarness harness(truth, [&candidates](TPageState&, CLocPage& page) {
    for (int n = 0; n < page.GetStaveCount(); ++n) candidates.push_back(page.GetStave(n)->GetStemlessCandidates());
  }, "stemless notes");
  // With differing stave counts that index would not hold, so the page adds nothing to the totals.
  if (candidates.size() != truth.Staves().size()) return share;
  for (const auto& stave : candidates) share.candidates += static_cast<int>(stave.size());
  for (const TTruthSymbol& head : truth.Symbols()) {
    if (head.kind != ETruthKind::kNoteHead || head.code < 4) continue;
    ++share.drawn;
    const TLocRect box{head.box.left, head.box.top, head.box.Width(), head.box.Height()};
    const auto& list = candidates[static_cast<size_t>(head.stave)];
    // Adds one at most, however many candidates lie on the head.
    share.proposed += std::any_of(list.begin(), list.end(), [&](const TLocRect& c) {
      // Half of the smaller area is enough, so unlike in Covers a large candidate round the whole
      // head counts, and one candidate can propose several heads.
      return 2 * RectIntersectionArea(c, box) >= std::min(c.width * c.height, box.width * box.height);
    });
  }
  return share;
}

TEST(StemlessNotesTruth, FilledHeadsOfDrawnPagesAreProposed) {
  THeadShare total;
  for (unsigned seed : {3u, 4u}) {
    const CTruthPage truth(300, seed, 6, 630, ETruthContent::kMusic);
    const THeadShare one = ProposedHeads(truth);
    total.drawn += one.drawn, total.proposed += one.proposed, total.candidates += one.candidates;
  }
  std::printf("[stemless] filled heads proposed %d of %d, candidates %d\n", total.proposed, total.drawn,
              total.candidates);
  // Without drawn heads the share check below would pass as 0 >= 0.
  ASSERT_GT(total.drawn, 50);
  EXPECT_GE(total.proposed * 100, total.drawn * 90);
}

}  // namespace
