// The beams at a stem's two ends: the lines traced from each end, the choice
// between a traced and a proposed line, the attachment of a page beam to an
// end and the positions of the attached beam lines.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "recognition/beams/SecondEndBeamSearch.h"
#include "recognition/page/LocSegment.h"
#include "recognition/page/RleImage.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStem.h"
#include "recognition/symbols/StaveParams.h"

namespace {

int StemEndIndex(int end) {
  if (end != 0 && end != 1) throw CLocExc_BadNum(end);
  return end;
}

bool EndHoldsBeams(const TLocStemEnd& info) { return info.leftBeams != 0 || info.rightBeams != 0; }

}  // namespace

// Traces a line from each end, at most three quarters of the stem deep, and in mode 1 weighs it
// against the proposals of SecondEndBeamSearch. Top and bottom may move to the end of a gap here,
// and that search then works on the moved stem. Without page or params nothing changes.
void CLocStem::RefineEnds(CStaveParams* params, int mode) {
  if (!page || !params) return;
  const int pageWidth = page->GetPageWidth();
  const int pageHeight = page->GetPageHeight();
  const int Wf = params->GetAverage1();
  const int top = std::max(stemRect.top, 0);
  const int bottom = std::min(stemRect.bottom, pageHeight);
  const int leftLimit = std::max(stemRect.left - Wf, 0);
  const int rightLimit = std::min(stemRect.right + Wf, pageWidth);
  const int depth = 3 * (stemRect.bottom - stemRect.top) / 4;
  const int length = stemRect.bottom - stemRect.top;

  // Both sides traced from row y of an end, the band lying toward yLimit.
  const auto traceEnd = [&](int end, int y, int yLimit) {
    TLocBeamLine left(page), right(page);
    // Both sides are traced before the test, so CombineSides has the right line even when the left
    // one succeeded.
    const bool l = left.TraceFromStem(stemRect.left, y, leftLimit, yLimit, params);
    const bool r = right.TraceFromStem(stemRect.right, y, rightLimit, yLimit, params);
    return (l || r) && endSegment[static_cast<size_t>(end)].CombineSides(left, right) != 0;
  };

  bool topFound = traceEnd(0, top, top + depth);
  if (!topFound) {
    // A stem drawn short of its beam leaves a white gap under the beam: the
    // beam is traced again from below the gap.
    int gapStart = -1, gapEnd = -1;
    if (FindGapInStem(1, top, bottom, stemRect.left, stemRect.right - 1, gapStart, gapEnd) &&
        gapEnd - top > 3 && gapEnd - top < length / 3 && traceEnd(0, gapEnd, gapEnd + depth)) {
      // The top moves only after the trace from the gap's end has succeeded. For a stem of length
      // 60 with its top at 100, that end must lie in rows 104 to 119.
      topFound = true;
      stemRect.top = gapEnd;
    }
  }
  bool bottomFound = traceEnd(1, bottom, bottom - depth);
  if (!bottomFound) {
    int gapStart = -1, gapEnd = -1;
    if (FindGapInStem(1, bottom, top, stemRect.left, stemRect.right - 1, gapStart, gapEnd) &&
        bottom - gapEnd > 3 && bottom - gapEnd < length / 3 && traceEnd(1, gapEnd, gapEnd - depth)) {
      bottomFound = true;
      stemRect.bottom = gapEnd;
    }
  }
  if (topFound || bottomFound) {
    for (TLocBeamLine& line : endSegment) {
      if (line.valid) line.Normalize();
    }
  }
  if (mode != 1) return;

  std::array<TLocBeamLine, 2> proposed{TLocBeamLine(page), TLocBeamLine(page)};
  SecondEndBeamSearch(*this, page, params, proposed[0], proposed[1]);
  for (int end = 0; end < 2; ++end) {
    TLocBeamLine& line = endSegment[static_cast<size_t>(end)];
    if (line.valid) line = ChooseEndSegment(line, proposed[static_cast<size_t>(end)], end, params);
  }
  // Proposals stand in only when neither end was traced: with a line at the top alone, one for the
  // bottom is dropped.
  if (!endSegment[0].valid && !endSegment[1].valid) {
    for (int end = 0; end < 2; ++end) {
      if (proposed[static_cast<size_t>(end)].valid) endSegment[static_cast<size_t>(end)] = proposed[static_cast<size_t>(end)];
    }
  }
}

