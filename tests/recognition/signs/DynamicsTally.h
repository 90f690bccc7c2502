#pragma once
// Dynamics drawn below the staves among notes, each offered to the
// recogniser as a candidate box, tallied by page; shared by the recognition
// tests and the accuracy benchmark.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "notation/DynaSymbolChunk.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/signs/DynamicsRecognizer.h"
#include "recognition/symbols/LocPage.h"
#include "score/model/TagCast.h"
#include "support/RecognitionHarness.h"
#include "support/TruthPage.h"

// The manager that files the painter's dynamics kind.
inline CLocMgr* ManagerOfKind(CLocPage& page, int kind) {
  switch (kind) {
    case 4: return &page.dynamicPP;
    case 5: return &page.dynamicP;
    case 6: return &page.dynamicMP;
    case 7: return &page.dynamicMF;
    case 8: return &page.dynamicF;
    case 9: return &page.dynamicFF;
    case 11: return &page.dynamicSF;
    case 15: return &page.dynamicFP;
    default: return nullptr;
  }
}

struct TDynamicsTally {
  int drawn = 0;   // pp, p, mp, mf, f, ff, fp
  int right = 0;   // filed by the manager of their kind, on their stave
  int filed = 0;   // by any manager whose class the score has a letter for
  int stored = 0;  // dynamics letters the page score received
  double Share() const { return drawn ? static_cast<double>(right) / drawn : 0.0; }
  void Add(const TDynamicsTally& o) { drawn += o.drawn, right += o.right, filed += o.filed, stored += o.stored; }
};

inline std::vector<CDynamicSymbol*> DynamicsOf(CLocPage& page) {
  return {&page.dynamicPPPP, &page.dynamicPPP, &page.dynamicPP, &page.dynamicP,    &page.dynamicMP,
          &page.dynamicFP,   &page.dynamicMF,  &page.dynamicF,  &page.dynamicFF,   &page.dynamicFFF,
          &page.dynamicFFFF, &page.dynamicSF,  &page.dynamicSFZ};
}

// The dynamics letters in the page score the builder holds.
inline int StoredDynamics(CScoreCursor& builder) {
  int count = 0;
  for (CSystem* system : builder.GetPageSystems()) {
    for (; system; system = system->GetNextSystem()) {
      for (int32_t k = 0; k < system->GetMeasureCount(); ++k) {
        for (CMeasureChunk* chunk : system->GetMeasure(k)->GetChunks()) count += DynCast<CDynaSymbolChunk>(chunk) ? 1 : 0;
      }
      if (builder.NextIsPageSystem(system)) break;
    }
  }
  return count;
}

// Every drawn mark's box offered to the recogniser as the signs pass offers
// its candidates, on a page cleared of what the page's own run filed; the
// filed marks then go to the page score.
inline TDynamicsTally RecogniseDynamics(const CTruthPage& truth) {
  TDynamicsTally tally;
  CRecognitionHarness harness(truth, [&](TPageState& state, CLocPage& page) {
    for (CDynamicSymbol* symbol : DynamicsOf(page)) symbol->Clear();
    std::vector<uint16_t> buffer(static_cast<size_t>(truth.Width()) + 1);
    CDynamicsRecognizer dynamics(page.GetRleImage(), page.GetStaveTableHolder(),
                                 state.staveTable.get(), buffer.data(), &page);
    for (const TTruthSymbol& s : truth.Symbols()) {
      if (s.kind != ETruthKind::kDynamic) continue;
      RECT box{s.box.left, s.box.top, s.box.right, s.box.bottom};
      dynamics.Recognize(box, s.stave);
    }
    dynamics.Release();
    for (const TTruthSymbol& s : truth.Symbols()) {
      if (s.kind != ETruthKind::kDynamic || s.code == 11) continue;
      ++tally.drawn;
      CLocMgr* manager = ManagerOfKind(page, s.code);
      for (int i = 0; manager && i < manager->GetCount(); ++i) {
        const CLocMgr::TLocMgrData& item = *manager->GetItem(i);
        const TFoundSymbol found{ETruthKind::kDynamic, item.stave, {},
                                 TInkBox{item.rect.left, item.rect.top, item.rect.right, item.rect.bottom}};
        if (CRecognitionHarness::Matches(found, s)) {
          ++tally.right;
          break;
        }
      }
    }
    // What the page's own run stored stays out of the count.
    const int before = StoredDynamics(*state.builder);
    for (CDynamicSymbol* symbol : DynamicsOf(page)) {
      if (DynamicsCodeOfPalette(symbol->GetPaletteId()) != 0) tally.filed += symbol->GetCount();
      symbol->EmitAll(state.builder, 0);
    }
    tally.stored = StoredDynamics(*state.builder) - before;
  });
  EXPECT_TRUE(harness.StepsRan());
  return tally;
}

// The pages of seeds 3 and 11, or of seed 3 alone.
inline TDynamicsTally DynamicsPages(bool worn, bool bothPages = true) {
  TDynamicsTally tally;
  for (unsigned seed : {3U, 11U}) {
    if (seed != 3U && !bothPages) break;
    CTruthPage page(300, seed, 6, 630, ETruthContent::kDynamics);
    if (worn) page.Degrade({1, 400, 0.3, 0.6, seed});
    tally.Add(RecogniseDynamics(page));
  }
  std::printf("dynamics of the right kind%s: %d of %d\n", worn ? ", degraded" : "", tally.right, tally.drawn);
  return tally;
}

