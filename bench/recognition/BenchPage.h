#pragma once
// The drawn page of the recognition benchmarks: a 300-dpi letter page of
// twelve staves in six braced systems with barlines, notes on stems, text
// and speckle.

#include "recognition/pipeline/TestPage.h"

namespace bench_page {

constexpr int kWidth = 2550;
constexpr int kHeight = 3300;
constexpr int kDpi = 300;
constexpr int32_t k300DpiPpm = 11811;

// The brace stands at braceX.
inline void DrawPage(CPageDrawer& drawer, int braceX = 200) {
  for (int system = 0; system < 6; ++system) {
    const TDrawnStave upper = drawer.Stave(230 + 500 * system, 22, 3, 220, 2350);
    const TDrawnStave lower = drawer.Stave(480 + 500 * system, 22, 3, 220, 2350);
    drawer.Brace(upper, lower, braceX);
    for (int bar = 0; bar < 5; ++bar) drawer.Barline(upper, lower, 220 + bar * 532);
    for (int x = 300; x < 2300; x += 70) {
      drawer.Note(upper, x, (x / 70) % 9, (x / 70) % 2 == 0);
      drawer.Note(lower, x + 20, (x / 35) % 9, true);
    }
    drawer.Text(400, 360 + 500 * system, 12, 30);
  }
  drawer.Speckle(3000);
}

}  // namespace bench_page
