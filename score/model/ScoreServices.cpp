// The score's preparation of its parts for layout.

#include "score/model/Part.h"
#include "score/model/Score.h"

void CScore::PrepareLayout(const ITextMeasure& measurer) {
  for (const auto& part : m_parts) part->PrepareLayout(measurer);
}

void CScore::PrepareAndRebuild(const ITextMeasure& measurer) {
  PrepareLayout(measurer);
  // The second pass lays out with the line metrics the first one settled;
  // each answers 1 whatever it does.
  (void)RebuildPages(nullptr);
  (void)RebuildPages(nullptr);
}
