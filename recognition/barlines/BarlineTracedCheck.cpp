// The check of a stroke that the system trace followed into a stave: whether
// it ends at the stave as a barline does, or runs on or carries a head as a
// stem does.

#include <algorithm>
#include <cstdlib>

#include "recognition/barlines/BarlineDetection.h"
#include "recognition/barlines/StrokeProbe.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaveTable.h"

namespace {

// Decides whether a stroke followed into a stave by the system trace is a barline there, by
// comparing its ink with the strips beside it and past its ends. VerifyTracedBarline first rules
// out strokes that run on, then asks TestStemOrBarline about the sides, and last checks the halves
// and quarters. The tests run in order and the first that fails decides, so later ones may rely on
// earlier ones. Nothing is written to the page state.
struct TStrips {
  int left = 0;
  int right = 0;
  int stroke = 0;
  int Spread() const { return std::abs(left - right); }
  // Gives the larger of the two side minima, so a stroke compared with it has to stand out against
  // both sides.
  int Lighter() const { return std::max(left, right); }
};

TStrips Strips(CStrokeProbe& probe, int x0, int x1, int top, int bottom, int strip) {
  TStrips s;
  s.left = probe.Columns(x0 - strip, top, x0, bottom).min;
  s.right = probe.Columns(x1, top, x1 + strip, bottom).min;
  s.stroke = probe.ColumnMax(x0, top, x1, bottom);
  return s;
}

}  // namespace

ETracedStroke CBarlineDetection::VerifyTracedBarline(const TStaveRecord& stave, int x0, int y0, int x1, int y1, int maxw) {
  (void)maxw;
  const int U = m_page.unit;
  const int S = stave.lineSpacing;
  const int w = stave.lineWeight;
  CStrokeProbe probe(m_page.rleImage, m_page.bitmap.width, m_page.bitmap.height);
  const int right = x1 + std::max(2, U / 2);
  // One blank row in the window of 9 U rows at an end is enough for the stroke to count as ended
  // there.
  if (probe.RowMin(x0 - U, y0 - 8 * U, right, y0 + U) > 0 || probe.RowMin(x0 - U, y1 - U, right, y1 + 8 * U) > 0)
    return ETracedStroke::kRunsOn;
  if (m_page.dpi <= 192) return ETracedStroke::kBarline;
  const TProbe above = probe.Columns(x0, y0 - U - S, x1, y0);
  const TProbe below = probe.Columns(x0, y1, x1, y1 + U + S);
  // With U = 4 and S = 20 the window has 24 rows, and a column with 20 or more dark ones means
  // that the stroke goes on.
  if (above.rows - above.max <= U || below.rows - below.max <= U) return ETracedStroke::kNoBarline;
  const EStrokeSides r = TestStemOrBarline(stave, x0, y0, x1, y1, S);
  if (r == EStrokeSides::kDarkSides || r == EStrokeSides::kNoBarline) return ETracedStroke::kNoBarline;
  const int mid = (y0 + y1) / 2;
  // Uneven sides alone do not reject: the rows around the stroke's end must also all hold ink.
  if (Strips(probe, x0, x1, y0 - S, mid + S / 2, U).Spread() > w + w / 2 &&
      probe.RowMin(x0 - U, y0 - S / 2, x1 + U, y0 + U) != 0)
    return ETracedStroke::kNoBarline;
  if (Strips(probe, x0, x1, mid + S / 2, y1 + S, U).Spread() > U && probe.RowMin(x0 - U, y1, x1 + U, y1 + S) != 0)
    return ETracedStroke::kNoBarline;
  // The quarters compare with the stroke's own maximum over its lower half.
  const int lowerMax = probe.ColumnMax(x0, mid, x1, y1);
  if (!StrokeStandsOutInQuarters(probe, x0 - U / 2, y0, x1 + U / 2, y1, lowerMax, U)) return ETracedStroke::kNoBarline;
  // A side only slightly darker than the lines does not stop a traced
  // barline; it passes as a checked stroke.
  return ETracedStroke::kBarline;
}

EStrokeSides CBarlineDetection::TestStemOrBarline(const TStaveRecord& stave, int x0, int y0, int x1, int y1,
                                       int meanSpacing) {
  const int U = m_page.unit;
  const int S = stave.lineSpacing;
  const int w = stave.lineWeight;
  CStrokeProbe probe(m_page.rleImage, m_page.bitmap.width, m_page.bitmap.height);
  const int mL = probe.Columns(x0 - 2 * U, y0 + U, x0, y1 - U).min;
  const int mR = probe.Columns(x1, y0 + U, x1 + 2 * U, y1 - U).min;
  const int larger = std::max(mL, mR);
  const int d = std::abs(mL - mR);
  if (larger > w) {
    // With w = 10, a larger side of 11 to 14 returns here; from 15 on, sides that differ by U or
    // more go on to the tests below.
    if (larger < w + (w + 1) / 2) return EStrokeSides::kSlightlyDarkSide;
    if (d < U) return EStrokeSides::kDarkSides;
  }
  if (d >= U) {
    // At the stave's end the lines stop on one side, so uneven sides are expected and the stroke's
    // own height decides.
    if (std::abs(x1 - stave.xEnd) < 2 * U)
      return probe.ColumnMax(x0 - U / 2, y0, x1 + U / 2, y1) > w + w / 2 + meanSpacing ? EStrokeSides::kBarline
                                                                                        : EStrokeSides::kNoBarline;
    if (d > U + U / 2 && larger > w - d / 4 - U) return EStrokeSides::kNoBarline;
  }
  const int mid = (y0 + y1) / 2;
  const TStrips upper = Strips(probe, x0, x1, y0, mid, U);
  if (upper.Spread() > 3 * U) return EStrokeSides::kNoBarline;
  // Four spacings are the height of a stave of five lines, which a barline's longest column should
  // match within U.
  if (upper.Spread() > 2 * U && std::abs(probe.ColumnMax(x0 - U / 2, y0 - 2 * U, x1 + U / 2, y1 + 2 * U) - 4 * S) > U)
    return EStrokeSides::kNoBarline;
  if (upper.stroke - upper.Lighter() < 2 * U) return EStrokeSides::kNoBarline;
  const TStrips lower = Strips(probe, x0, x1, mid, y1, U);
  // The lower half is held to limits taken from the line weight, not from the unit as above.
  if (lower.Spread() > w / 2) return EStrokeSides::kNoBarline;
  return lower.stroke - lower.Lighter() > w / 2 ? EStrokeSides::kBarline : EStrokeSides::kNoBarline;
}
