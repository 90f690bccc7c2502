/*
 * Converts lengths pair by pair and looks up paper sizes in a table, giving 0 for what it does not
 * know.
 */
#include "platform/units/Units.h"

namespace {

constexpr double kMetresPerInch = 0.0254;

struct TPaperSize {
  double width;
  double height;
};
// The position is the paper index that callers pass, so the order must stay.
constexpr TPaperSize kPapers[] = {{8.5, 11.0}, {8.284, 11.716}, {8.5, 14.0}};
constexpr int kPaperCount = static_cast<int>(sizeof kPapers / sizeof kPapers[0]);

}  // namespace

double ConvertLength(double value, int fromUnit, int toUnit, int resolution) {
  // Equal units return first, so even an unknown unit passes its value through.
  if (fromUnit == toUnit) return value;
  if (fromUnit == kUnitDots && (toUnit == kUnitInches || toUnit == kUnitMetres)) {
    // 300 dots at a resolution of 150 give 2.0 of the other unit.
    return resolution == 0 ? 0.0 : value / resolution;
  }
  if ((fromUnit == kUnitInches || fromUnit == kUnitMetres) && toUnit == kUnitDots) return value * resolution;
  if (fromUnit == kUnitInches && toUnit == kUnitMetres) return value * kMetresPerInch;
  if (fromUnit == kUnitMetres && toUnit == kUnitInches) return value / kMetresPerInch;
  return 0.0;
}

double GetPaperWidth(int paper) { return paper >= 0 && paper < kPaperCount ? kPapers[paper].width : 0.0; }

double GetPaperHeight(int paper) { return paper >= 0 && paper < kPaperCount ? kPapers[paper].height : 0.0; }
