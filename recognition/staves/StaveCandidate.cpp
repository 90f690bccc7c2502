// Stave candidates: seeds at one spacing and slope grouped into the lines of
// one stave, lines missing among them looked for in narrow bands.

#include "recognition/staves/StaveCandidate.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "recognition/page/PageState.h"
#include "recognition/page/RleImage.h"
#include "recognition/page/RunTable.h"
#include "recognition/staves/StaveDetection.h"

namespace {

// The vertical drift, in pixels, between two lines of the mean slope whose
// centre pieces lie apart; rounded half away from zero.
int SlopeCorrection(int meanSlope, const TLineTrace& upper, const TLineTrace& lower) {
  const int e = meanSlope * (lower.CentreSum() - upper.CentreSum());
  if (e == 0) return 0;
  return e > 0 ? (e + 1024) >> 11 : -((-e + 1024) >> 11);
}

// The range of spacings a stave's lines may have.
struct TSpacingLimits {
  int min = 0;
  int max = 0;
};

// The limits from the seeds' spacings, narrowed to the spacing that most
// seeds from a on agree on when four or more do.
TSpacingLimits SpacingLimits(const TLineSeedList& seeds, int a, int unit, int dpi) {
  const int n = seeds.Seeds();
  TSpacingLimits limits;
  limits.min = seeds.spacing2 ? seeds.spacing2 : seeds.minDistance;
  limits.max = std::max(seeds.spacing1 + std::max(dpi / 64, 3), dpi / 64 + 2 * limits.min);
  struct Bin {
    int value, votes, sum;
  } bins[20];
  int used = 0;
  for (int j = a; j < n; ++j) {
    const int d = seeds.entries[j + 1].leftY - seeds.entries[j].leftY;
    if (d >= 2 * limits.max) break;
    int k = 0;
    while (k < used && std::abs(bins[k].value - d) > unit) ++k;
    if (k < used) {
      bins[k].sum += d;
      ++bins[k].votes;
      bins[k].value = (bins[k].sum + bins[k].votes / 2) / bins[k].votes;
      if (bins[k].votes >= 5) break;
    } else {
      bins[used++] = {d, 1, d};
      if (used == 20) break;
    }
  }
  int top = -1;
  for (int k = 0; k < used; ++k) {
    if (top < 0 || bins[k].votes > bins[top].votes) top = k;
  }
  if (top >= 0 && bins[top].votes >= 4) {
    limits.min = std::max(bins[top].value - unit, limits.min);
    limits.max = std::min(limits.max, bins[top].value + unit);
  }
  return limits;
}

// The lines of a candidate as they are gathered: the slots (lines[4] and
// lines[5] the starting pair), the next free slot, the seeds taken and the
// spacing as it stands.
struct TCandidateLines {
  TLineTrace* lines = nullptr;
  int next = 0;
  int taken = 0;
  int spacing = 0;
  bool bridged = false;  // a vanished line put between two seeds
};

// The seeds after the starting pair that continue its lines one spacing
// apart (a line missing between two is looked for where it should be).
void TakeFollowingSeeds(CStaveDetection& detection, TLineSeedList& seeds, int a, int meanSlope, int minSpacing,
                        TCandidateLines& found) {
  const int sixth = detection.Page().sixth;
  const int width = detection.Page().bitmap.width;
  const int n = seeds.Seeds();
  TLineTrace* lines = found.lines;
  int& next = found.next;
  int& spacing = found.spacing;
  auto slopeOf = [](const TLineSeed& s) { return SlopeOf(s.rightX - s.leftX, s.rightY - s.leftY); };
  auto take = [&](int j) {
    BuildLineTrace(lines[next], seeds.entries[j], sixth);
    lines[next].Seed() = static_cast<int16_t>(j);
    ++next;
    ++found.taken;
  };
  TLineSeedList scratch;
  for (int j = a + 2; j <= n && next <= 13; ++j) {
    TLineSeed& seed = seeds.entries[j];
    const TLineTrace& last = lines[next - 1];
    seed.slope = static_cast<int16_t>(slopeOf(seed));
    if (seed.y - last.CentreY() > 2 * spacing + minSpacing / 4 || std::abs(seed.slope) > 63) break;
    TLineTrace probe;
    BuildLineTrace(probe, seed, sixth);
    const int d = seed.y - last.CentreY() - SlopeCorrection(meanSlope, last, probe);
    if (std::abs(seed.slope - meanSlope) <= 15 && std::abs(d - spacing) <= minSpacing / 4 + 1) {
      take(j);
      spacing = (d + spacing) / 2;
    } else if (std::abs(d - 2 * spacing) > minSpacing / 4 + 2) {
      if (std::abs(seed.y - last.CentreY() - spacing) > minSpacing / 2 + 1) continue;
      take(j);
      spacing = (d + spacing) / 2;
    } else {
      const int rows = minSpacing / 2 + 1;
      const int start = last.CentreY() + spacing - minSpacing / 4;
      if (detection.SearchLineBand(start, rows, sixth, LineBandOrigin(last, width, sixth), scratch) < rows) {
        BuildLineTrace(lines[next], scratch.entries[1], sixth);
        ++next;
        spacing = (d + spacing) / 3;
        if (next <= 13) take(j);
      } else if (!found.bridged && std::abs(seed.slope - meanSlope) <= 15 && next <= 12 &&
                 last.First() == probe.First() && last.End() == probe.End()) {
        // A line of one pixel at a low resolution can fall between two rows
        // and vanish when the page is thresholded; a stave missing its middle
        // line would otherwise split into two pairs that neither make a
        // stave. The lost line lies halfway between its neighbours.
        TLineTrace& middle = lines[next];
        middle = last;
        for (int w = last.First(); w < last.End(); ++w) {
          middle.words[w] = static_cast<int16_t>((last.words[w] + probe.words[w]) / 2);
        }
        middle.Seed() = kVanishedLineSeed;
        ++next;
        found.bridged = true;
        spacing = (d + spacing) / 3;
        take(j);
      } else if (d - spacing > minSpacing / 2 + 1) {
        continue;
      } else {
        take(j);
        spacing = (d + spacing) / 2;
      }
    }
  }
}

// The share, in percent, of the columns under the line one spacing from near
// (shift rows, the line's slope kept) whose ink lies along the line: the ink
// in the line's row or one either side, less that a third of a spacing above
// or below, so that stems, heads and barlines crossing the row count for
// nothing. A staff line covers most of its stave; a ledger line, a beam or
// the pixels left of a line that vanished in thresholding far less.
int InkShareAlong(const CStaveDetection& detection, const TLineTrace& near, int shift, int spacing) {
  const TPageState& page = detection.Page();
  const int first = std::max(near.FirstX(), 0);
  const int end = std::min(near.LastX(), page.bitmap.width - 1);
  if (end - first < 16) return 0;
  auto inkOf = [&](int row, int x0, int x1) {
    if (row < 0 || row >= page.bitmap.height) return 0;
    const uint16_t* record = page.rleImage.FindRowRecord(row);
    return record ? static_cast<int>(CountBlackInSpan(x0, x1, record)) : 0;
  };
  const int off = spacing / 3 + 1;
  constexpr int kPieces = 16;
  int ink = 0;
  for (int k = 0; k < kPieces; ++k) {
    const int x0 = first + (end - first) * k / kPieces;
    const int x1 = first + (end - first) * (k + 1) / kPieces;
    const int y = CStaveDetection::LineYAt((x0 + x1) / 2, near) + shift;
    int best = 0;
    for (int row = y - 1; row <= y + 1; ++row) best = std::max(best, inkOf(row, x0, x1));
    ink += std::max(0, best - std::min(inkOf(y - off, x0, x1), inkOf(y + off, x0, x1)));
  }
  return 100 * ink / (end - first);
}

// A band line taken as a stave's outer line must run along the stave.
constexpr int kOuterLineInkShare = 30;

// The columns between rows top and bottom (exclusive) inked from one to the
// other, as a barline of the stave is when the rows are its outer lines'.
int FullColumns(const CStaveDetection& detection, int left, int right, int top, int bottom) {
  const TPageState& page = detection.Page();
  TRleRect window;
  window.Set(std::max(left, 0), std::max(top, 0), std::min<int>(right, page.bitmap.width),
             std::min<int>(bottom, page.bitmap.height));
  if (window.IsEmpty()) return 0;
  std::vector<uint16_t> columns(static_cast<size_t>(window.right - window.left), 0);
  int min = 0, max = 0, mean = 0;
  page.rleImage.GetColumnProfile(window, min, max, mean, columns.data());
  const int height = window.bottom - window.top;
  return static_cast<int>(std::count_if(columns.begin(), columns.end(), [&](uint16_t c) { return c + 1 >= height; }));
}

// A copy of line moved by shift rows.
void ShiftedLine(TLineTrace& out, const TLineTrace& line, int shift) {
  out = line;
  for (int w = line.First(); w < line.End(); w += 2) out.words[w + 1] = static_cast<int16_t>(line.words[w + 1] + shift);
  out.Seed() = kVanishedLineSeed;
}

// How many of lost lines lie above the lines from top to bottom, told by
// where ink through all of them ends: a barline ends on its stave's outer
// lines, one through a whole system at least on the outer lines of its top
// and bottom staves, which a line put a spacing off would leave a spacing
// short of it. Each column through the lines votes for the ways that put an
// outer line where its ink starts or ends; -1 when no way gets a barline's
// width of votes and twice those of any other.
int PlaceByBarlineEnds(const CStaveDetection& detection, const TLineTrace& top, const TLineTrace& bottom, int v,
                       int lost) {
  const TPageState& page = detection.Page();
  const int first = std::max(std::min(top.FirstX(), bottom.FirstX()), 0);
  const int end = std::min(std::max(top.LastX(), bottom.LastX()), page.bitmap.width - 1);
  const int near = std::max(1, v / 4);
  std::array<int, 4> votes{};
  for (int x = first; x <= end; ++x) {
    const int topY = CStaveDetection::LineYAt(x, top);
    const int bottomY = CStaveDetection::LineYAt(x, bottom);
    int runTop = (topY + bottomY) / 2, runEnd = runTop;
    if (page.rleImage.GetColumnRun(x, runTop, runEnd) != kBlackRun) continue;
    if (runTop >= topY || runEnd <= bottomY + 1) continue;
    for (int above = 0; above <= lost; ++above) {
      const int below = lost - above;
      votes[static_cast<size_t>(above)] += std::abs(runTop - (topY - above * v)) <= near;
      votes[static_cast<size_t>(above)] += std::abs(runEnd - 1 - (bottomY + below * v)) <= near;
    }
  }
  int best = -1, most = 0, runnerUp = 0;
  for (int above = 0; above <= lost; ++above) {
    const int n = votes[static_cast<size_t>(above)];
    if (n > most) {
      runnerUp = most;
      most = n, best = above;
    } else {
      runnerUp = std::max(runnerUp, n);
    }
  }
  return most >= (v + 2) / 4 && most > 2 * runnerUp + 1 ? best : -1;
}

// Lines the seeds missed above and below, looked for a spacing away; the
// first slot filled.
int AddMissedLines(CStaveDetection& detection, int minSpacing, TCandidateLines& found) {
  const int sixth = detection.Page().sixth;
  const int unit = detection.Page().unit;
  const int width = detection.Page().bitmap.width;
  const int height = detection.Page().bitmap.height;
  TLineTrace* lines = found.lines;
  TLineSeedList scratch;
  int firstSlot = 4;
  while (firstSlot > 1) {
    const int start = lines[firstSlot].CentreY() - minSpacing / 4 - found.spacing;
    if (start < unit) break;
    const int rows = minSpacing / 2 + 2;
    const int origin = LineBandOrigin(lines[firstSlot], width, sixth);
    if (detection.SearchLineBand(start, rows, sixth, origin, scratch) >= rows) break;
    const int shift = scratch.entries[1].y - lines[firstSlot].CentreY();
    if (InkShareAlong(detection, lines[firstSlot], shift, found.spacing) < kOuterLineInkShare) break;
    --firstSlot;
    BuildLineTrace(lines[firstSlot], scratch.entries[1], sixth);
  }
  while (found.next < 11) {
    const int start = lines[found.next - 1].CentreY() + found.spacing - minSpacing / 4;
    if (start + minSpacing + 4 > height) break;
    const int rows = minSpacing / 2 + 2;
    const int origin = LineBandOrigin(lines[found.next - 1], width, sixth);
    if (detection.SearchLineBand(start, rows, sixth, origin, scratch) >= rows) break;
    const int shift = scratch.entries[1].y - lines[found.next - 1].CentreY();
    if (InkShareAlong(detection, lines[found.next - 1], shift, found.spacing) < kOuterLineInkShare) break;
    BuildLineTrace(lines[found.next], scratch.entries[1], sixth);
    ++found.next;
  }
  // Fewer than five lines: the others vanished at either side (a page of
  // low resolution thresholds away up to three of them). The stave's own
  // barlines reach its outer lines and not a spacing beyond (stems are
  // shorter): each way of putting the lost lines above and below spans the
  // same height, and the one its barlines fill clearly more often than any
  // other wins. Barlines through a whole system, and a brace, fill each way:
  // with three ways or more, what the emptiest holds is left out of each,
  // and the winner must hold a barline's width or more beyond it. With two
  // ways, padding decides when both are full.
  const int have = found.next - firstSlot;
  const int lost = 5 - have;
  if (have >= 2 && lost > 0 && firstSlot - lost >= 1 && found.next + lost <= 11) {
    const int v = found.spacing;
    const TLineTrace& top = lines[firstSlot];
    const TLineTrace& bottom = lines[found.next - 1];
    const int left = std::min(top.FirstX(), bottom.FirstX());
    const int right = std::max(top.LastX(), bottom.LastX());
    std::array<int, 4> columns{};
    for (int above = 0; above <= lost; ++above) {
      const int below = lost - above;
      const int from = above > 0 ? top.CentreY() - above * v + 3 : top.CentreY() + 2;
      const int to = below > 0 ? bottom.CentreY() + below * v - 3 : bottom.CentreY() - 2;
      columns[static_cast<size_t>(above)] = FullColumns(detection, left, right, from, to);
    }
    const auto ways = columns.begin() + lost + 1;
    const int common = lost >= 2 ? *std::min_element(columns.begin(), ways) : 0;
    int best = -1, bestColumns = 0, runnerUp = 0;
    for (int above = 0; above <= lost; ++above) {
      const int beyond = columns[static_cast<size_t>(above)] - common;
      if (beyond > bestColumns) {
        runnerUp = bestColumns;
        bestColumns = beyond, best = above;
      } else {
        runnerUp = std::max(runnerUp, beyond);
      }
    }
    if (lost >= 2 && bestColumns < (v + 2) / 4) best = -1;
    // Ink through the lines on both sides alike: where it ends decides.
    if (best >= 0 && bestColumns <= 2 * runnerUp + 1) best = -1;
    if (best < 0) best = PlaceByBarlineEnds(detection, top, bottom, v, lost);
    if (best >= 0) {
      // Moved by the lines' own spacing, which the rounded one is not.
      const int step = (bottom.CentreY() - top.CentreY() + (have - 1) / 2) / (have - 1);
      for (int k = 0; k < best; ++k) {
        --firstSlot;
        ShiftedLine(lines[firstSlot], lines[firstSlot + 1], -step);
      }
      for (int k = 0; k < lost - best; ++k) {
        ShiftedLine(lines[found.next], lines[found.next - 1], step);
        ++found.next;
      }
    }
  }
  return firstSlot;
}

}  // namespace

