// Dynamics drawn below the staves among notes, each offered to the
// recogniser as a candidate box, and filed marks handed to the page score.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "notation/DynaSymbolChunk.h"
#include "score/model/TagCast.h"
#include "recognition/localise/LocPage.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/recognisers/DynamicsRecognizer.h"
#include "support/RecognitionHarness.h"
#include "support/TruthPage.h"

namespace {

// The manager that files the painter's dynamics kind.
CLocMgr* ManagerOfKind(CLocPage& page, int kind) {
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

std::vector<CDynamicSymbol*> DynamicsOf(CLocPage& page) {
  return {&page.dynamicPPPP, &page.dynamicPPP, &page.dynamicPP, &page.dynamicP,    &page.dynamicMP,
          &page.dynamicFP,   &page.dynamicMF,  &page.dynamicF,  &page.dynamicFF,   &page.dynamicFFF,
          &page.dynamicFFFF, &page.dynamicSF,  &page.dynamicSFZ};
}

// The dynamics letters in the page score the builder holds.
int StoredDynamics(CScoreCursor& builder) {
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
TDynamicsTally Recognise(const CTruthPage& truth) {
  TDynamicsTally tally;
  CRecognitionHarness harness(truth, [&](CPageRecognizer& recogniser, CLocPage& page) {
    for (CDynamicSymbol* symbol : DynamicsOf(page)) symbol->Clear();
    std::vector<uint16_t> buffer(static_cast<size_t>(truth.Width()) + 1);
    CDynamicsRecognizer dynamics(page.GetRleImage(), page.GetStaveTableHolder(), recogniser.GetStaveTable(),
                                 buffer.data(), &page);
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
    const int before = StoredDynamics(*recogniser.GetPageBuilder());
    for (CDynamicSymbol* symbol : DynamicsOf(page)) {
      if (DynamicsCodeOfPalette(symbol->GetPaletteId()) != 0) tally.filed += symbol->GetCount();
      symbol->EmitAll(recogniser.GetPageBuilder(), 0);
    }
    tally.stored = StoredDynamics(*recogniser.GetPageBuilder()) - before;
  });
  EXPECT_TRUE(harness.StepsRan());
  return tally;
}

TDynamicsTally DynamicsPages(bool worn) {
  TDynamicsTally tally;
  for (unsigned seed : {3U, 11U}) {
    CTruthPage page(300, seed, 6, 630, ETruthContent::kDynamics);
    if (worn) page.Degrade({1, 400, 0.3, 0.6, seed});
    tally.Add(Recognise(page));
  }
  std::printf("dynamics of the right kind%s: %d of %d\n", worn ? ", degraded" : "", tally.right, tally.drawn);
  return tally;
}

// The marks are the music font's dynamics glyphs, as engravers print them.
// The program's own painter sets dynamics in its text face instead, and the
// shape tests refuse two of its three letters in the round trip (p, mf, f
// at 300 dpi, line spacing 19; all three offered by the signs pass and
// fitted): its f is 18 wide, under the f test's one spacing, and the m of
// its mf is wider than half the mark, so the leading-m test, which looks
// only at the left half, finds two of its strokes (columns 3 and 14): the
// third is tallest at column 26, one past the last the test walks.
//
// The letter-p test of pp and mp measures its columns from where its
// profile begins; counted from the box's left edge, the bowl's inside fell
// on the stem and most of them were refused (156 of 221).
TEST(DynamicsTruth, MarksOfTheRightKindReachThePageScore) {
  const TDynamicsTally clean = DynamicsPages(false);
  EXPECT_GE(clean.Share(), 0.90);
  EXPECT_EQ(clean.stored, clean.filed);
}

TEST(DynamicsTruth, MarksOfDegradedPagesReachThePageScore) {
  const TDynamicsTally degraded = DynamicsPages(true);
  ASSERT_GT(degraded.drawn, 100);
  EXPECT_GE(degraded.Share(), 0.82);
  EXPECT_EQ(degraded.stored, degraded.filed);
}

// Marks filed on a drawn page reach its page score as dynamics letters; sf
// has no letter of its own and stays out.
TEST(DynamicsTruth, FiledMarksReachThePageScoreWithTheirCodes) {
  // A page without drawn dynamics: the marks stored are the three filed here.
  CTruthPage truth(300, 5, 2, 630, ETruthContent::kClefs);
  const TTruthStave& stave = truth.Staves()[0];
  const int below = stave.top + 6 * stave.spacing;
  CRecognitionHarness harness(truth, [&](CPageRecognizer& recogniser, CLocPage& page) {
    const int x = (stave.left + stave.right) / 2;
    page.dynamicMF.AddItem(0, RECT{x, below, x + 40, below + 30});
    page.dynamicFP.AddItem(0, RECT{x + 200, below, x + 240, below + 30});
    page.dynamicSF.AddItem(0, RECT{x + 400, below, x + 440, below + 30});
    for (CDynamicSymbol* d : {static_cast<CDynamicSymbol*>(&page.dynamicMF), static_cast<CDynamicSymbol*>(&page.dynamicFP),
                              static_cast<CDynamicSymbol*>(&page.dynamicSF)}) {
      d->EmitAll(recogniser.GetPageBuilder(), 0);
    }
  });
  std::vector<int> kinds;
  for (CMeasureChunk* chunk : harness.Stored()) {
    if (auto* dynamic = DynCast<CDynaSymbolChunk>(chunk)) kinds.push_back(dynamic->GetKind());
  }
  std::sort(kinds.begin(), kinds.end());
  EXPECT_EQ(kinds, (std::vector<int>{7, 15}));
}

}  // namespace
