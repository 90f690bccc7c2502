#pragma once
// Where the page score's measures lie on a recognised truth page: for each
// drawn stave, the measures of its page system with the page columns they
// span, so that what the emission stored can be compared with what was
// drawn at a place.

#include <vector>

#include "notation/BarlineChunk.h"
#include "recognition/emission/ScoreCursor.h"
#include "score/model/Measure.h"
#include "score/model/System.h"

struct TPageMeasure {
  int left = 0;   // page pixels
  int right = 0;  // exclusive
  const CSystem* system = nullptr;
  const CMeasure* measure = nullptr;
};

// Stave by stave of the page (the staves of a page system in order), the
// measures from left to right.
inline std::vector<std::vector<TPageMeasure>> PageMeasures(const CScoreCursor& builder, int dpi) {
  std::vector<std::vector<TPageMeasure>> staves;
  const int32_t margin = builder.GetPageSetup().LeftMargin;
  for (CSystem* first : builder.GetPageSystems()) {
    for (int32_t k = 0; k < first->GetMeasureCount(); ++k) {
      if (!first->GetMeasure(k)->IsVisible()) continue;
      std::vector<TPageMeasure>& row = staves.emplace_back();
      int32_t x = margin + first->GetParam(kSystemLeftIndent);
      for (CSystem* system = first; system; system = system->GetNextSystem()) {
        const int left = x * dpi / 9144;
        x += system->GetWidth();
        if (k < system->GetMeasureCount()) row.push_back({left, x * dpi / 9144, system, system->GetMeasure(k)});
        if (builder.NextIsPageSystem(system)) break;
      }
    }
  }
  return staves;
}

// The measure of stave whose columns hold page x; null when none does.
inline const TPageMeasure* MeasureAtX(const std::vector<std::vector<TPageMeasure>>& staves, int stave, int x) {
  if (stave < 0 || stave >= static_cast<int>(staves.size())) return nullptr;
  for (const TPageMeasure& m : staves[static_cast<size_t>(stave)]) {
    if (m.left <= x && x < m.right) return &m;
  }
  return nullptr;
}
