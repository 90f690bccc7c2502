// The dynamics classes' data: palette ids, reference features and distance
// limits and the codes the score knows them by.

#include <cmath>

#include "recognition/signs/DynamicsRecognizer.h"
#include "recognition/symbols/LocSymbol.h"

namespace {

struct TDynamicsCode {
  int paletteId;
  int code;
};

// The score's dynamics letters by palette id. sf and sfz have no letter of
// their own in the score.
constexpr TDynamicsCode kDynamicsCodes[] = {
    {16554, 13}, {16508, 3}, {16509, 4}, {16510, 5}, {16511, 6}, {16512, 7},
    {16513, 8},  {16514, 9}, {16515, 10}, {16555, 14}, {16558, 15},
};

}  // namespace

int DynamicsCodeOfPalette(int paletteId) {
  for (const TDynamicsCode& entry : kDynamicsCodes) {
    if (entry.paletteId == paletteId) return entry.code;
  }
  return 0;
}

// sf and sfz compare their last three invariants with the fourth reference
// value alone, which the repeated value in their tables stands for.
CDynamicPP::CDynamicPP(CLocPage* page) : CDynamicSymbol(page) { SetShape(16509, {290, 163, 21, 8, 0, 1}, 60); }
CDynamicP::CDynamicP(CLocPage* page) : CDynamicSymbol(page) { SetShape(16510, {265, 136, 66, 21, 0, 7}, 60); }
CDynamicMP::CDynamicMP(CLocPage* page) : CDynamicSymbol(page) { SetShape(16511, {287, 178, 59, 12, 0, 1}, 50); }
CDynamicFP::CDynamicFP(CLocPage* page) : CDynamicSymbol(page) { SetShape(16558, {257, 85, 64, 27, 1, 7}, 55); }
CDynamicMF::CDynamicMF(CLocPage* page) : CDynamicSymbol(page) { SetShape(16512, {253, 137, 88, 28, 1, 6}, 62); }
CDynamicF::CDynamicF(CLocPage* page) : CDynamicSymbol(page) { SetShape(16513, {297, 259, 23, 24, 0, 12}, 50); }
CDynamicFF::CDynamicFF(CLocPage* page) : CDynamicSymbol(page) { SetShape(16514, {0, 0, 0, 0, 0, 0}, 25); }
CDynamicSF::CDynamicSF(CLocPage* page) : CDynamicSymbol(page) { SetShape(16516, {262, 170, 59, 17, 17, 17}, 60); }
CDynamicSFZ::CDynamicSFZ(CLocPage* page) : CDynamicSymbol(page) {
  SetShape(16517, {285, 158, 34, 11, 11, 11}, 20);
}

int CDynamicSymbol::FeatureDistance(const CDynamicsRecognizer& recogniser) const {
  const int* features = recogniser.GetFeatures();
  const int* reference = GetReference();
  double sum = 0;
  for (int i = 0; i < 6; ++i) {
    const double d = features[i] - reference[i];
    sum += d * d;
  }
  const double D = std::sqrt(sum);
  return D > GetDistanceLimit() ? -1 : static_cast<int>(D);
}
