// The beam lines stacked at a stem end beyond the one attached to it: the
// lines further into the stem and the lines further out, each found as a
// band parallel to the last, and the stretch over which a band runs on from
// the stem.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "recognition/beams/BeamTrace.h"
#include "recognition/page/RleImage.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStem.h"
#include "recognition/symbols/StaveParams.h"

namespace {

constexpr int kMostStackedLines = 4;

// At end 0 SetEndBeam stores the thickness positive and at end 1 negative, so adding it to a row
// moves into the stem at either end.
int StackSign(int thickness) { return thickness < 0 ? -1 : 1; }

int StackSpacing(const CStaveParams* params) {
  const TStaveRecord* record = params ? params->GetStaveRecord() : nullptr;
  return record ? record->lineSpacing : 0;
}

// How far beside the stem a further band is looked for.
int StackSearchRange(const CStaveParams* params) {
  // Params must not be null; both callers test it first. A stave height of 40 and a spacing of 10
  // give min(7, 10) + 2 = 9 columns; without a stave record the spacing is 0 and 2 remain.
  return std::min((params->GetStaveHeight() + 3) / 6, StackSpacing(params)) + 2;
}

// The columns of one side's search, from the stem edge outward, clipped to
// the page.
struct TSideColumns {
  int from = 0;
  int to = 0;
};

TSideColumns SideColumns(int side, int edge, int range, int pageWidth) {
  if (side == 0) return {edge, std::max(edge - range, 0)};
  return {edge, std::min(edge + range, std::max(pageWidth - 1, 0))};
}

}  // namespace

// Walks outward from the stem edge along the slope and counts columns until one is not black or
// its run is under three quarters of the thickness: at thickness 8 a run of 6 rows goes on and one
// of 5 stops. The sign of the thickness is ignored.
int CLocStem::MeasureStemRun(int side, int row, int thickness, double slope) const {
  const CRleImage* image = page ? page->GetRleImage() : nullptr;
  if (!image) return 0;
  const int t = std::abs(thickness);
  const int dx = side == 0 ? -1 : 1;
  const int start = side == 0 ? stemRect.left - 1 : stemRect.right;
  const int pageWidth = page->GetPageWidth();
  int columns = 0;
  for (int x = start; x >= 0 && x < pageWidth; x += dx) {
    int y = row + static_cast<int>((x - start) * slope + 0.5);
    int end = 0;
    if (image->GetColumnRun(x, y, end) != kBlackRun || 4 * (end - y) < 3 * t) break;
    ++columns;
  }
  return columns;
}

