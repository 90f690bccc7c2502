#pragma once
// Two staves drawn into a 1200 x 1600 bilevel page at 300 dpi (lines 3
// pixels, 20 apart, top lines at rows 199 and 399, from x 100 to 1000), each
// with a barline of its own at 550; the stave detection takes them for one
// system of two staves.

#include <cstdint>

#include "images/library/ImageRec.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/PageAnalysisStandIns.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/pipeline/TestPage.h"

inline void DrawTwoStavesOfOneSystem(TImageRec* page) {
  CPageDrawer drawer(1200, 1600, 300, [page](int x, int y) {
    ImageGetRow(page, y)[x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
  });
  for (int top : {199, 399}) {
    const TDrawnStave stave = drawer.Stave(top, 20, 3, 100, 1000);
    drawer.Barline(stave, stave, 550, 3);
  }
  SetStaveDetection([](TPageState&, TStaveTable& staves) {
    fixtures::FillSystems(staves, {2});
    return 1;
  });
}
