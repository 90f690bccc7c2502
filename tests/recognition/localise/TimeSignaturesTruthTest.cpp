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
  int stems = 0;  // stems left on the time signatures recognised
  void Add(const TTimeTally& other) {
    signatures.Add(other.signatures), rests.Add(other.rests);
    stems += other.stems;
  }
};

bool TimeBoxesMeet(const RECT& a, const TInkBox& b) {
  return a.left <= b.right && a.right > b.left && a.top <= b.bottom && a.bottom > b.top;
}

// Each stave of a truth page is a system of its own: the system's time
// signature and measure count against the drawn ones.
TTimeTally TallyTimePage(const CTruthPage& truth) {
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
      const bool right = signature && system->OwnsTimeSignature() && signature->GetNumerator() == symbol.code &&
                         signature->GetStoredDenominator() == symbol.second;
      tally.signatures.right += right;
      if (right && stave < harness.Staves().size()) {
        for (const RECT& stem : harness.Staves()[stave].stems) tally.stems += TimeBoxesMeet(stem, symbol.box);
      }
    }
    if (symbol.kind == ETruthKind::kMultiRest) {
      ++tally.rests.drawn;
      // The count belongs to the system object of the rest's measures, one
      // of those the page system chains.
      bool right = false;
      for (const CSystem* part = system; part && !right; part = part->GetNextSystem()) {
        right = part->GetMultiRestCount() == symbol.code;
        if (harness.Builder().NextIsPageSystem(part)) break;
      }
      tally.rests.right += right;
    }
  }
  return tally;
}

void ReportTimeTally(const std::string& what, const TTimeTally& t) {
  ::testing::Test::RecordProperty(what + "_time_signatures",
                                  std::to_string(t.signatures.right) + "/" + std::to_string(t.signatures.drawn));
  ::testing::Test::RecordProperty(what + "_multi_rests",
                                  std::to_string(t.rests.right) + "/" + std::to_string(t.rests.drawn));
  std::printf("%s: time signatures %d of %d, multi-measure rests %d of %d, stems on signatures %d\n", what.c_str(),
              t.signatures.right, t.signatures.drawn, t.rests.right, t.rests.drawn, t.stems);
}

void ExpectTimeShare(const TSignTally& t, int percent, const char* what) {
  EXPECT_GE(t.right * 100, t.drawn * percent) << what << ": " << t.right << " of " << t.drawn;
}

const TTimeTally& CleanTimePages() {
  static const TTimeTally tally = [] {
    TTimeTally sum;
    for (unsigned seed : {41u, 42u, 43u, 44u}) {
      sum.Add(TallyTimePage(CTruthPage(300, seed, 6, 630, ETruthContent::kTimeSignatures)));
    }
    ReportTimeTally("clean", sum);
    return sum;
  }();
  return tally;
}

const TTimeTally& DegradedTimePages() {
  static const TTimeTally tally = [] {
    const TTruthDegradation kinds[] = {{1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}, {1, 2000, -0.3, 0, 5}};
    TTimeTally sum;
    unsigned seed = 50;
    for (const TTruthDegradation& degradation : kinds) {
      CTruthPage truth(300, seed++, 6, 630, ETruthContent::kTimeSignatures);
      truth.Degrade(degradation);
      sum.Add(TallyTimePage(truth));
    }
    ReportTimeTally("degraded", sum);
    return sum;
  }();
  return tally;
}

// The whole way: drawn signatures and rests reach the page score, and no
// stem stays on a signature that was recognised.
TEST(TimeSignaturesTruth, SignaturesAndRestCountsOfDrawnPagesReachThePageScore) {
  const TTimeTally& tally = CleanTimePages();
  ASSERT_GE(tally.signatures.drawn, 20);
  ASSERT_GE(tally.rests.drawn, 20);
  EXPECT_GE(3 * tally.signatures.right, 2 * tally.signatures.drawn);
  EXPECT_GE(5 * tally.rests.right, tally.rests.drawn);
  EXPECT_EQ(tally.stems, 0);
  EXPECT_EQ(DegradedTimePages().stems, 0);
}

