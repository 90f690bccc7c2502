#pragma once
// A small drawn page with a localiser page over it and one five-line stave
// whose parameters carry work buffers, for the head finders beside a stem.

#include <array>
#include <vector>

#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageRun.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/pipeline/TestPage.h"
#include "recognition/symbols/LocPage.h"

namespace headfixtures {

struct THeadPage {
  // Lines one pixel thick from row top, spacing rows apart, when drawn.
  THeadPage(int width, int height, int top, int spacing, bool drawLines)
      : drawn(width, height), record(fixtures::MakeStave(top, 5, spacing, 20, width - 20)) {
    pageRun.State().bitmap = drawn.Bitmap();
    if (drawLines) {
      for (int l = 0; l < 5; ++l) drawn.FillRect(20, top + l * spacing, width - 20, top + l * spacing + 1);
    }
    page.InitStaveParams(0, &record, nullptr, 10, 12, 0);
    stave = page.GetStave(0);
    stave->GetParams().SetTrBufs(page.PrepareTransitionBuffers(static_cast<size_t>(width + height)));
  }
  void Fill(int left, int top, int right, int bottom) { drawn.FillRect(left, top, right, bottom); }
  void Clear(int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) drawn.SetBlack(x, y, false);
    }
  }
  // The run-length page of what is drawn so far.
  void Build() { drawn.Build(); }
  CStaveParams& Params() { return stave->GetParams(); }

  CTestPage drawn;
  CPageRecognizer owner;
  CPageRun pageRun{owner};
  TStaveRecord record;
  CLocPage page{&drawn.Build(), nullptr, &pageRun.State()};
  CLocStave* stave = nullptr;
};

}  // namespace headfixtures
