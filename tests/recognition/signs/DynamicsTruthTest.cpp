// Dynamics drawn below the staves among notes, each offered to the
// recogniser as a candidate box, and filed marks handed to the page score.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "notation/DynaSymbolChunk.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/signs/DynamicsRecognizer.h"
#include "recognition/signs/DynamicsTally.h"
#include "recognition/symbols/LocPage.h"
#include "score/model/TagCast.h"
#include "support/RecognitionHarness.h"
#include "support/TruthPage.h"

namespace {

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
TEST(DynamicsTruth, MarksOfTheRightKindOfADrawnPageReachThePageScore) {
  const TDynamicsTally clean = DynamicsPages(false, false);
  EXPECT_GE(clean.Share(), 0.90);
  EXPECT_EQ(clean.stored, clean.filed);
}

// Marks filed on a drawn page reach its page score as dynamics letters; sf
// has no letter of its own and stays out.
TEST(DynamicsTruth, FiledMarksReachThePageScoreWithTheirCodes) {
  // A page without drawn dynamics: the marks stored are the three filed here.
  CTruthPage truth(300, 5, 2, 630, ETruthContent::kClefs);
  const TTruthStave& stave = truth.Staves()[0];
  const int below = stave.top + 6 * stave.spacing;
  CRecognitionHarness harness(truth, [&](TPageState& state, CLocPage& page) {
    const int x = (stave.left + stave.right) / 2;
    page.dynamicMF.AddItem(0, RECT{x, below, x + 40, below + 30});
    page.dynamicFP.AddItem(0, RECT{x + 200, below, x + 240, below + 30});
    page.dynamicSF.AddItem(0, RECT{x + 400, below, x + 440, below + 30});
    for (CDynamicSymbol* d : {static_cast<CDynamicSymbol*>(&page.dynamicMF), static_cast<CDynamicSymbol*>(&page.dynamicFP),
                              static_cast<CDynamicSymbol*>(&page.dynamicSF)}) {
      d->EmitAll(state.builder, 0);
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
