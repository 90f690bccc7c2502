/*
 * Maps the thin, thick and dot bits of one to three neighbouring barlines to a kind code, and a
 * kind code to a barline style. Pairs and triples without a code of their own fall back to the
 * single barline.
 */
#include "recognition/systems/BarlineCodes.h"

namespace {

// A kind with both stroke bits counts as thick, so Thin and Thick never hold together.
bool Thin(int kind) { return (kind & kBarlineThin) != 0 && (kind & kBarlineThick) == 0; }
bool Thick(int kind) { return (kind & kBarlineThick) != 0; }
bool Dots(int kind) { return (kind & kBarlineDots) != 0; }

}  // namespace

int32_t SingleBarlineCode(int kind) { return kind & (kBarlineThin | kBarlineThick) ? kCodeSingle : kCodePlain; }

int32_t PairBarlineCode(int left, int right, int gap, int unit) {
  // With a unit of 4, a gap of 17 is close and 18 is not; pairs with a thick stroke ignore the
  // gap.
  const bool close = gap < 4 * unit + unit / 2;
  if (Thick(left) && Thin(right)) return Dots(right) ? 136 : 131;
  if (Thin(left) && Thick(right)) return Dots(left) ? 137 : 132;
  if (Thick(left) && Thick(right)) {
    if (Dots(left) && Dots(right)) return 145;
    if (Dots(right)) return 143;
    if (Dots(left)) return 144;
    return 131;
  }
  if (Thin(left) && Thin(right) && close) return Dots(left) && Dots(right) ? 139 : 131;
  return kCodeSingle;
}

int32_t TripleBarlineCode(int first, int second, int third) {
  return Thin(first) && Thick(second) && Thin(third) ? kCodeThinThickThin : kCodeSingle;
}

int32_t BarlineStyleFromCode(int32_t code) {
  switch (code) {
    case 131:
    case 146:
      return 2;
    case 132:
    case 133:
    case 142:
      return 3;
    case 134:
    case 136:
    case 143:
      return 4;
    case 135:
    case 137:
    case 144:
      return 5;
    case 138:
    case 139:
    case 140:
    case 145:
      return 6;
    default:
      return 1;
  }
}
