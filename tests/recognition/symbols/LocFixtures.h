#pragma once
// A page builder holding systems of staves, for watching what the localiser
// managers emit, and a localiser page whose staves carry line tables.

#include <memory>

#include "recognition/emission/ScoreCursor.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/symbols/LocPage.h"
#include "score/model/Score.h"

namespace locfixtures {

inline RECT Rect(int left, int top, int right, int bottom) { return RECT{left, top, right, bottom}; }

// One part on a letter page at 300 dpi, its systems of the given sizes.
struct TBuilder {
  explicit TBuilder(std::initializer_list<int> systems) : cursor(&score, 0) {
    cursor.NewPart();
    TPageSetup setup;
    setup.Width = 2550 * 9144 / 300;
    setup.Height = 3300 * 9144 / 300;
    cursor.SetUpPage(nullptr, 1, setup, 300);
    TStaveTable staves{};
    fixtures::FillSystems(staves, systems);
    cursor.TakeStaves(staves);
  }
  CScore score;
  CScoreCursor cursor;
};

// A localiser page without a recogniser whose first staves have line
// tables of two samples, their tops at the given rows.
struct TStavePage {
  explicit TStavePage(std::initializer_list<int> tops, int spacing = 20) {
    for (int top : tops) {
      const int n = table->count++;
      table->staves[n] = fixtures::MakeStave(top, 5, spacing);
      page.InitStaveParams(n, &table->staves[n], nullptr, 10, 12, 0);
    }
  }
  std::unique_ptr<TStaveTable> table = std::make_unique<TStaveTable>();
  CLocPage page{nullptr, nullptr, nullptr};
};

}  // namespace locfixtures
