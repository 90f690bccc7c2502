#pragma once
// A drawn page with a localiser page over it and the parameters of one stave
// (five lines of the given spacing, set up as the localiser page sets them
// up) with work buffers as large as the page, for the stem and head tests.

#include <array>
#include <memory>
#include <vector>

#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageRun.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/pipeline/TestPage.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/StaveParams.h"

namespace recognisertests {

struct TRecogniserPage {
  TRecogniserPage(int width, int height, int spacing = 20, int beam = 6, int filled = 24, int hollow = 26)
      : drawn(width, height), lines(fixtures::MakeStave(40, 5, spacing, 10, width - 10)) {
    lines.lineWeight = 5;
    for (auto& buffer : buffers) buffer.assign(static_cast<size_t>(std::max(width, height) + 2), 0);
    for (int i = 0; i < CStaveParams::kTrBufCount; ++i) table[static_cast<size_t>(i)] = buffers[i].data();
    params.Init(&lines, nullptr, filled, hollow, 0);
    params.SetTrBufs(table.data());
    params.ResetWeighted(beam);
  }
  // The run-length page of what is drawn so far.
  CLocPage& Page() {
    pageRun.State().bitmap = drawn.Bitmap();
    page = std::make_unique<CLocPage>(&drawn.Build(), nullptr, &pageRun.State());
    return *page;
  }
  void Fill(int left, int top, int right, int bottom) { drawn.FillRect(left, top, right, bottom); }
  void Clear(int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) drawn.SetBlack(x, y, false);
    }
  }

  CTestPage drawn;
  CPageRecognizer owner;
  CPageRun pageRun{owner};
  std::unique_ptr<CLocPage> page;
  TStaveRecord lines;
  std::array<std::vector<uint16_t>, CStaveParams::kTrBufCount> buffers;
  std::array<uint16_t*, CStaveParams::kTrBufCount> table{};
  CStaveParams params;
};

}  // namespace recognisertests
