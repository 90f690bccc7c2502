// Whether a vertical stroke through a stave is a piece of a barline that runs
// on to the neighbouring stave, told from what stands beside it: a barline has
// only the staff lines on either side, a beam or a dense chord is dark on both.

#include <algorithm>
#include <cstdlib>

#include "recognition/page/ColumnProfiler.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaveTable.h"
#include "recognition/staves/SystemDetection.h"

namespace {

struct TStrokeEdges {
  int left = 0;
  int right = 0;
};

// The stroke's columns: found from the strongest column nearest the centre,
// out to the first columns on either side that fall below the cut.
TStrokeEdges FindStroke(const CColumnProfiler& profile) {
  const int left = profile.Left();
  const int right = profile.Right();
  const int cut = (profile.Max() + profile.Mean() + 1) / 2;
  const int centre = (left + right) / 2;
  int d = centre;
  for (int distance = 0; centre + distance < right || centre - distance >= left; ++distance) {
    if (centre + distance < right && profile.At(centre + distance) >= profile.Max()) {
      d = centre + distance;
      break;
    }
    if (centre - distance >= left && profile.At(centre - distance) >= profile.Max()) {
      d = centre - distance;
      break;
    }
  }
  TStrokeEdges edges{left, right};
  for (int x = d; x < right; ++x) {
    if (profile.At(x) < cut) {
      edges.right = x;
      break;
    }
  }
  for (int x = d; x > left; --x) {
    if (profile.At(x) < cut) {
      edges.left = x;
      break;
    }
  }
  return edges;
}

bool NearStaveEnds(const TStaveRecord& stave, int x, int unit) {
  return std::abs(x - stave.xEnd) <= 2 * unit + unit / 2 || std::abs(x - stave.xStart) <= unit + unit / 2;
}

}  // namespace

EStrokeSides CSystemDetection::TestStaveConnection(const TStaveRecord& lower, const TRleRect& probe, int meanSpacing) const {
  const int U = m_page.unit;
  const int S = lower.lineSpacing;
  CColumnProfiler profile(m_page.rleImage, m_page.bitmap.width, m_page.bitmap.height);
  if (!profile.Take(probe.left, probe.top, probe.right, probe.bottom)) return EStrokeSides::kNoBarline;
  const TStrokeEdges stroke = FindStroke(profile);
  const int Lx = stroke.left;
  const int Rx = stroke.right;
  // At the ends of a stave the stroke is taken without looking at its sides.
  if (NearStaveEnds(lower, Lx, U) || NearStaveEnds(lower, Rx, U) || NearStaveEnds(lower, (Lx + Rx + 1) / 2, U))
    return EStrokeSides::kBarline;

  CColumnProfiler side(m_page.rleImage, m_page.bitmap.width, m_page.bitmap.height);
  const int rowsTop = probe.top + U;
  const int rowsBottom = probe.bottom - U;
  side.Take(Lx - 2 * U, rowsTop, Lx, rowsBottom);
  const int mL = side.Min();
  side.Take(Rx, rowsTop, Rx + 2 * U, rowsBottom);
  const int mR = side.Min();
  const int darker = std::max(mL, mR);
  const int difference = std::abs(mL - mR);
  if (darker > std::max(lower.lineWeight, S) + U && difference > (U + 1) / 2)
    return darker < S + (S + 2) / 4 ? EStrokeSides::kSlightlyDarkSide : EStrokeSides::kDarkSides;
  const int m0 = std::min(mL, mR) < U ? U : std::min(mL, mR);
  if (difference >= m0) {
    if (std::abs(Rx - lower.xEnd) < 2 * U) {
      side.Take(Lx - U / 2, probe.top, Rx + U / 2, probe.bottom);
      return side.Max() > meanSpacing + S + S / 2 ? EStrokeSides::kBarline : EStrokeSides::kNoBarline;
    }
    if (difference > U + U / 2 && darker > S - difference / 4 - U) return EStrokeSides::kNoBarline;
  }

  const int middle = (probe.top + probe.bottom) / 2;
  const int halves[2][2] = {{probe.top, middle}, {middle, probe.bottom}};
  for (const auto& half : halves) {
    side.Take(Lx - 4 * U, half[0], Lx, half[1]);
    const int left = side.Min();
    side.Take(Rx, half[0], Rx + 4 * U, half[1]);
    const int right = side.Min();
    side.Take(Lx, half[0], Rx, half[1]);
    const int stroke = side.Max();
    if (std::abs(left - right) > S / 2 || stroke - std::max(left, right) <= S / 2) return EStrokeSides::kNoBarline;
  }
  return EStrokeSides::kBarline;
}