// Measured: clean 24 of 24, degraded 24 of 24.
TEST(TimeSignaturesTruth, NinetyFivePercentOfSignaturesAreRightEightPointsLessDegraded) {
  ExpectTimeShare(CleanTimePages().signatures, 95, "time signatures");
  ExpectTimeShare(DegradedTimePages().signatures, 87, "time signatures, degraded");
}

// Measured: clean 22 of 24, degraded 21 of 24.
TEST(TimeSignaturesTruth, NinetyPercentOfMultiRestCountsAreRight) {
  ExpectTimeShare(CleanTimePages().rests, 90, "multi-measure rests");
  ExpectTimeShare(DegradedTimePages().rests, 82, "multi-measure rests, degraded");
}

// The octave lines the localiser page holds against the drawn ones: the
// same stave (and side, when asked), both ends within two spacings. The
// side is told from the end hook's ink reaching further than two thirds of
// a space past the dashes; the painter's hook of half a space never does,
// so the side is asked only of lines whose hook is set as engravers do.
TSignTally TallyOctaveLines(const CTruthPage& truth, bool withSide) {
  std::vector<TOctaveLine> found;
  const CRecognitionHarness harness(truth, [&found](CPageRecognizer&, CLocPage& page) {
    found = page.octaveLines.GetLines();
  });
  EXPECT_TRUE(harness.StepsRan());
  TSignTally tally;
  std::vector<bool> taken(found.size(), false);
  for (const TTruthSymbol& drawn : truth.Symbols()) {
    if (drawn.kind != ETruthKind::kOctaveLine || (withSide && drawn.second == 0)) continue;
    ++tally.drawn;
    const int S = truth.Staves()[static_cast<size_t>(drawn.stave)].spacing;
    for (size_t k = 0; k < found.size(); ++k) {
      const TOctaveLine& line = found[k];
      if (taken[k] || line.stave != drawn.stave || (withSide && line.side != drawn.code)) continue;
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

struct TOctaveTally {
  TSignTally clean, degraded;
};

TOctaveTally TallyOctavePages(bool withSide) {
  TOctaveTally tally;
  for (unsigned seed : {61u, 62u, 63u}) {
    tally.clean.Add(TallyOctaveLines(CTruthPage(300, seed, 6, 630, ETruthContent::kOctaveLines), withSide));
  }
  const TTruthDegradation kinds[] = {{1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}};
  unsigned seed = 70;
  for (const TTruthDegradation& degradation : kinds) {
    CTruthPage truth(300, seed++, 6, 630, ETruthContent::kOctaveLines);
    truth.Degrade(degradation);
    tally.degraded.Add(TallyOctaveLines(truth, withSide));
  }
  std::printf("octave lines%s: clean %d of %d, degraded %d of %d\n", withSide ? " with their side" : "",
              tally.clean.right, tally.clean.drawn, tally.degraded.right, tally.degraded.drawn);
  return tally;
}

// Measured: clean 34 of 34, degraded 34 of 34.
TEST(TimeSignaturesTruth, OctaveLinesAreFoundOnTheirStaveWithTheirExtent) {
  const TOctaveTally tally = TallyOctavePages(false);
  ASSERT_GE(tally.clean.drawn, 12);
  ExpectTimeShare(tally.clean, 90, "octave lines");
  ExpectTimeShare(tally.degraded, 82, "octave lines, degraded");
}

// Measured, engravers' hooks: clean 27 of 27, degraded 23 of 23.
TEST(TimeSignaturesTruth, OctaveLinesAreFoundWithTheirStaveSideAndExtent) {
  const TOctaveTally tally = TallyOctavePages(true);
  ASSERT_GE(tally.clean.drawn, 12);
  ExpectTimeShare(tally.clean, 90, "octave lines");
  ExpectTimeShare(tally.degraded, 82, "octave lines, degraded");
}

}  // namespace
