#pragma once
// A drawn page with a localiser page over it and its own stave table: staves
// of five lines, strokes and blocks of ink, for the vertical-line and stem
// steps.

#include <memory>
#include <vector>

#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageRun.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/pipeline/TestPage.h"
#include "recognition/staves/StaveZones.h"
#include "recognition/symbols/LocPage.h"

namespace stemfixtures {

struct TDrawnPage {
  TDrawnPage(int width, int height) : drawn(width, height) {
    pageRun.State().bitmap = drawn.Bitmap();
    pageRun.State().SetResolution(11811, 11811);  // 300 dpi: a unit of 4
  }

  // A stave of five lines one pixel thick (weight rows when given), its
  // lines drawn; reference size R.
  int AddStave(int top, int spacing = 20, int R = 10, int x0 = 50, int x1 = 550, int weight = 1) {
    const int n = table->count++;
    table->staves[n] = fixtures::MakeStave(top, 5, spacing, x0, x1);
    table->staves[n].lineWeight = R;
    for (int l = 0; l < 5; ++l) drawn.FillRect(x0, top + l * spacing, x1, top + l * spacing + weight);
    return n;
  }
  void Fill(int left, int top, int right, int bottom) { drawn.FillRect(left, top, right, bottom); }
  void Clear(int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) drawn.SetBlack(x, y, false);
    }
  }
  // The run-length page of what is drawn so far.
  void Build() { drawn.Build(); }

  // Stave n with its neighbours, as the driver hands it.
  TStaveContext Context(int n) {
    TStaveContext context;
    context.staves.current = &table->staves[n];
    if (n > 0) context.staves.previous = context.staves.previousUnmarked = &table->staves[n - 1];
    if (n + 1 < table->count) context.staves.next = &table->staves[n + 1];
    context.zoneProfile = zoneProfile;
    context.strokeProfile = strokeProfile;
    return context;
  }
  TStaveZones Zones(int n) {
    TStaveZones zones;
    TStaffLines left, right;
    CStaveZoneFinder(pageRun.State()).ComputeStaveZones(Context(n).staves, left, right, &zones);
    return zones;
  }
  // Both finders over stave n's zones.
  void Scan(int n) {
    const TStaveZones zones = Zones(n);
    page.ScanMeasure(Context(n), zones, n);
  }

  CTestPage drawn;
  CPageRecognizer owner;
  CPageRun pageRun{owner};
  std::unique_ptr<TStaveTable> table = std::make_unique<TStaveTable>();
  CLocPage page{&drawn.Build(), nullptr, &pageRun.State()};
  std::vector<uint16_t> zoneProfile = std::vector<uint16_t>(4096);
  std::vector<uint16_t> strokeProfile = std::vector<uint16_t>(4096);
};

}  // namespace stemfixtures
