#pragma once
// A drawn page with a localiser page over it whose staves carry line tables
// of five lines, work buffers and a beam thickness, for the beam candidate
// and beam manager tests; stems go straight into the staves' tables.

#include <algorithm>
#include <array>
#include <initializer_list>
#include <memory>
#include <vector>

#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageRun.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/pipeline/TestPage.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/StaveParams.h"

namespace beampages {

struct TBeamStavePage {
  // Staves with their top lines at the given rows.
  TBeamStavePage(int width, int height, std::initializer_list<int> tops, int spacing = 20, int beam = 6)
      : drawn(width, height), m_beam(beam) {
    for (auto& buffer : buffers) buffer.assign(static_cast<size_t>(std::max(width, height) + 2), 0);
    for (int i = 0; i < CStaveParams::kTrBufCount; ++i) table[static_cast<size_t>(i)] = buffers[i].data();
    for (int top : tops) {
      TStaveRecord& record = staves->staves[staves->count++];
      record = fixtures::MakeStave(top, 5, spacing, 10, width - 10);
      record.lineWeight = 5;
    }
  }
  // The localiser page over what is drawn so far, its staves set up.
  CLocPage& Page() {
    pageRun.State().bitmap = drawn.Bitmap();
    page = std::make_unique<CLocPage>(&drawn.Build(), nullptr, &pageRun.State());
    for (int n = 0; n < staves->count; ++n) {
      page->InitStaveParams(n, &staves->staves[n], nullptr, 24, 26, 0);
      CStaveParams& params = page->GetStave(n)->GetParams();
      params.SetTrBufs(table.data());
      params.ResetWeighted(m_beam);
    }
    return *page;
  }
  void Fill(int left, int top, int right, int bottom) { drawn.FillRect(left, top, right, bottom); }
  // A stem of stave n: its index.
  int AddStem(int n, int left, int top, int right, int bottom) {
    return page->GetStave(n)->AddStem(RECT{left, top, right, bottom});
  }
  CLocStem& Stem(int n, int k) { return *page->GetStem(n, k); }

  CTestPage drawn;
  CPageRecognizer owner;
  CPageRun pageRun{owner};
  std::unique_ptr<CLocPage> page;
  std::unique_ptr<TStaveTable> staves = std::make_unique<TStaveTable>();
  std::array<std::vector<uint16_t>, CStaveParams::kTrBufCount> buffers;
  std::array<uint16_t*, CStaveParams::kTrBufCount> table{};

 private:
  int m_beam;
};

// A level line of one beam, thickness 6, from x0 to x1 at row y.
inline TLocBeamLine LevelLine(CLocPage* page, int x0, int x1, int y, int thickness = 6) {
  TLocBeamLine line(page);
  line.SetEnds(x0, y, x1, y, thickness);
  return line;
}

}  // namespace beampages
