// The score's preparation of its parts for layout.

#include "score/layout/TextMeasure.h"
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

CProgramHook<TTextMeasureMaker>& TextMeasureMakerHook() {
  static CProgramHook<TTextMeasureMaker> hook;
  return hook;
}

bool CScore::PrepareLayoutWithProgramMeasure() {
  const TTextMeasureMaker maker = TextMeasureMakerHook().Get();
  const std::unique_ptr<ITextMeasure> measurer = maker ? maker(&GetTextStyles()) : nullptr;
  if (!measurer) return false;
  PrepareLayout(*measurer);
  return true;
}
