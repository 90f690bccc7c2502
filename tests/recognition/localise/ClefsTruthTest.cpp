// The clefs of drawn pages as the page score receives them: every stave's
// start clef is looked for as the start clef of its measure in the first bar
// column of its system, and counts when it has the drawn kind.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "notation/ClefChunk.h"
#include "score/model/TagCast.h"
#include "support/RecognitionHarness.h"

namespace {

struct TKindTally {
  int drawn = 0;
  int right = 0;
};

struct TClefTally {
  std::map<int, TKindTally> kinds;  // by the score's clef kind
  int changesDrawn = 0;
  int changesStored = 0;
  void Add(const TClefTally& o) {
    for (const auto& [kind, t] : o.kinds) kinds[kind].drawn += t.drawn, kinds[kind].right += t.right;
    changesDrawn += o.changesDrawn, changesStored += o.changesStored;
  }
  TKindTally Of(std::initializer_list<int> wanted) const {
    TKindTally sum;
    for (int kind : wanted) {
      if (auto it = kinds.find(kind); it != kinds.end()) sum.drawn += it->second.drawn, sum.right += it->second.right;
    }
    return sum;
  }
};

TClefTally TallyClefs(const CTruthPage& truth) {
  TClefTally tally;
  const CRecognitionHarness harness(truth);
  EXPECT_TRUE(harness.StepsRan());
  // The staves in page order, as the page systems hold them.
  std::vector<const CMeasure*> starts;
  for (CSystem* system : harness.Builder().GetPageSystems()) {
    for (int32_t k = 0; k < system->GetMeasureCount(); ++k) starts.push_back(system->GetMeasure(k));
  }
  for (const TTruthSymbol& symbol : truth.Symbols()) {
    if (symbol.kind != ETruthKind::kClef) continue;
    if (symbol.second != 0) {
      ++tally.changesDrawn;
      continue;
    }
    TKindTally& kind = tally.kinds[symbol.code];
    ++kind.drawn;
    const auto s = static_cast<size_t>(symbol.stave);
    const CClefChunk* clef = s < starts.size() ? starts[s]->GetStartClef() : nullptr;
    if (clef && clef->GetKind() == symbol.code) ++kind.right;
  }
  for (CMeasureChunk* chunk : harness.Stored()) {
    auto* clef = DynCast<CClefChunk>(chunk);
    if (clef && clef->GetMeasure() && clef->GetMeasure()->GetStartClef() != clef) ++tally.changesStored;
  }
  return tally;
}

void ReportClefs(const std::string& what, const TClefTally& t) {
  std::printf("[clefs] %s:", what.c_str());
  for (const auto& [kind, k] : t.kinds) std::printf(" kind %d %d of %d;", kind, k.right, k.drawn);
  std::printf(" %d changes stored of %d drawn\n", t.changesStored, t.changesDrawn);
}

const TClefTally& CleanClefPages() {
  static const TClefTally tally = [] {
    TClefTally sum;
    for (unsigned seed = 1; seed <= 5; ++seed) sum.Add(TallyClefs(CTruthPage(300, seed, 6, 630, ETruthContent::kClefs)));
    ReportClefs("clean", sum);
    return sum;
  }();
  return tally;
}

const TClefTally& DegradedClefPages() {
  static const TClefTally tally = [] {
    const TTruthDegradation kinds[] = {{1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}, {1, 2000, -0.3, 0, 5},
                                       {-1, 0, 0, 0, 6}};
    TClefTally sum;
    unsigned seed = 40;
    for (const TTruthDegradation& degradation : kinds) {
      CTruthPage truth(300, seed++, 6, 630, ETruthContent::kClefs);
      truth.Degrade(degradation);
      sum.Add(TallyClefs(truth));
    }
    ReportClefs("degraded", sum);
    return sum;
  }();
  return tally;
}

// Measured on five clean pages with the start-clef step on the page's path:
// treble 6 of 6, bass 6 of 6. The step waits off the path: with it on (and
// only the start clefs found, all right), the beamed groups' pages give 128
// groups of 136 one beam over exactly their stems, 134 without it, below
// that test's 95 %; the chords, keys and localiser-page counts hold.
TEST(ClefsTruth, DISABLED_TrebleAndBassStartClefsOfDrawnPagesReachThePageScore) {
  const TKindTally t = CleanClefPages().Of({1, 2});
  ASSERT_GE(t.drawn, 10);
  EXPECT_GE(t.right * 100, t.drawn * 98) << t.right << " of " << t.drawn;
}

// Measured on five degraded pages: treble 5 of 5, bass 8 of 8 (step on the
// page's path, as above).
TEST(ClefsTruth, DISABLED_TrebleAndBassStartClefsOfDegradedPagesReachThePageScore) {
  const TKindTally t = DegradedClefPages().Of({1, 2});
  ASSERT_GE(t.drawn, 10);
  EXPECT_GE(t.right * 100, t.drawn * 90) << t.right << " of " << t.drawn;
}

// Staves of notes, rests and barlines with a treble clef at their start:
// every start clef is found and no clef change is stored, not even for the
// start clef after a barline that opens the line.
TEST(ClefsTruth, DISABLED_APageOfMusicWithoutChangesGetsNoClefChange) {
  const TClefTally tally = TallyClefs(CTruthPage(300, 2, 6, 630, ETruthContent::kMusic));
  ReportClefs("music", tally);
  ASSERT_EQ(tally.Of({1}).drawn, 6);
  EXPECT_EQ(tally.Of({1}).right, 6);
  EXPECT_EQ(tally.changesStored, 0);
}

// Measured on five clean pages (step on the path): alto 0 of 4, tenor 0 of
// 8, percussion 0 of 6; degraded: alto 3 of 8, tenor 0 of 6, percussion 0
// of 3. In the column profile of the stave's middle half the painter's C
// clef falls into four ranges (thick bar, thin bar, the arms' tips, the
// bulbs) and the finder joins at most three, so the whole clef is never a
// candidate; the best (bars and tips) scores about 0.53, while the F scorer
// gives the same clef about 0.81. The painter's percussion bars are 13
// pixels thick and 5 apart, nearer than the pair test's least distance
// (0.4 of a spacing), so they read as one bar.
TEST(ClefsTruth, DISABLED_CAndPercussionStartClefsOfDrawnPagesReachThePageScore) {
  const TKindTally t = CleanClefPages().Of({3, 4, 5, 10});
  ASSERT_GE(t.drawn, 10);
  EXPECT_GE(t.right * 100, t.drawn * 98) << t.right << " of " << t.drawn;
}

}  // namespace
