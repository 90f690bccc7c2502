#pragma once
// A drawn page for the long-marks pass: staves of spacing 20 (height 80)
// from x 50 to 950 on a page 1000 wide, hollow heads 26 wide, beams 6
// thick, and strokes drawn as the marks' legs and lines.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "recognition/longmarks/LocLongMarks.h"
#include "recognition/page/StaveTable.h"
#include "recognition/stems/StemFixtures.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStave.h"

struct TLongMarksTestPage : stemfixtures::TDrawnPage {
  static constexpr int kW = 26;
  static constexpr int kT = 6;
  static constexpr int kS = 20;

  explicit TLongMarksTestPage(int height = 800) : TDrawnPage(1000, height) {}
  // R: the stave's total line weight.
  int Stave(int top, int R = 10) { return AddStave(top, kS, R, 50, 950); }
  void Prepare() {
    Build();
    uint16_t* const* buffers = page.PrepareTransitionBuffers(1100);
    for (int n = 0; n < table->count; ++n) {
      page.InitStaveParams(n, &table->staves[n], &drawn.Bitmap(), 24, kW, 0);
      CStaveParams& params = page.GetStave(n)->GetParams();
      params.SetTrBufs(buffers);
      params.ResetWeighted(kT);
    }
  }
  CLocLongMarks& Marks() { return *page.GetLongMarks(); }
  void Locate() { Marks().LocateLongMarks(table.get()); }

  // A straight stroke from (x0, y0) to (x1, y1), thick rows under the line
  // in every column.
  void Stroke(int x0, int y0, int x1, int y1, int thick = 3) {
    if (x1 < x0) std::swap(x0, x1), std::swap(y0, y1);
    for (int x = x0; x <= x1; ++x) {
      const int y = x1 == x0 ? y0 : y0 + static_cast<int>(std::lround(double(y1 - y0) * (x - x0) / (x1 - x0)));
      Fill(x, y, x + 1, y + thick);
    }
  }
};
