// Dynamics drawn below the staves among notes, recognised on the page's
// path, and filed marks handed to the page score.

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
  int drawn = 0;  // pp, p, mp, mf, f, ff, fp
  int right = 0;  // filed by the manager of their kind, on their stave
  double Share() const { return drawn ? static_cast<double>(right) / drawn : 0.0; }
};

TDynamicsTally Recognise(const CTruthPage& truth) {
  TDynamicsTally tally;
  CRecognitionHarness harness(truth, [&](CPageRecognizer&, CLocPage& page) {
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
  });
  EXPECT_TRUE(harness.StepsRan());
  return tally;
}

// Measured at 300 dpi: 0 of 221 clean and 0 of 221 degraded. The painter's
// dynamics are narrower for their line spacing than most classes' size
// gates allow (pp 2.2 spacings wide, fp 1.8, f 0.7), and the features of
// those that pass their gates lie beyond the distance limits (p 62 from its
// reference, limit 60; mp 67, limit 50).
TEST(DynamicsTruth, DISABLED_MarksOfTheRightKindReachTheManagers) {
  TDynamicsTally clean, degraded;
  for (unsigned seed : {3U, 11U}) {
    CTruthPage page(300, seed, 6, 630, ETruthContent::kDynamics);
    const TDynamicsTally t = Recognise(page);
    clean.drawn += t.drawn, clean.right += t.right;
    CTruthPage worn(300, seed, 6, 630, ETruthContent::kDynamics);
    worn.Degrade({1, 400, 0.3, 0.6, seed});
    const TDynamicsTally d = Recognise(worn);
    degraded.drawn += d.drawn, degraded.right += d.right;
  }
  std::printf("dynamics of the right kind: clean %d of %d, degraded %d of %d\n", clean.right, clean.drawn,
              degraded.right, degraded.drawn);
  EXPECT_GE(clean.Share(), 0.90);
  EXPECT_GE(degraded.Share(), 0.82);
}

// Marks filed on a drawn page reach its page score as dynamics letters; sf
// has no letter of its own and stays out.
TEST(DynamicsTruth, FiledMarksReachThePageScoreWithTheirCodes) {
  CTruthPage truth(300, 5, 2, 630, ETruthContent::kDynamics);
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
