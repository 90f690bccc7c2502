// Drawing a laid-out letter page on screen: twelve staves of forty three-note
// chords each, with clefs, key and time signatures, barlines, beams and
// slurs, at the zoom of a 96-dpi screen at 100 % into an image surface; and
// clearing that surface alone, for comparison.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "app/settings/PropertiesOwner.h"
#include "display/painter/Painter.h"
#include "formatting/styles/ETextStyleMgr.h"
#include "platform/gfx/DeviceContext.h"

namespace {

constexpr int32_t kPageWidth = 77724;    // letter, layout units
constexpr int32_t kPageHeight = 100584;
constexpr int32_t kMargin = 4572;
// A letter page is 8.5 inches wide, so 77724 units make 9144 to the inch. The factor comes to
// about 1.05, and it is divided by 100 again where a pixel size is worked out.
constexpr double kScreenZoom = 96.0 * 100 / 9144;  // pixels per 100 layout units
constexpr int kStaves = 12;
constexpr int kChords = 40;
constexpr int32_t kLineSpacing = 667;
constexpr int32_t kRow = CScorePainter::kCurrentRow;
// The row marker for positions counted in 256ths: such a position is shifted left by eight, so its
// marker must be shifted alike.
constexpr int32_t kFine = CScorePainter::kCurrentRow << 8;

// The painter is given pointers to styles and document, so both are declared before it and outlive
// it. The addresses of page and of the rows' elements are what later calls use to name the page
// and its rows, so an instance must stay where it was built.
struct TBenchPage {
  IPropertiesOwner document;
  CETextStyleMgr styles;
  CScorePainter painter{&styles};
  int page = 0;
  int rows[kStaves] = {};

  TBenchPage() {
    document.CreatePropertySet(false);
    painter.SetFontOwner(&document);
    painter.SetZoom(kScreenZoom);
    painter.ResetLayout(4);
    painter.AddPage(&page, kPageWidth, kPageHeight, kMargin, kMargin, kMargin, kMargin, 0, 0, false);
    for (int i = 0; i < kStaves; ++i) {
      painter.AddStaffRow(i, &rows[i], 0, 3000, kLineSpacing, 2000, 1, false, false, true, true, false, {}, 0x8008,
                          0x8000);
    }
    painter.ComputeTextSize();
  }

  // Must run between BeginPaint and EndPaint. Each measure is drawn from x = 0, because the origin
  // moves right by one measure after the chords; SetOriginFromRow starts each staff afresh.
  void DrawStaff(int staff) {
    painter.SetCurrentObject(&rows[staff]);
    painter.SetOriginFromRow();
    const int32_t measureWidth = (kPageWidth - 2 * kMargin) / 4;
    // A measure is (77724 - 9144) / 4 = 17145 units wide and a step is 1558, so the tenth chord
    // stands at 779 + 9 * 1558 = 14801, before the barline.
    const int32_t step = measureWidth / 11;
    static const int32_t kPositions[] = {0x7ffe | kRow, 0x8000 | kRow, 0x8002 | kRow};
    static const int32_t kSharps[] = {0x8008 | kRow, 0x8005 | kRow};
    painter.PushColor(0x08, 0, 0);
    for (int m = 0; m < 4; ++m) {
      painter.DrawMeasureStaff(5, 0x8000 | kRow, 0, measureWidth, false, false, false, false);
      if (m == 0) {
        painter.DrawClefAt(1, 100, 0x8002 | kRow, false);
        painter.DrawKeySignatureAt(1200, 0x80, 0, nullptr, 2, kSharps);
        painter.DrawTimeSignatureAt(2600, 4, 4, false);
      }
      // The first measure's chords make room for clef, key and time.
      const int32_t start = m == 0 ? 3400 : 0;
      // In the first measure this gives 13745 / 11 = 1249, with chords from 4024 to 15265.
      const int32_t spacing = m == 0 ? (measureWidth - start) / 11 : step;
      for (int c = 0; c < kChords / 4; ++c) {
        const int32_t x = start + spacing / 2 + c * spacing;
        // Moves the chord up to two positions; the largest sum, 0x8004, doesn't carry into higher
        // bits.
        const int32_t shift = c % 3;
        int32_t heads[3];
        for (int h = 0; h < 3; ++h) heads[h] = kPositions[h] + shift;
        for (int32_t head : heads) painter.DrawNoteHeadAt(x, 5, head, false, 0);
        painter.DrawLedgerLines(x + 250, heads[0], heads[2], heads[1], heads[1], 0, 0x8000 | kRow, 0x8008 | kRow);
        painter.DrawStemAt(x + 250, 4, heads[0], heads[2], 7 * 256, false, 0, false);
        if (c % 2 == 0) {
          // With shift 1 the beam's height is 0x800a << 8 = 0x800a00, before the marker is added.
          painter.DrawBeams(1, step, 256, x + 250, x + 250, x + 250 + step, ((0x8009 + shift) << 8) | kFine, true,
                            false);
        }
        if (c % 4 == 0) {
          const TGfxPoint slur[4] = {{x, ((0x800c) << 8) | kFine},
                                     {x + step, ((0x800f) << 8) | kFine},
                                     {x + 2 * step, ((0x800f) << 8) | kFine},
                                     {x + 3 * step, ((0x800c) << 8) | kFine}};
          painter.DrawSlurOrTie(slur, x, x + 3 * step);
        }
      }
      // Moved before the barline is drawn, so that the line falls at the measure's right edge.
      painter.m_originX += measureWidth;
      painter.DrawBarline(m == 3 ? 3 : 1, false, m == 3);
    }
    painter.PopColor(1);
  }
};

TGfxRect ScreenSize() {
  const int32_t w = static_cast<int32_t>(kPageWidth * kScreenZoom / 100) + 20;
  const int32_t h = static_cast<int32_t>(kPageHeight * kScreenZoom / 100) + 20;
  return {0, 0, w, h};
}

void BM_DrawLetterPage(benchmark::State& state) {
  TBenchPage bench;
  const TGfxRect size = ScreenSize();
  CDeviceContext dc(size.right, size.bottom);
  // The page and surface are built outside the timed loop; clearing is inside it, since each pass
  // needs a blank page.
  for (auto _ : state) {
    dc.FillSolidRect(size, 0xffffff);
    bench.painter.BeginPaint(&dc, false, false);
    bench.painter.DrawPage(&bench.page, false);
    for (int staff = 0; staff < kStaves; ++staff) bench.DrawStaff(staff);
    bench.painter.EndPaint();
    benchmark::DoNotOptimize(dc.GetPixel(100, 100));
  }
  // The page drawn, for looking at.
  if (const char* path = std::getenv("DISPLAY_BENCH_PNG")) {
    if (!dc.WritePng(path)) state.SkipWithError("the page could not be written");
  }
}
BENCHMARK(BM_DrawLetterPage)->Unit(benchmark::kMillisecond);

// Uses the same surface size, fill and pixel read as the page benchmark, so the difference between
// the two times is the cost of drawing.
void BM_ClearSurfaceOnly(benchmark::State& state) {
  const TGfxRect size = ScreenSize();
  CDeviceContext dc(size.right, size.bottom);
  for (auto _ : state) {
    dc.FillSolidRect(size, 0xffffff);
    benchmark::DoNotOptimize(dc.GetPixel(100, 100));
  }
}
BENCHMARK(BM_ClearSurfaceOnly)->Unit(benchmark::kMillisecond);

}  // namespace
