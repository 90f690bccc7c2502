#include "recognition/emission/StaveGroup.h"

namespace {

constexpr int32_t kStaveCentre = 0x800400;
constexpr int32_t kSpacingUnits = 512;

}  // namespace

int32_t TStaveEntry::GetPitchPosition(int y) const {
  const int32_t centre = (top + bottom) / 2;
  // Staves of several lines measure from their outer lines; a one-line
  // stave (or a flat one) from its spacing.
  if (lineCount > 1 && bottom > top) {
    const double perPixel = static_cast<double>(lineCount * kSpacingUnits - kSpacingUnits) / (bottom - top);
    return kStaveCentre + static_cast<int32_t>(perPixel * (centre - y));
  }
  if (lineSpacing <= 0) return kStaveCentre;
  return kStaveCentre + (centre - y) * kSpacingUnits / lineSpacing;
}
