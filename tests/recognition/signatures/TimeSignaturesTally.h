#pragma once
// The time signatures, multi-measure rests and octave lines of drawn pages,
// recognised through every step built so far, as the page score and the
// localiser page receive them. Shared by the recognition tests and the
// accuracy benchmark.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "notation/TimeSignatureChunk.h"
#include "recognition/symbols/LocPage.h"
#include "score/model/System.h"
#include "support/RecognitionHarness.h"

namespace time_signatures_truth {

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

inline bool TimeBoxesMeet(const RECT& a, const TInkBox& b) {
  return a.left <= b.right && a.right > b.left && a.top <= b.bottom && a.bottom > b.top;
}

// Each stave of a truth page is a system of its own: the system's time
// signature and measure count against the drawn ones.
inline TTimeTally TallyTimePage(const CTruthPage& truth) {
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

inline void ReportTimeTally(const std::string& what, const TTimeTally& t) {
  ::testing::Test::RecordProperty(what + "_time_signatures",
                                  std::to_string(t.signatures.right) + "/" + std::to_string(t.signatures.drawn));
  ::testing::Test::RecordProperty(what + "_multi_rests",
                                  std::to_string(t.rests.right) + "/" + std::to_string(t.rests.drawn));
  std::printf("%s: time signatures %d of %d, multi-measure rests %d of %d, stems on signatures %d\n", what.c_str(),
              t.signatures.right, t.signatures.drawn, t.rests.right, t.rests.drawn, t.stems);
}

inline void ExpectTimeShare(const TSignTally& t, int percent, const char* what) {
  EXPECT_GE(t.right * 100, t.drawn * percent) << what << ": " << t.right << " of " << t.drawn;
}

// The octave lines the localiser page holds after its steps.
inline std::vector<TOctaveLine> FoundOctaveLines(const CTruthPage& truth) {
  std::vector<TOctaveLine> found;
  const CRecognitionHarness harness(truth, [&found](TPageState&, CLocPage& page) {
    found = page.octaveLines.GetLines();
  }, "octave lines");
  EXPECT_TRUE(harness.StepsRan());
  return found;
}

// The octave lines found against the drawn ones: the same stave (and side,
// when asked), both ends within two spacings. The side is told from the end
// hook's ink reaching further than two thirds of a space past the dashes;
// the painter's hook of half a space never does, so the side is asked only
// of lines whose hook is set as engravers do.
inline TSignTally TallyOctaveLines(const CTruthPage& truth, const std::vector<TOctaveLine>& found, bool withSide) {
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

// Both tallies of the pages, from one run of each.
struct TOctaveTally {
  TSignTally any, withSide;
  void Add(const CTruthPage& truth) {
    const std::vector<TOctaveLine> found = FoundOctaveLines(truth);
    any.Add(TallyOctaveLines(truth, found, false));
    withSide.Add(TallyOctaveLines(truth, found, true));
  }
  void Report(const char* what) const {
    std::printf("octave lines, %s: %d of %d, with their side %d of %d\n", what, any.right, any.drawn, withSide.right,
                withSide.drawn);
  }
};

}  // namespace time_signatures_truth
