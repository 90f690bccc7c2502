// The turn a first attempt asks for: a page whose lines lie further from the
// rows than line seeds can follow is turned before the search, and the drift
// of the staves found on a slightly turned page is made exact.

#include <cmath>

#include "recognition/page/PageState.h"
#include "recognition/page/StaveTable.h"
#include "recognition/staves/PageAngle.h"
#include "recognition/staves/StaveDetection.h"

namespace {

constexpr double kTurnRadiansPerDegree = 3.14159265358979323846 / 180;
// Seeds hold a line of three pixels to about two degrees; from half a degree
// on, the drift of a stave's ends asks for a turn anyway.
constexpr double kTurnBeforeSearchDegrees = 0.5;
// The page's angle replaces a stave drift that it agrees with this closely.
constexpr double kDriftAgreement = 0.25;

double SkewOfAngle(double degrees) { return 1 / std::tan(degrees * kTurnRadiansPerDegree); }

}  // namespace

bool CStaveDetection::AskTurnBeforeSearch() {
  m_page.angle = EstimatePageAngle(m_page.rleImage, m_page.bitmap.width, m_page.bitmap.height, m_page.unit).degrees;
  if (std::abs(m_page.angle) < kTurnBeforeSearchDegrees) return false;
  TStaveTable& table = *m_page.staveTable;
  table.skewExact = SkewOfAngle(m_page.angle);
  table.skew = static_cast<int32_t>(std::lround(table.skewExact));
  return true;
}

void CStaveDetection::RefineDriftSkew(TStaveTable& table) const {
  if (table.skew == 0 || table.skewExact != 0 || m_page.angle == 0) return;
  const double measured = SkewOfAngle(m_page.angle);
  if (std::abs(measured - table.skew) <= kDriftAgreement * std::abs(static_cast<double>(table.skew))) {
    table.skewExact = measured;
  }
}