// Follows the stack inward from the line already attached, each side on its own until its first
// missing or refused band or its fourth line. An end without lines, or with more than one on a
// side, is left alone, so lines are not counted twice by a second call.
void CLocStem::TraceEndBeams(int end, CStaveParams* params) {
  if (end != 0 && end != 1) throw CLocExc_BadNum(end);
  TLocStemEnd& info = endInfo[static_cast<size_t>(end)];
  if ((info.leftBeams == 0 && info.rightBeams == 0) || info.leftBeams > 1 || info.rightBeams > 1) return;
  const CRleImage* image = page ? page->GetRleImage() : nullptr;
  if (!image || !params || info.thickness == 0) return;
  const int H = params->GetStaveHeight();
  const int S = StackSpacing(params);
  const int Wf = params->GetAverage1();
  const int t = info.thickness;
  const int at = StackSign(t);

  // A stem drawn past its beam: the beams meet it where its ink stops.
  const int inward = end == 0 ? 1 : -1;
  const int endRow = end == 0 ? stemRect.top : stemRect.bottom - 1;
  const int centre = (stemRect.left + stemRect.right) / 2;
  // The last row that is white across the whole stem wins, so EndY moves to the innermost such
  // row; with H = 40 five rows are tried.
  for (int k = 0; k < (H + 4) / 8; ++k) {
    const int row = endRow + k * inward;
    int x = centre, runEnd = 0;
    if (image->GetRowRun(x, runEnd, row) == kWhiteRun && x <= stemRect.left && runEnd >= stemRect.right) {
      info.endY = row;
    }
  }

  const int range = StackSearchRange(params);
  const int pageWidth = page->GetPageWidth();
  const std::array<TSideColumns, 2> columns{SideColumns(0, stemRect.left - 1, range, pageWidth),
                                           SideColumns(1, stemRect.right, range, pageWidth)};
  std::array<bool, 2> searching{info.leftBeams > 0, info.rightBeams > 0};
  const int limit = end == 0 ? stemRect.bottom - S : stemRect.top + S;
  const auto inside = [&](int row) { return end == 0 ? row < limit : row > limit; };
  // The attached line fills EndY to EndY + t, so the first guess is the band right after it: rows
  // 108 to 116 for EndY 100 and t 8.
  int y0 = info.endY + t;
  int y1 = info.endY + 2 * t;
  while ((searching[0] || searching[1]) && inside(y1)) {
    for (int side = 0; side < 2; ++side) {
      if (!searching[static_cast<size_t>(side)]) continue;
      int& count = side == 0 ? info.leftBeams : info.rightBeams;
      int& farY = side == 0 ? info.leftFarY : info.rightFarY;
      int a = y0, b = y1, far = 0;
      const TSideColumns& c = columns[static_cast<size_t>(side)];
      bool taken = false;
      if (count < kMostStackedLines && FindParallelBeamBand(a, b, far, c.from, c.to, info.slope, params, page) &&
          inside(far)) {
        const int n = count;
        // After one line the gap is taken as half a thickness, later as the mean gap so far. With
        // EndY 100 and t 8 the first line ends at 108 and the next is due at 112; if that one ends
        // at 120, the gap is (120 - 16 - 100) / 1 = 4 and the third is due at 124.
        const int expected = n < 2 ? farY + at * ((std::abs(t) + 1) / 2) : farY + (farY - n * t - info.endY) / (n - 1);
        taken = std::abs(a - expected) <= (3 * std::abs(t) + 3) / 5 &&
                std::abs(far - (expected + t)) <= (4 * std::abs(t) + 3) / 5;
        // A band off the expected rows still counts when its ink runs on from the stem for about
        // one and a half times Wf.
        if (!taken) taken = MeasureStemRun(side, (a + far) / 2, t, info.slope) >= (3 * Wf + 1) / 2;
        if (taken) {
          ++count;
          farY = far;
        }
      }
      searching[static_cast<size_t>(side)] = taken;
    }
    int next = 0;
    if (searching[0] && searching[1]) {
      next = (info.leftFarY + info.rightFarY) / 2;
    } else if (searching[0] || searching[1]) {
      next = searching[0] ? info.leftFarY : info.rightFarY;
    } else {
      break;
    }
    y0 = next + 2 * at;
    y1 = y0 + t;
  }
}

// Follows the stack outward, moving EndY and leaving the far edges where they are. Both sides
// share EndY, so a band found on either one raises each count that is not zero, and a side without
// beams stays at zero. The loop ends by the fourth line.
void CLocStem::CountEndBeams(int end, CStaveParams* params) {
  if (end != 0 && end != 1) throw CLocExc_BadNum(end);
  TLocStemEnd& info = endInfo[static_cast<size_t>(end)];
  if ((info.leftBeams == 0 && info.rightBeams == 0) || info.leftBeams >= kMostStackedLines) return;
  if (!page || !params || info.thickness == 0) return;
  const int t = info.thickness;
  const int range = StackSearchRange(params);
  const int pageWidth = page->GetPageWidth();
  const int centre = (stemRect.left + stemRect.right) / 2;
  const std::array<TSideColumns, 2> columns{SideColumns(0, centre, range, pageWidth),
                                           SideColumns(1, centre, range, pageWidth)};
  while (info.rightBeams < kMostStackedLines) {
    int found = 0;
    int newEnd = info.endY;
    int newStart = info.endY;
    for (int side = 0; side < 2; ++side) {
      int a = info.endY, b = info.endY - t, far = 0;
      const TSideColumns& c = columns[static_cast<size_t>(side)];
      if (!FindParallelBeamBand(a, b, far, c.from, c.to, info.slope, params, page)) continue;
      ++found;
      newEnd = far;
      newStart = a;
    }
    if (found == 0) return;
    const int n = info.leftBeams;
    if (n > 1) {
      // One mean gap beyond EndY lies the new line's edge nearer the stem;
      // its far edge lies a thickness further, so that is the edge compared.
      const int regular = info.endY - (info.leftFarY - n * t - info.endY) / (n - 1);
      // With EndY 100, t 8 and two left lines reaching 120, the gap is 4 and the new edge is due
      // at 96; 6 or more rows off ends the count.
      if (std::abs(newStart - regular) >= (3 * std::abs(t) + 2) / 4) return;
    }
    if (info.leftBeams > 0) ++info.leftBeams;
    if (info.rightBeams > 0) ++info.rightBeams;
    info.endY = newEnd;
    if (info.leftBeams > 3) return;
  }
}
