#pragma once
// The start clefs of drawn pages, tallied by kind: as the page score
// receives them, and as the start-clef search finds them on each stave. The
// recognition tests and the accuracy benchmark share them.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ClefReading.h"
#include "notation/ClefChunk.h"
#include "recognition/clefs/ClefSearch.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocPage.h"
#include "score/model/TagCast.h"
#include "support/RecognitionHarness.h"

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

// inspect, when given, sees the localiser page as the harness does.
inline TClefTally TallyClefs(const CTruthPage& truth, std::function<void(TPageState&, CLocPage&)> inspect = {}) {
  TClefTally tally;
  const CRecognitionHarness harness(truth, std::move(inspect));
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

inline void ReportClefs(const std::string& what, const TClefTally& t) {
  std::printf("[clefs] %s:", what.c_str());
  for (const auto& [kind, k] : t.kinds) std::printf(" kind %d %d of %d;", kind, k.right, k.drawn);
  std::printf(" %d changes stored of %d drawn\n", t.changesStored, t.changesDrawn);
}

// The start clef the search finds on each stave of a drawn page, before
// any later page step: right when it has the drawn kind and its rectangle
// overlaps the drawn clef.
inline std::function<void(TPageState&, CLocPage&)> StartClefSearch(const CTruthPage& truth, TClefTally& tally) {
  std::vector<const TTruthSymbol*> drawn(truth.Staves().size(), nullptr);
  for (const TTruthSymbol& symbol : truth.Symbols()) {
    if (symbol.kind == ETruthKind::kClef && symbol.second == 0) drawn[static_cast<size_t>(symbol.stave)] = &symbol;
  }
  for (const TTruthSymbol* symbol : drawn) {
    if (symbol) ++tally.kinds[symbol->code].drawn;
  }
  return [&truth, &tally, drawn](TPageState& state, CLocPage&) {
    const TStaveTable& table = *state.staveTable;
    const TPageBitmap& page = state.bitmap;
    TClefBuffers buffers(page.width, page.height);
    CClefReader reader = ClefReaderOf(state);
    for (int n = 0; n < table.count; ++n) {
      const TStaveRecord& stave = table.staves[n];
      // The drawn stave whose top line lies nearest this one's.
      const TTruthSymbol* clef = nullptr;
      for (size_t k = 0; k < drawn.size(); ++k) {
        const TTruthStave& s = truth.Staves()[k];
        if (drawn[k] && std::abs(s.top - stave.samples[0].y[0]) <= s.spacing / 2) clef = drawn[k];
      }
      TRleRect out{};
      const int code = reader.LocateStartClef(out, buffers, stave, n);
      if (!clef || code != clef->code) continue;
      const bool overlaps = out.left <= clef->box.right && out.right >= clef->box.left &&
                            out.top <= clef->box.bottom && out.bottom >= clef->box.top;
      if (overlaps) ++tally.kinds[clef->code].right;
    }
  };
}

inline TClefTally TallyStartClefSearch(const CTruthPage& truth) {
  TClefTally tally;
  const CRecognitionHarness harness(truth, StartClefSearch(truth, tally), "start clefs");
  EXPECT_TRUE(harness.StepsRan());
  return tally;
}

inline const TTruthDegradation kClefDegradations[] = {
    {1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}, {1, 2000, -0.3, 0, 5}, {-1, 0, 0, 0, 6}};

// The start clefs the search finds on pages of one content, seeds from
// firstSeed on, each degraded page with the next of the degradations.
inline TClefTally SearchPages(const std::string& what, ETruthContent content, unsigned firstSeed, unsigned pages,
                       bool degraded) {
  TClefTally sum;
  for (unsigned k = 0; k < pages; ++k) {
    CTruthPage truth(300, firstSeed + k, 6, 630, content);
    if (degraded) truth.Degrade(kClefDegradations[k]);
    sum.Add(TallyStartClefSearch(truth));
  }
  ReportClefs(what + (degraded ? ", degraded" : ", clean"), sum);
  return sum;
}