void BuildLineTrace(TLineTrace& trace, const TLineSeed& seed, int longLength) {
  trace = TLineTrace{};
  const int left = seed.centreStart - seed.leftX < longLength / 2 ? seed.leftX - longLength : seed.leftX;
  const int right = seed.rightX - seed.centreEnd < longLength / 2 ? seed.rightX + longLength : seed.rightX;
  trace.First() = kTraceFirstWord;
  trace.End() = kTraceEndWord;
  trace.Slope() = seed.slope;
  trace.SetPoint(18, left, seed.leftY);
  trace.SetPoint(20, seed.centreStart, seed.y);
  trace.SetPoint(22, seed.centreEnd, seed.y);
  trace.SetPoint(24, right, seed.rightY);
}

int LineBandOrigin(const TLineTrace& near, int width, int longLength) {
  // A centre seed's piece lies in the centre window, 2L either side of the
  // middle; any other was seeded in its own stave's window.
  const int start = near.X(kTraceCentreStart);
  const int end = near.X(kTraceCentreEnd);
  if (start >= width / 2 - 2 * longLength && end <= width / 2 + 2 * longLength) return width / 2;
  return (start + end) / 2 - longLength;
}

int CStaveDetection::SearchLineBand(int firstRow, int rows, int halfWindow, int origin, TLineSeedList& scratch) {
  scratch = TLineSeedList{};
  scratch.count = 1;
  int consumed = 0;
  while (consumed < rows) {
    const int band = ScanSeedBand(firstRow + consumed, scratch, halfWindow, origin);
    if (scratch.count > 1) return consumed;
    if (band < 0) break;
    consumed += std::max(band, 1);
  }
  return std::max(consumed, rows);
}

