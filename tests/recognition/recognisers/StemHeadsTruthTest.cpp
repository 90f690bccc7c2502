// The note heads the localiser page's steps leave on the stems of drawn
// pages (chords with seconds and ledger lines above and below, filled and
// hollow heads, beamed groups), scored against the heads the painter drew
// with each stem: found on the stem at the drawn step, or held where no
// head was drawn.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "support/RecognitionHarness.h"

namespace {

struct THeadsTally {
  int drawn = 0;
  int found = 0;
  // The heads held on the drawn stems, and those of them drawn nowhere
  // there.
  int held = 0;
  int extra = 0;
  // Drawn heads whose stem the stave holds.
  int onHeldStems = 0;
  // Heads held on stems that are no drawn stem (strokes of barlines,
  // accidentals, flags), which the note pass sorts out.
  int onOtherStems = 0;
  void Add(const THeadsTally& o) {
    drawn += o.drawn, found += o.found, held += o.held, extra += o.extra;
    onHeldStems += o.onHeldStems, onOtherStems += o.onOtherStems;
  }
};

bool IsDrawnStem(const RECT& held, const TTruthSymbol& drawn, int spacing) {
  return std::abs(held.left - drawn.box.left) <= 2 && 2 * std::abs(held.top - drawn.box.top) <= spacing &&
         2 * std::abs(held.bottom - 1 - drawn.box.bottom) <= spacing;
}

bool IsHeadOf(const CLocNote& head, const TTruthSymbol& drawn) {
  TFoundSymbol found;
  found.kind = ETruthKind::kNoteHead;
  found.stave = drawn.stave;
  found.step = head.step - 128;
  found.box = TInkBox{head.rect.left, head.rect.top, head.rect.right - 1, head.rect.bottom - 1};
  return CRecognitionHarness::Matches(found, drawn);
}

THeadsTally TallyPage(const CTruthPage& truth) {
  THeadsTally tally;
  const CRecognitionHarness harness(truth);
  EXPECT_TRUE(harness.StepsRan());
  if (harness.Staves().size() != truth.Staves().size()) {
    ADD_FAILURE() << "staves " << harness.Staves().size() << " of " << truth.Staves().size();
    return tally;
  }
  const std::vector<TTruthSymbol>& symbols = truth.Symbols();
  int allHeld = 0;
  for (const TFoundStave& stave : harness.Staves()) {
    for (const CLocStem& stem : stave.stemRecords) allHeld += stem.noteCount;
  }
  for (size_t i = 0; i < symbols.size(); ++i) {
    if (symbols[i].kind != ETruthKind::kStem) continue;
    const std::vector<const TTruthSymbol*> heads = HeadsOfStem(symbols, i);
    tally.drawn += static_cast<int>(heads.size());
    const size_t n = static_cast<size_t>(symbols[i].stave);
    const int spacing = truth.Staves()[n].spacing;
    for (const CLocStem& stem : harness.Staves()[n].stemRecords) {
      if (!IsDrawnStem(stem.stemRect, symbols[i], spacing)) continue;
      tally.onHeldStems += static_cast<int>(heads.size());
      tally.held += stem.noteCount;
      std::vector<bool> claimed(static_cast<size_t>(stem.noteCount), false);
      for (const TTruthSymbol* head : heads) {
        for (int k = 0; k < stem.noteCount; ++k) {
          if (claimed[static_cast<size_t>(k)] || !IsHeadOf(stem.notes[static_cast<size_t>(k)], *head)) continue;
          claimed[static_cast<size_t>(k)] = true;
          ++tally.found;
          break;
        }
      }
      break;
    }
  }
  tally.extra = tally.held - tally.found;
  tally.onOtherStems = allHeld - tally.held;
  return tally;
}

void Report(const std::string& name, const THeadsTally& t) {
  ::testing::Test::RecordProperty(name + "_found", std::to_string(t.found) + " of " + std::to_string(t.drawn));
  ::testing::Test::RecordProperty(name + "_extra", std::to_string(t.extra) + " of " + std::to_string(t.held));
  std::printf("%s: %d of %d drawn heads found on their stem at their step (%d drawn on stems the staves hold); "
              "%d of the %d heads held on drawn stems drawn nowhere there; %d heads on other stems\n",
              name.c_str(), t.found, t.drawn, t.onHeldStems, t.extra, t.held, t.onOtherStems);
}

THeadsTally TallyClean() {
  THeadsTally tally;
  for (unsigned seed : {3u, 4u}) {
    tally.Add(TallyPage(CTruthPage(300, seed, 6, 630, ETruthContent::kChords)));
    tally.Add(TallyPage(CTruthPage(300, seed, 6, 630, ETruthContent::kBeams)));
  }
  return tally;
}

// Without the flags found, the white between the stacked flags of a stem
// pointing down with three or four flags passes the hollow-head test, and
// the head net may call it filled (37 of 603 heads held were such). The
// flags, counted by the flag net, drop those heads.
TEST(StemHeadsTruth, TheHeadsOfDrawnStemsAreFoundAtTheirStepsAndFewOthers) {
  const THeadsTally tally = TallyClean();
  Report("clean", tally);
  ASSERT_GT(tally.drawn, 200);
  EXPECT_GE(tally.found * 100, tally.drawn * 95);
  ASSERT_GT(tally.held, 200);
  EXPECT_LE(tally.extra * 100, tally.held * 3);
}

TEST(StemHeadsTruth, DegradedPagesStillGiveMostHeads) {
  THeadsTally tally;
  const TTruthDegradation kinds[] = {{1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}, {1, 2000, -0.3, 0, 5},
                                     {0, 0, 0.25, 0, 6}, {1, 1000, 0.2, 0, 7}};
  unsigned seed = 10;
  for (const TTruthDegradation& degradation : kinds) {
    CTruthPage truth(300, seed, 6, 630, seed % 2 ? ETruthContent::kBeams : ETruthContent::kChords);
    ++seed;
    truth.Degrade(degradation);
    const THeadsTally one = TallyPage(truth);
    Report("degradation " + std::to_string(seed - 10), one);
    tally.Add(one);
  }
  Report("degraded", tally);
  ASSERT_GT(tally.drawn, 200);
  EXPECT_GE(tally.found * 100, tally.drawn * 88);
}

// With the application's setting 520 on, the flags of a stem are counted
// from the bands beside it; off, the page's flag net counts them.
struct TFlagTally {
  int flagged = 0;
  int counted = 0;
  int right = 0;
  // Counted stems whose flags' rectangle reaches the stem's free end.
  int reaching = 0;
};

TFlagTally TallyFlags(const CTruthPage& truth, bool geometric) {
  IPropertiesOwner settings;
  settings.CreatePropertySet(false);
  settings.DeclareBool(520, false, geometric);
  IPropertiesOwner* before = SetAppSettings(&settings);
  const CRecognitionHarness harness(truth);
  SetAppSettings(before);
  TFlagTally tally;
  for (const TTruthSymbol& symbol : truth.Symbols()) {
    if (symbol.kind != ETruthKind::kStem || symbol.code == 0) continue;
    const TFoundStave& stave = harness.Staves()[static_cast<size_t>(symbol.stave)];
    for (const CLocStem& stem : stave.stemRecords) {
      if (!IsDrawnStem(stem.stemRect, symbol, truth.Staves()[static_cast<size_t>(symbol.stave)].spacing)) continue;
      ++tally.flagged;
      if (stem.flagCount == 0) break;
      ++tally.counted;
      tally.right += stem.flagCount == symbol.code;
      tally.reaching += stem.direction == 0 ? stem.flagsRect.top == stem.stemRect.top
                                            : stem.flagsRect.bottom == stem.stemRect.bottom;
      break;
    }
  }
  std::printf("%s: %d of %d flagged stems counted flags, %d right, %d reaching the free end\n",
              geometric ? "geometric" : "net", tally.counted, tally.flagged, tally.right, tally.reaching);
  return tally;
}

TEST(StemHeadsTruth, TheGeometricFlagCountFollowsSetting520) {
  const CTruthPage truth(300, 5, 6, 630, ETruthContent::kChords);
  const TFlagTally geometric = TallyFlags(truth, true);
  const TFlagTally net = TallyFlags(truth, false);
  ASSERT_GT(geometric.flagged, 20);
  ASSERT_EQ(net.flagged, geometric.flagged);
  // Measured 38 of 58: the geometric count misses the flags of some stems.
  EXPECT_GE(geometric.counted * 100, geometric.flagged * 60);
  EXPECT_EQ(geometric.reaching, geometric.counted);
  EXPECT_GE(net.right * 100, net.flagged * 90);
  EXPECT_EQ(net.reaching, net.counted);
}

}  // namespace
