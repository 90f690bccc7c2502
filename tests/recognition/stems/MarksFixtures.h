#pragma once
// A drawn page whose page recogniser holds its run-length page and a stave
// table of five-line staves, their parameters in the localiser page, for the
// finders of dots, flags and ledger lines.

#include <vector>

#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/pipeline/SystemPage.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/StaveParams.h"

namespace marksfixtures {

struct TMarksPage {
  // Staves of lines two pixels thick, their tops at the given rows.
  explicit TMarksPage(std::vector<int> tops, int spacing = 20, int width = 600, int height = 600)
      : drawn(width, height), m_tops(std::move(tops)), m_spacing(spacing) {
    for (int top : m_tops) {
      for (int l = 0; l < 5; ++l) drawn.page.FillRect(50, top + l * spacing, width - 50, top + l * spacing + 2);
    }
  }
  void Fill(int left, int top, int right, int bottom) { drawn.page.FillRect(left, top, right, bottom); }
  void Clear(int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) drawn.page.SetBlack(x, y, false);
  }
  // The run-length page of what is drawn, and the staves' parameters.
  TPageState& Load() {
    TStaveTable table{};
    for (int top : m_tops) {
      TStaveRecord& stave = table.staves[table.count++];
      stave = fixtures::MakeStave(top, 5, m_spacing, 50, drawn.page.Width() - 50);
      stave.lineWeight = 10;
    }
    TStaveTable& loaded = drawn.Load(table);
    for (int n = 0; n < loaded.count; ++n) {
      drawn.pageRun.State().locPage->InitStaveParams(n, &loaded.staves[n], nullptr, m_spacing, m_spacing, 0);
    }
    return drawn.pageRun.State();
  }
  const CStaveParams& Params(int n) { return drawn.pageRun.State().locPage->GetStave(n)->GetParams(); }

  SystemPage drawn;

 private:
  std::vector<int> m_tops;
  int m_spacing;
};

}  // namespace marksfixtures
