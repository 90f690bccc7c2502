// The time signatures and multi-measure rests of drawn pages, recognised
// through every step built so far, as the page score receives them.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "notation/TimeSignatureChunk.h"
#include "score/model/System.h"
#include "support/RecognitionHarness.h"

namespace {

struct TSignTally {
  int drawn = 0;
  int right = 0;
  void Add(const TSignTally& other) { drawn += other.drawn, right += other.right; }
};

struct TTimeTally {
  TSignTally signatures;
  TSignTally rests;
  int stems = 0;  // stems left on the drawn time signatures
  void Add(const TTimeTally& other) {
    signatures.Add(other.signatures), rests.Add(other.rests);
    stems += other.stems;
  }
};

bool BoxesMeet(const RECT& a, const TInkBox& b) {
  return a.left <= b.right && a.right > b.left && a.top <= b.bottom && a.bottom > b.top;
}

// Each stave of a truth page is a system of its own: the system's time
// signature and measure count against the drawn ones.
TTimeTally TallyPage(const CTruthPage& truth) {
  TTimeTally tally;
  const CRecognitionHarness harness(truth);
  EXPECT_TRUE(harness.StepsRan());
  const std::vector<CSystem*>& systems = harness.Builder().GetPageSystems();
  EXPECT_EQ(systems.size(), truth.Staves().size());
  for (const TTruthSymbol& symbol : truth.Symbols()) {
    const auto stave = static_cast<size_t>(symbol.stave);
    const CSystem* system = stave < systems.size() ? systems[stave] : nullptr;
    if (symbol.kind == ETruthKind::kTimeSignature) {
      ++tally.signatures.drawn;
      const CTimeSignatureChunk* signature = system ? system->GetTimeSignature() : nullptr;
      tally.signatures.right += signature && system->OwnsTimeSignature() &&
                                signature->GetNumerator() == symbol.code &&
                                signature->GetStoredDenominator() == symbol.second;
      if (stave < harness.Staves().size()) {
        for (const RECT& stem : harness.Staves()[stave].stems) tally.stems += BoxesMeet(stem, symbol.box);
      }
    }
    if (symbol.kind == ETruthKind::kMultiRest) {
      ++tally.rests.drawn;
      tally.rests.right += system && system->GetMultiRestCount() == symbol.code;
    }
  }
  return tally;
}

void Report(const std::string& what, const TTimeTally& t) {
  ::testing::Test::RecordProperty(what + "_time_signatures",
                                  std::to_string(t.signatures.right) + "/" + std::to_string(t.signatures.drawn));
  ::testing::Test::RecordProperty(what + "_multi_rests",
                                  std::to_string(t.rests.right) + "/" + std::to_string(t.rests.drawn));
  std::printf("%s: time signatures %d of %d, multi-measure rests %d of %d, stems on signatures %d\n", what.c_str(),
              t.signatures.right, t.signatures.drawn, t.rests.right, t.rests.drawn, t.stems);
}

void ExpectShare(const TSignTally& t, int percent, const char* what) {
  EXPECT_GE(t.right * 100, t.drawn * percent) << what << ": " << t.right << " of " << t.drawn;
}

const TTimeTally& CleanPages() {
  static const TTimeTally tally = [] {
    TTimeTally sum;
    for (unsigned seed : {41u, 42u, 43u, 44u}) {
      sum.Add(TallyPage(CTruthPage(300, seed, 6, 630, ETruthContent::kTimeSignatures)));
    }
    Report("clean", sum);
    return sum;
  }();
  return tally;
}

TEST(TimeSignaturesTruth, TheSignaturesOfCleanPagesReachThePageScore) {
  const TTimeTally& tally = CleanPages();
  ASSERT_GE(tally.signatures.drawn, 20);
  ExpectShare(tally.signatures, 95, "time signatures");
  EXPECT_EQ(tally.stems, 0);
}

TEST(TimeSignaturesTruth, DegradedPagesLoseAtMostEightPoints) {
  const TTruthDegradation kinds[] = {{1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}, {1, 2000, -0.3, 0, 5}};
  TTimeTally tally;
  unsigned seed = 50;
  for (const TTruthDegradation& degradation : kinds) {
    CTruthPage truth(300, seed++, 6, 630, ETruthContent::kTimeSignatures);
    truth.Degrade(degradation);
    tally.Add(TallyPage(truth));
  }
  Report("degraded", tally);
  ExpectShare(tally.signatures, 87, "time signatures");
}

TEST(TimeSignaturesTruth, TheCountsOfMultiMeasureRestsReachThePageScore) {
  const TTimeTally& clean = CleanPages();
  ASSERT_GE(clean.rests.drawn, 20);
  ExpectShare(clean.rests, 90, "multi-measure rests");
}

// The octave lines the localiser page holds against the drawn ones: the
// same stave and side, both ends within two spacings.
TSignTally TallyOctaveLines(const CTruthPage& truth) {
  std::vector<TOctaveLine> found;
  const CRecognitionHarness harness(truth, [&found](CPageRecognizer&, CLocPage& page) {
    found = page.octaveLines.GetLines();
  });
  EXPECT_TRUE(harness.StepsRan());
  TSignTally tally;
  std::vector<bool> taken(found.size(), false);
  for (const TTruthSymbol& drawn : truth.Symbols()) {
    if (drawn.kind != ETruthKind::kOctaveLine) continue;
    ++tally.drawn;
    const int S = truth.Staves()[static_cast<size_t>(drawn.stave)].spacing;
    for (size_t k = 0; k < found.size(); ++k) {
      const TOctaveLine& line = found[k];
      if (taken[k] || line.stave != drawn.stave || line.side != drawn.code) continue;
      if (std::abs(line.box.left - drawn.box.left) > 2 * S || std::abs(line.box.right + S - drawn.box.right) > 2 * S) {
        continue;
      }
      taken[k] = true;
      ++tally.right;
      break;
    }
  }
  return tally;
}

TEST(TimeSignaturesTruth, OctaveLinesAreFoundWithTheirStaveSideAndExtent) {
  TSignTally clean, degraded;
  for (unsigned seed : {61u, 62u, 63u}) clean.Add(TallyOctaveLines(CTruthPage(300, seed, 6, 630, ETruthContent::kOctaveLines)));
  const TTruthDegradation kinds[] = {{1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}};
  unsigned seed = 70;
  for (const TTruthDegradation& degradation : kinds) {
    CTruthPage truth(300, seed++, 6, 630, ETruthContent::kOctaveLines);
    truth.Degrade(degradation);
    degraded.Add(TallyOctaveLines(truth));
  }
  std::printf("octave lines: clean %d of %d, degraded %d of %d\n", clean.right, clean.drawn, degraded.right,
              degraded.drawn);
  ASSERT_GE(clean.drawn, 12);
  ExpectShare(clean, 90, "octave lines");
  ExpectShare(degraded, 82, "octave lines, degraded");
}

}  // namespace