int CStaveDetection::BuildStaveCandidate(int flag, int a, TStaveCandidate& candidate, TLineSeedList& seeds) {
  (void)flag;  // every caller asks for neighbouring lines one spacing apart
  candidate = TStaveCandidate{};
  const int unit = m_page.unit;
  const int n = seeds.Seeds();
  if (a < 1 || a + 1 > n) return 0;
  const TSpacingLimits limits = SpacingLimits(seeds, a, unit, m_page.dpi);

  auto slopeOf = [](const TLineSeed& s) { return SlopeOf(s.rightX - s.leftX, s.rightY - s.leftY); };
  TLineSeed& first = seeds.entries[a];
  TLineSeed& second = seeds.entries[a + 1];
  first.slope = static_cast<int16_t>(slopeOf(first));
  second.slope = static_cast<int16_t>(slopeOf(second));
  if (std::abs(first.slope) > 63 || std::abs(second.slope) > 63) return 0;
  const bool endsApart =
      std::abs(first.leftX - second.leftX) > 4 * m_page.sixth || std::abs(first.rightX - second.rightX) > 4 * m_page.sixth;
  if (std::abs(first.slope - second.slope) >= (endsApart ? 9 : 5)) return 0;
  const int meanSlope = (first.slope + second.slope) >> 1;

  TLineTrace* lines = candidate.lines;
  BuildLineTrace(lines[4], first, m_page.sixth);
  lines[4].Seed() = static_cast<int16_t>(a);
  BuildLineTrace(lines[5], second, m_page.sixth);
  lines[5].Seed() = static_cast<int16_t>(a + 1);
  const int spacing = second.y - first.y - SlopeCorrection(meanSlope, lines[4], lines[5]);
  if (spacing < limits.min || spacing > limits.max + (unit + 2) / 4) return 0;

  TCandidateLines found{lines, 6, 2, spacing};
  TakeFollowingSeeds(*this, seeds, a, meanSlope, limits.min, found);
  // Two lines make a stave only when the lines missed beside them are
  // found or put back.
  const int firstSlot = found.taken >= 2 ? AddMissedLines(*this, limits.min, found) : 4;
  if (found.taken < 2 || (found.taken == 2 && found.next - firstSlot < 5)) {
    candidate.firstSlot = candidate.endSlot = candidate.spacing = 0;
    return 0;
  }
  candidate.firstSlot = static_cast<int16_t>(firstSlot);
  candidate.endSlot = static_cast<int16_t>(found.next);
  candidate.spacing = static_cast<int16_t>(found.spacing);
  return found.taken;
}

int CStaveDetection::LineYAt(int x, const TLineTrace& trace) {
  const int first = trace.First();
  const int end = trace.End();
  if (end <= first) return 0;
  if (x <= trace.X(first)) return trace.Y(first);
  for (int w = first; w + 2 < end; w += 2) {
    const int x0 = trace.X(w);
    const int x1 = trace.X(w + 2);
    if (x > x1) continue;
    // Along the seed's centre piece the line is level by construction.
    if (w == kTraceCentreStart) return trace.Y(w);
    if (x1 == x0) return trace.Y(w);
    return trace.Y(w) + (trace.Y(w + 2) - trace.Y(w)) * (x - x0) / (x1 - x0);
  }
  return trace.LastY();
}