// Keeps a when both ends of b lie within a stem width of it, since the two are then taken as one
// line. Otherwise b wins by being longer by a line spacing, or by ink in the band just outside a.
// Whenever that band cannot be measured, a stays.
TLocBeamLine CLocStem::ChooseEndSegment(const TLocBeamLine& a, const TLocBeamLine& b, int end,
                                        CStaveParams* params) const {
  StemEndIndex(end);
  if (!a.valid) return b.valid ? b : a;
  if (!b.valid) return a;
  const int width = stemRect.right - stemRect.left;
  if (std::abs(b.x0 - a.x0) <= width && std::abs(b.x1 - a.x1) <= width) return a;
  const TStaveRecord* record = params ? params->GetStaveRecord() : nullptr;
  const int S = record ? record->lineSpacing : 0;
  if ((b.x1 - b.x0) - (a.x1 - a.x0) >= S) return b;

  // When the band beside a is black too, a is the inner line of a stack and
  // the proposal, reaching past it, is the beam's edge.
  const CRleImage* image = page ? page->GetRleImage() : nullptr;
  const int t = std::abs(a.thickness);
  if (!image || t <= 0 || !params) return a;
  const int shift = end == 1 ? t : -t;
  const int pageWidth = page->GetPageWidth();
  const int pageHeight = page->GetPageHeight();
  const int left = std::max(a.x0, 0);
  const int right = std::min(a.x1, pageWidth - 1);
  if (right < left) return a;
  TLocSegment band;
  band.Set(left, a.GetYAt(left) + shift, right, a.GetYAt(right) + shift, t);
  if (band.GetMinY() < 0 || band.GetMaxY() + t > pageHeight) return a;
  std::vector<uint16_t> columns(static_cast<size_t>(right - left + 1));
  const int black = image->CountBlackAlongSegment(band, columns.data());
  if (black < 0) return a;
  return static_cast<long long>(black) * 1000 / (static_cast<long long>(a.x1 - a.x0 + 1) * t) > 400 ? b : a;
}

// Attaches a beam whose upper edge is y and whose thickness t is positive, and moves the stem's
// end to the beam's outer edge. Returns 0 when the end already holds beams or the beam reaches far
// enough on neither side; in that second case EndY, thickness and slope are already overwritten,
// but both counts stay 0.
int CLocStem::SetEndBeam(int y, int x0, int x1, int t, double slope, int end) {
  TLocStemEnd& info = endInfo[static_cast<size_t>(StemEndIndex(end))];
  if (EndHoldsBeams(info)) return 0;
  info.endY = end == 0 ? y : y + t;
  const int endRow = end == 0 ? stemRect.top : stemRect.bottom;
  // With t = 8 a difference of up to 6 rows is split: a stem top at 104 and a beam at 100 give
  // EndY 102.
  if (std::abs(endRow - info.endY) <= (2 * t + 2) / 3) info.endY = (endRow + info.endY) / 2;
  info.thickness = end == 0 ? t : -t;
  info.slope = slope;
  info.leftFarY = info.rightFarY = info.endY + info.thickness;
  // A side counts as holding the beam only when it reaches one and a half thicknesses past the
  // stem, 12 columns for t = 8.
  const int g = (3 * t + 1) / 2;
  info.leftBeams = x0 <= stemRect.left - g ? 1 : 0;
  info.rightBeams = x1 >= stemRect.right + g ? 1 : 0;
  if (!EndHoldsBeams(info)) return 0;
  if (end == 1) {
    stemRect.bottom = page ? std::min(y + t, page->GetPageHeight()) : y + t;
  } else {
    stemRect.top = std::max(y, 0);
  }
  return 1;
}

int CLocStem::GetEndBeamSpan(int end, int side, int& x, int& y0, int& y1, int n) const {
  const TLocStemEnd& info = endInfo[static_cast<size_t>(StemEndIndex(end))];
  const int lines = side == 0 ? info.leftBeams : info.rightBeams;
  if (n < 0 || lines <= n) return 0;
  x = side == 0 ? stemRect.left : stemRect.right;
  const int a = info.endY + n * info.thickness;
  const int b = a + info.thickness;
  y0 = std::min(a, b);
  y1 = std::max(a, b);
  return 1;
}

// Spans from EndY to the side's far edge, so once TraceEndBeams has taken further lines the span
// covers the whole stack and its gaps.
int CLocStem::GetEndFirstBeam(int end, int side, int& x, int& y0, int& y1) const {
  const TLocStemEnd& info = endInfo[static_cast<size_t>(StemEndIndex(end))];
  if ((side == 0 ? info.leftBeams : info.rightBeams) <= 0) return 0;
  x = side == 0 ? stemRect.left : stemRect.right;
  const int far = side == 0 ? info.leftFarY : info.rightFarY;
  y0 = std::min(info.endY, far);
  y1 = std::max(info.endY, far);
  return 1;
}

// Sides is 0 for left, 1 for right and 2 for both, which takes the further of the two far edges.
// The zone is as wide as the stem and cut to its rows; an empty rectangle means no beams or
// nothing left after the cut.
TLocRect CLocStem::GetEndBeamZone(int end, int sides) const {
  const TLocStemEnd& info = endInfo[static_cast<size_t>(StemEndIndex(end))];
  if (!EndHoldsBeams(info)) return TLocRect{};
  int low = info.endY;
  int high = info.endY;
  if (sides == 0 || sides == 2) low = std::min(low, info.leftFarY), high = std::max(high, info.leftFarY);
  if (sides == 1 || sides == 2) low = std::min(low, info.rightFarY), high = std::max(high, info.rightFarY);
  low = std::max(low, stemRect.top);
  high = std::min(high, stemRect.bottom);
  if (high <= low) return TLocRect{};
  return TLocRect{stemRect.left, low, stemRect.right - stemRect.left, high - low};
}
