// The pedal marks judged with the features the dynamics recogniser measured
// of the fitted box: its six moment invariants and its black pixels.

#include <algorithm>

#include "recognition/signs/DynamicsRecognizer.h"
#include "recognition/symbols/LocSymbol.h"

namespace {

TPedalShapeFeatures PedalFeaturesOf(const CDynamicsRecognizer& recogniser) {
  const int* measured = recogniser.GetFeatures();
  TPedalShapeFeatures features;
  std::copy(measured, measured + features.invariants.size(), features.invariants.begin());
  features.blackPixels = measured[features.invariants.size()];
  return features;
}

}  // namespace

int CPedalPed::ShapeTest(const RECT& box, int s, const CDynamicsRecognizer& recogniser) {
  return TestShape(box, s, PedalFeaturesOf(recogniser));
}

int CPedalStar::ShapeTest(const RECT& box, int s, const CDynamicsRecognizer& recogniser) {
  return ShapeTest(box, s, PedalFeaturesOf(recogniser));
}
