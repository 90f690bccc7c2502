// Trills of drawn pages through the page's path: the signs pass cuts them
// out of the ink above the staves and the trill check, with the trill net,
// files them. The trill check's own rules are tried on the drawn trills
// moved where no trill can be.

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/signs/LocSignsPass.h"
#include "recognition/signs/LocTrillCheck.h"
#include "recognition/signs/TrillsTally.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStave.h"
#include "support/RecognitionHarness.h"
#include "support/TruthPage.h"

namespace {

constexpr int kTruthDpi = 300;
constexpr int kTrillClass = 201;

TLocRect LocRectOf(const TInkBox& box) { return {box.left, box.top, box.Width(), box.Height()}; }

// The trills of one clean page; three clean and three degraded pages are the
// accuracy benchmark's (72 of 73 each).
TEST(TrillsTruth, TrillsOfADrawnPageAreFiled) {
  const TTrillTally t = TrillsOfPages(false, 1);
  std::printf("clean: %d of %d drawn trills filed, %d filed in all\n", t.right, t.drawn, t.found);
  ASSERT_GT(t.drawn, 10);
  EXPECT_GE(t.right * 100, t.drawn * 90);
  EXPECT_LE((t.found - t.right) * 100, t.found * 10);
}

// Each drawn trill the check accepts is refused once moved onto its stave's
// lines or below the last stave; a second pass over the page files no trill
// again and leaves the boxes of the held ones as candidates.
TEST(TrillsTruth, TheCheckRefusesTrillsOnTheLinesOrBelowTheLastStaveAndHeldOnesStay) {
  const CTruthPage truth(kTruthDpi, 71, 6, 630, ETruthContent::kSigns);
  int accepted = 0;
  int held = 0;
  int heldAfter = -1;
  int heldLeft = 0;
  const CRecognitionHarness harness(truth, [&](TPageState& state, CLocPage& page) {
    CLocTrillCheck check(&page);
    const int lastStave = page.GetStaveCount() - 1;
    for (const TTruthSymbol& s : truth.Symbols()) {
      if (s.kind != ETruthKind::kTrill) continue;
      const TLocRect box = LocRectOf(s.box);
      if (check.Check(box).classId != kTrillClass) continue;
      ++accepted;
      const CLocStave* stave = page.GetStave(s.stave);
      ASSERT_NE(stave, nullptr);
      const int centre = (2 * box.left + box.width - 1) / 2;
      const auto [top, bottom] = stave->GetOuterLinesAt(centre);
      TLocRect onLines = box;
      onLines.top = (top + bottom) / 2 - box.height / 2;
      EXPECT_EQ(check.Check(onLines).classId, 0) << box.left << "," << box.top;
      TLocRect below = box;
      below.top = page.GetStave(lastStave)->GetOuterLinesAt(centre).second + 3 * box.height;
      if (below.top + below.height < page.GetPageHeight()) {
        EXPECT_EQ(check.Check(below).classId, 0) << box.left << "," << box.top;
      }
    }
    held = page.trills.GetCount();
    CLocSignsPass pass(page.GetRleImage(), page.GetStaveTableHolder(), &state.bitmap,
                       state.staveTable.get(), &page, nullptr);
    pass.flags = CLocSignsPass::kCutOverStaves | CLocSignsPass::kCutGaps | CLocSignsPass::kRests;
    pass.Run(CJobProgress());
    heldAfter = page.trills.GetCount();
    std::vector<TLocRect> left;
    pass.ExportCandidates(left);
    for (int i = 0; i < held; ++i) {
      const RECT& r = page.trills.GetItem(i)->rect;
      const TLocRect trill = RectToOriginSize(r.left, r.top, r.right, r.bottom);
      for (const TLocRect& c : left) {
        if (RectsOverlap(c, trill)) {
          ++heldLeft;
          break;
        }
      }
    }
  });
  ASSERT_TRUE(harness.StepsRan());
  EXPECT_GT(accepted, 5);
  EXPECT_GT(held, 5);
  EXPECT_EQ(heldAfter, held);
  EXPECT_EQ(heldLeft, held);
}

}  // namespace
