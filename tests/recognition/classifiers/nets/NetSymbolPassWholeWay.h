#pragma once
// The net pass on a whole drawn page, recognised once as it is and once
// without the music-symbol net: what the first holds beyond the second is
// what the net pass placed. The test and the accuracy benchmark instantiate
// the suite, each on its own pages.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/hooks/ProgramHook.h"
#include "recognition/classifiers/nets/CompiledNetTables.h"
#include "support/RecognitionHarness.h"
#include "support/TruthPage.h"

namespace netpass {

// Every table as linked, but the music-symbol net's missing: that net stays
// unloaded and the net pass places nothing.
inline const TCompiledNetTable* WithoutMusicSymbolNet(std::string_view name) {
  return name == "musicalSymbolsNet" ? nullptr : FindCompiledNetTable(name);
}

// A rest, pedal mark or note accidental the localiser page holds.
struct TPlacedSymbol {
  ETruthKind kind;
  int stave;
  TInkBox box;
  bool operator==(const TPlacedSymbol& o) const {
    return kind == o.kind && stave == o.stave && box.left == o.box.left && box.top == o.box.top &&
           box.right == o.box.right && box.bottom == o.box.bottom;
  }
};

inline std::vector<TPlacedSymbol> PlacedSymbols(const CRecognitionHarness& harness) {
  std::vector<TPlacedSymbol> placed;
  for (const TFoundSymbol& f : harness.Found()) {
    if (f.kind == ETruthKind::kRest || f.kind == ETruthKind::kPedalMark) placed.push_back({f.kind, f.stave, f.box});
  }
  for (const TFoundStave& stave : harness.Staves()) {
    for (const CLocStem& stem : stave.stemRecords) {
      for (int n = 0; n < stem.noteCount && n < static_cast<int>(stem.notes.size()); ++n) {
        const CLocNote& head = stem.notes[static_cast<size_t>(n)];
        if (head.accidentalKind == -1) continue;
        const RECT& r = head.accidentalRect;
        placed.push_back({ETruthKind::kAccidental, stave.number, TInkBox{r.left, r.top, r.right - 1, r.bottom - 1}});
      }
    }
  }
  return placed;
}

// A drawn symbol of the kind and stave that shares half the smaller box.
inline bool DrawnThere(const CTruthPage& truth, const TPlacedSymbol& p) {
  return std::any_of(truth.Symbols().begin(), truth.Symbols().end(), [&p](const TTruthSymbol& s) {
    if (s.kind != p.kind || s.stave != p.stave) return false;
    const int64_t w = std::min(s.box.right, p.box.right) - std::max(s.box.left, p.box.left) + 1;
    const int64_t h = std::min(s.box.bottom, p.box.bottom) - std::max(s.box.top, p.box.top) + 1;
    if (w <= 0 || h <= 0) return false;
    const int64_t smaller = std::min(int64_t{s.box.Width()} * s.box.Height(), int64_t{p.box.Width()} * p.box.Height());
    return 2 * w * h >= smaller;
  });
}

struct TWholeWayCase {
  const char* name;
  TTruthDegradation degradation;
  int placed;  // at least, as measured
};

class NetSymbolPassWholeWay : public ::testing::TestWithParam<TWholeWayCase> {};

// A drawn page recognised as the program does, once as it is and once
// without the music-symbol net: what the first holds beyond the second is
// what the net pass placed from the leftovers of the other passes.
TEST_P(NetSymbolPassWholeWay, PlacesLeftoversOfADrawnPage) {
  CTruthPage truth(300, 5, 6, 630, ETruthContent::kMusic);
  truth.Degrade(GetParam().degradation);
  std::vector<TPlacedSymbol> without;
  {
    const CHookInstaller<NetTableLookupFn> hidden(NetTableLookupHook(), WithoutMusicSymbolNet);
    const CRecognitionHarness harness(truth);
    ASSERT_TRUE(harness.StepsRan());
    without = PlacedSymbols(harness);
  }
  const CRecognitionHarness harness(truth);
  int placed = 0, right = 0;
  for (const TPlacedSymbol& p : PlacedSymbols(harness)) {
    if (std::find(without.begin(), without.end(), p) != without.end()) continue;
    ++placed;
    right += DrawnThere(truth, p);
    std::printf("%s: placed %s at %d,%d %dx%d on stave %d: %s\n", GetParam().name,
                p.kind == ETruthKind::kRest ? "rest" : p.kind == ETruthKind::kAccidental ? "accidental" : "pedal mark",
                p.box.left, p.box.top, p.box.Width(), p.box.Height(), p.stave,
                DrawnThere(truth, p) ? "right" : "wrong");
  }
  std::printf("%s: the net pass placed %d, %d right\n", GetParam().name, placed, right);
  EXPECT_GE(placed, GetParam().placed);
  EXPECT_GE(right, 0.8 * placed);
}

}  // namespace netpass
