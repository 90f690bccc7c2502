// Whether a symbol lies in the zone of a fermata found on a stem, so that the
// page steps do not take the fermata for something else.

#include "recognition/symbols/LocRectUtils.h"
#include "recognition/symbols/LocStem.h"

namespace {

constexpr unsigned kStemFermataAbove = 0x4;
constexpr unsigned kStemFermataBelow = 0x8;

}  // namespace

bool CLocStem::IsInFermataZone(const POINT& p1, const POINT& p2) const {
  for (const int bit : {2, 3}) {
    if (!(articulations & (bit == 2 ? kStemFermataAbove : kStemFermataBelow))) continue;
    const RECT& fermata = articulationRects[bit];
    const int dx = (fermata.right - fermata.left) / 2;
    const int dy = (fermata.bottom - fermata.top) / 2;
    const RECT zone{fermata.left - dx, fermata.top - dy, fermata.right + dx, fermata.bottom + dy};
    if (IsPointInWinRect(zone, p1.x, p1.y) && IsPointInWinRect(zone, p2.x, p2.y)) return true;
  }
  return false;
}
