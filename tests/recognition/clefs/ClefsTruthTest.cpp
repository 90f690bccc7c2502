// The clefs of drawn pages as the page score receives them: every stave's
// start clef is looked for as the start clef of its measure in the first bar
// column of its system, and counts when it has the drawn kind. Each page is
// recognised once for the cases that read it; the figures over many clean
// and degraded pages are the accuracy benchmark's.

#include <gtest/gtest.h>

#include "recognition/clefs/ClefsTally.h"
#include "recognition/symbols/LocPage.h"
#include "support/RecognitionHarness.h"

namespace {

// A clean page of every clef kind: what the page score receives and what the
// search finds on each stave.
struct TCleanClefPage {
  TClefTally stored;
  TClefTally search;
};

const TCleanClefPage& CleanClefPage() {
  static const TCleanClefPage page = [] {
    TCleanClefPage p;
    const CTruthPage truth(300, 1, 6, 630, ETruthContent::kClefs);
    p.stored = TallyClefs(truth, StartClefSearch(truth, p.search));
    ReportClefs("clean page", p.stored);
    ReportClefs("clean page search", p.search);
    return p;
  }();
  return page;
}

TEST(ClefsTruth, TrebleAndBassStartClefsOfADrawnPageReachThePageScore) {
  const TKindTally t = CleanClefPage().stored.Of({1, 2});
  ASSERT_GE(t.drawn, 2);
  EXPECT_EQ(t.right, t.drawn);
}

// The painter's C clef is set as printers set it (a thick and a thin bar,
// two arms meeting at a notch on the middle line, their ends curling back
// left). Before the arms were read from where their curl turns back, beyond
// the finder's cut, and two bars without dots refused an F reading, none of
// the clean ones were found.
TEST(ClefsTruth, CStartClefsOfADrawnPageAreFoundByTheSearch) {
  const TKindTally t = CleanClefPage().search.Of({3, 4, 5});
  ASSERT_GE(t.drawn, 1);
  EXPECT_EQ(t.right, t.drawn);
}

// Staves of notes, rests and barlines with a treble clef at their start:
// every start clef is found and no clef change is stored, not even for the
// start clef after a barline that opens the line.
TEST(ClefsTruth, APageOfMusicWithoutChangesGetsNoClefChange) {
  const TClefTally tally = TallyClefs(CTruthPage(300, 2, 6, 630, ETruthContent::kMusic));
  ReportClefs("music", tally);
  ASSERT_EQ(tally.Of({1}).drawn, 6);
  EXPECT_EQ(tally.Of({1}).right, 6);
  EXPECT_EQ(tally.changesStored, 0);
}

// Three pages of keys of up to seven sharps or flats right after the start
// clef, in every clef: the clefs the localiser page holds, and the start
// clefs the search finds. The page's clefs are all filed by the start clef
// and clef change steps: the pages end after them.
struct TKeyClefPages {
  int starts = 0;
  int changes = 0;
  TClefTally search;
};

const TKeyClefPages& KeyClefPages() {
  static const TKeyClefPages pages = [] {
    TKeyClefPages p;
    for (unsigned seed = 1; seed <= 3; ++seed) {
      const CTruthPage truth(300, seed, 6, 630, ETruthContent::kKeySignatures);
      TClefTally search;
      auto searchOf = StartClefSearch(truth, search);
      const CRecognitionHarness harness(truth, [&](TPageState& state, CLocPage& page) {
        for (int i = 0; i < page.clefs.GetCount(); ++i) {
          const auto* item = dynamic_cast<const TLocMgrValueData*>(page.clefs.GetItem(i));
          if (item && (item->value & 0x80) != 0) ++p.changes;
          else ++p.starts;
        }
        searchOf(state, page);
      }, "clef changes");
      EXPECT_TRUE(harness.StepsRan());
      p.search.Add(search);
    }
    ReportClefs("key pages search, clean", p.search);
    return p;
  }();
  return pages;
}

// The clef-change search starts where the key and time end, so a flat
// beside the clef is never taken for a clef change.
TEST(ClefsTruth, AKeyBesideTheStartClefIsNoClefChange) {
  EXPECT_GE(KeyClefPages().starts, 12);
  EXPECT_EQ(KeyClefPages().changes, 0);
}

// A tenor clef's first sharp stands low, on the second line: before a
// treble candidate was refused when blank columns part its ink, the C
// clef's arms and that sharp, joined by the treble finder, rose above the
// stave and reached below it as a treble clef does and outscored the C
// clef. Measured: 18 of 18 (tenor 4 of 4); before, 15 of 18 (tenor 1 of 4).
TEST(ClefsTruth, StartClefsBesideAKeyAreFoundByTheSearch) {
  const TClefTally& sum = KeyClefPages().search;
  const TKindTally all = sum.Of({1, 2, 3, 4, 5});
  ASSERT_EQ(all.drawn, 18);
  EXPECT_GE(all.right * 100, all.drawn * 98) << all.right << " of " << all.drawn;
  const TKindTally tenor = sum.Of({5});
  ASSERT_GE(tenor.drawn, 3);
  EXPECT_EQ(tenor.right, tenor.drawn) << "tenor";
}

// Percussion clefs set as printers set them, on a clean page: the search
// finds every one (the painter's own glyph, whose bars stand a quarter of a
// space apart, reads as one bar).
TEST(ClefsTruth, PercussionStartClefsSetAsEngraversSetThemAreFound) {
  const TKindTally t =
      TallyStartClefSearch(CTruthPage(300, 20, 6, 630, ETruthContent::kPercussionClefs)).Of({10});
  ASSERT_EQ(t.drawn, 6);
  EXPECT_EQ(t.right, t.drawn);
}

}  // namespace
