/*
 * Looks for a straight beam segment near the top and the bottom of a stem by measuring how much of
 * a slanted band is black, in thousandths. For each of four thicknesses a short slab at the stem's
 * end is found, given its best slope, extended both ways in steps and trimmed, then checked for
 * white on its outer side. The best surviving candidate represents that end, and when both ends
 * have one, only one of them is handed back. The ink counts go through one work buffer of the
 * stave parameters, which each count overwrites.
 */
#include "recognition/beams/StemBeamFinder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "recognition/beams/BeamAnalysisSegment.h"
#include "recognition/page/RleImage.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/StaveParams.h"

namespace {

// Per mille: a slab or segment this dense is ink, a neighbour band up to
// this dense is white enough beside a beam.
constexpr int kDense = 800;
constexpr int kWhiteBeside = 400;
// A start slab must hold this many thousandths of the stave's line ink.
constexpr int kLightSlab = 1600;
constexpr int kSlopeCount = 20;  // 0 and tan 2 to tan 38 degrees
constexpr int kMaxCandidates = 4;

int Length(const TLocSegment& s) { return s.x1 - s.x0 + 1; }

// The segment cut or moved to run from column xa to xb along its own line.
TLocSegment Along(const TLocSegment& s, int xa, int xb) {
  TLocSegment out;
  out.Set(xa, SegmentYAt(s, xa), xb, SegmentYAt(s, xb), s.thickness);
  return out;
}

}  // namespace

// Rounds halves away from zero, so rising and falling lines mirror each other: from (0, 10) to (4,
// 12) column 1 gives 11, and to (4, 8) it gives 9. Columns outside the segment are extrapolated,
// which ExtendSegmentEnd needs for its next step.
int SegmentYAt(const TLocSegment& segment, int x) {
  long long den = segment.x1 - segment.x0;
  if (den == 0) return segment.y0;
  long long num = static_cast<long long>(x - segment.x0) * (segment.y1 - segment.y0);
  if (den < 0) num = -num, den = -den;
  const long long rounded = num >= 0 ? (2 * num + den) / (2 * den) : -((-2 * num + den) / (2 * den));
  return segment.y0 + static_cast<int>(rounded);
}

// A candidate wins by being over 100 denser; within 100, by being longer by more than s, or
// thicker at a similar length. With s = 10, density 870 at length 80 beats 950 at length 60.
TBeamCandidate PickBestSegment(const std::vector<TBeamCandidate>& candidates, int s) {
  if (candidates.empty()) return {};
  TBeamCandidate best = candidates.front();
  for (size_t i = 1; i < candidates.size(); ++i) {
    const TBeamCandidate& p = candidates[i];
    if (p.neighbour > kWhiteBeside) continue;
    const int lp = Length(p.segment), lb = Length(best.segment);
    const bool closeDensity = std::abs(p.density - best.density) <= 100;
    if (best.neighbour > kWhiteBeside || p.density > best.density + 100 || (closeDensity && lp > lb + s) ||
        (closeDensity && std::abs(lp - lb) <= s && best.segment.thickness < p.segment.thickness)) {
      best = p;
    }
  }
  return best;
}

// Null params or page leave zeros here, and FindBeamSegments then returns with both results empty.
TStemBeamFinder::TStemBeamFinder(const RECT& stem, CStaveParams* params, CLocPage* page)
    : m_stem(stem), m_params(params), m_page(page) {
  const TStaveRecord* lines = params ? params->GetStaveRecord() : nullptr;
  m_s = lines ? lines->lineSpacing : 0;
  m_width = page ? page->GetPageWidth() : 0;
  m_height = page ? page->GetPageHeight() : 0;
}

bool TStemBeamFinder::IsInPage(const TLocSegment& segment) const {
  return segment.x0 >= 0 && segment.x1 < m_width && segment.x0 <= segment.x1 && segment.GetMinY() >= 0 &&
         segment.GetMaxY() + segment.thickness <= m_height && segment.thickness > 0;
}

// Also leaves the black count of each column in work buffer 4, which TrimToDensity reads.
int TStemBeamFinder::BlackCount(const TLocSegment& segment) {
  return m_page->GetRleImage()->CountBlackAlongSegment(segment, m_params->GetTrBuf(4));
}

// The page test also rules out a zero divisor. A segment off the page gives -1, which fails the
// density thresholds and so stops a search at the page edge.
int TStemBeamFinder::Density(const TLocSegment& segment) {
  if (!IsInPage(segment)) return -1;
  const int black = BlackCount(segment);
  if (black < 0) return -1;
  return static_cast<int>(static_cast<long long>(black) * 1000 /
                          (static_cast<long long>(segment.thickness) * Length(segment)));
}

void TStemBeamFinder::FindBeamSegments(TBeamAnalysisSegment& a, TBeamAnalysisSegment& b) {
  a.Reset();
  b.Reset();
  if (!m_page || !m_params || m_s <= 0 || !m_page->GetRleImage()) return;
  const TBeamCandidate upper = FindBestSegment(0);
  if (upper.density != -1) a.Set(upper.segment, upper.density);
  const TBeamCandidate lower = FindBestSegment(1);
  if (lower.density != -1) b.Set(lower.segment, lower.density);
  if (a.IsEmpty() || b.IsEmpty()) return;
  const int ra = a.segment.y1 - a.segment.y0 + 1, rb = b.segment.y1 - b.segment.y0 + 1;
  (ra < rb ? a : b).Reset();
}

TBeamCandidate TStemBeamFinder::FindBestSegment(int side) {
  const int s = Spacing();
  const int m = m_params->GetMinBeamThickness();
  const int d0 = std::max(s / 3, m);
  const int e = (4 * s + 3) / 6;
  const int delta = e - d0;
  // The trials run from about a third to two thirds of the spacing, none below the minimum m: for
  // s = 20 and m = 3 they are 6, 8, 11 and 13.
  const int trials[] = {d0, d0 + (2 * delta + 3) / 6, d0 + (4 * delta + 3) / 6, e};
  std::vector<TBeamCandidate> candidates;
  for (int t : trials) {
    t = std::max(t, m);
    TLocSegment segment;
    TBeamCandidate candidate;
    if (FindSegmentAtThickness(side, t, segment) && CheckIsolation(segment, side, candidate) &&
        candidates.size() < kMaxCandidates) {
      candidates.push_back(candidate);
    }
  }
  return PickBestSegment(candidates, s);
}

bool TStemBeamFinder::FindSegmentAtThickness(int side, int t, TLocSegment& out) {
  if (t <= 0) return false;
  TLocSegment slab;
  if (!FindStartSlab(side, t, slab)) return false;
  TLocSegment sloped;
  if (FindBestSlope(slab, side, sloped) < kDense) return false;
  out = ExtendSegment(sloped, side);
  return Length(out) >= 2 * Spacing();
}

// Tries slabs one spacing wide that cover the stem and reach out to its left or right, on every
// second row within about a third of a spacing of the end. With s = 20 and the top at 100 these
// are rows 94 to 106.
bool TStemBeamFinder::FindStartSlab(int side, int t, TLocSegment& slab) {
  const int s = Spacing();
  const int first = side == 1 ? m_stem.bottom - t - s / 3 - 2 : m_stem.top - s / 3;
  const int last = side == 1 ? m_stem.bottom - t + s / 3 : m_stem.top + s / 3;
  int best = -1;
  for (int y = first; y <= last; y += 2) {
    for (int x : {m_stem.right - s, m_stem.left}) {
      TLocSegment probe;
      probe.Set(x, y, x + s - 1, y, t);
      const int d = Density(probe);
      if (d > best) best = d, slab = probe;
    }
  }
  return best >= kDense && !IsTooLight(slab);
}

// With a line ink of 50 a slab needs 80 black pixels; a line ink of 0 rejects every slab.
bool TStemBeamFinder::IsTooLight(const TLocSegment& slab) {
  const int reference = m_params->GetLineInk();
  if (reference == 0) return true;
  const long long black = BlackCount(slab);
  return black * 1000 / reference < kLightSlab;
}

// Measures each slope on a probe about twice the slab's length, where a wrong angle loses more
// ink. The rows tried come from the stem's end, not from the slab. The result is cut back to the
// slab's columns, but the density returned is the long probe's.
int TStemBeamFinder::FindBestSlope(const TLocSegment& slab, int side, TLocSegment& out) {
  const int s = Spacing();
  const int t = slab.thickness;
  const int L = 2 * Length(slab) + 2;
  const int r = (2 * s + 3) / 6;
  const int e = side == 1 ? m_stem.bottom - t : m_stem.top + r;
  // Anchored at the stem: a slab left of the stem's centre ends the segment,
  // any other starts it.
  const bool leftOfStem = 2 * slab.x0 + Length(slab) - 1 < m_stem.left + m_stem.right - 1;
  int best = -1;
  TLocSegment chosen;
  for (int y = e - r; y <= e; y += 2) {
    for (int k = 0; k < kSlopeCount; ++k) {
      const double slope = std::tan(2.0 * k * std::numbers::pi / 180.0);
      for (int direction : {-1, 1}) {
        const int dy = static_cast<int>(direction * L * slope + 0.5);
        TLocSegment probe;
        if (leftOfStem) {
          probe.Set(slab.x1 - L + 1, y - dy, slab.x1, y, t);
        } else {
          probe.Set(slab.x0, y, slab.x0 + L - 1, y + dy, t);
        }
        const int d = Density(probe);
        if (d > best) best = d, chosen = probe;
      }
    }
  }
  if (best < 0) return -1;
  out = Along(chosen, slab.x0, slab.x1);
  return best;
}

TLocSegment TStemBeamFinder::ExtendSegment(const TLocSegment& segment, int side) {
  int leftDensity = 0, rightDensity = 0;
  const TLocSegment leftProbe = MakeEndProbe(segment, 0, leftDensity);
  const TLocSegment left = ExtendSegmentEnd(leftProbe, leftDensity, side, -1);
  const TLocSegment rightProbe = MakeEndProbe(segment, 1, rightDensity);
  const TLocSegment right = ExtendSegmentEnd(rightProbe, rightDensity, side, 1);
  TLocSegment out;
  out.Set(left.x0, left.y0, right.x1, right.y1, (left.thickness + right.thickness) / 2);
  return out;
}

TLocSegment TStemBeamFinder::MakeEndProbe(const TLocSegment& segment, int end, int& density) {
  const int k = std::min((4 * Spacing() + 3) / 6, Length(segment));
  const TLocSegment probe =
      end == 0 ? Along(segment, segment.x0, segment.x0 + k - 1) : Along(segment, segment.x1 - k + 1, segment.x1);
  density = Density(probe);
  return probe;
}

// Moves the probe outward by just over half its length, keeping its rise, and tries a few rows
// around the line's extension each time. For s = 20 a probe of 13 columns moves by 7 and tries 2
// rows up and down. It stops when no trial is dense enough, and a probe that never moved is
// returned as it came.
TLocSegment TStemBeamFinder::ExtendSegmentEnd(const TLocSegment& probe, int density, int side, int direction) {
  if (density < kDense) return probe;
  const int b = std::max(1, (Spacing() + 5) / 10);
  const int k = Length(probe);
  const int step = k / 2 + 1;
  const int rise = probe.y1 - probe.y0;
  TLocSegment last = probe;
  bool moved = false;
  for (;;) {
    const int x0 = last.x0 + direction * step;
    const int y = SegmentYAt(last, x0);
    int best = -1;
    TLocSegment chosen;
    for (int dy = -b; dy <= b; ++dy) {
      TLocSegment next;
      next.Set(x0, y + dy, x0 + k - 1, y + dy + rise, probe.thickness);
      const int d = Density(next);
      if (d < 0) continue;
      // Of equal densities the one reaching further from the stem's end.
      const bool further = side == 1 ? next.y0 > chosen.y0 : next.y0 < chosen.y0;
      if (best < 0 || d > best + 10 || (d >= best - 10 && further)) best = d, chosen = next;
    }
    if (best < kDense) break;
    last = chosen;
    moved = true;
  }
  if (!moved) return probe;
  // The segment from the probe's inner end to the last probe's outer end.
  TLocSegment joined;
  if (direction > 0) {
    joined.Set(probe.x0, probe.y0, last.x1, last.y1, probe.thickness);
  } else {
    joined.Set(last.x0, last.y0, probe.x1, probe.y1, probe.thickness);
  }
  return TrimSegmentEnd(joined, direction);
}

TLocSegment TStemBeamFinder::TrimSegmentEnd(const TLocSegment& segment, int direction) {
  const int n = Length(segment);
  if (n < 3 || !IsInPage(segment)) return segment;
  const int black = BlackCount(segment);
  // The average ink of three neighbouring columns, to match the groups TrimToDensity tests: 480
  // black pixels over 60 columns give 24, and a group of 19 or fewer is then too light.
  const int average = black * 3 / n;
  if (average <= 0) return segment;
  const int end = TrimToDensity(segment, direction, average);
  return direction > 0 ? Along(segment, segment.x0, end) : Along(segment, end, segment.x1);
}

int TStemBeamFinder::TrimToDensity(const TLocSegment& segment, int direction, int average) {
  const uint16_t* columns = m_params->GetTrBuf(4);
  // Called only to fill the buffer with this segment's column counts.
  BlackCount(segment);
  const int n = Length(segment);
  const int middle = n / 2;
  // Goes from the middle outward and ends the segment just before the first light group: with 60
  // columns going right, a light group at 45 to 47 leaves column 44 as the last.
  for (int c = middle; direction > 0 ? c + 2 < n : c - 2 >= 0; c += 3 * direction) {
    const int a = direction > 0 ? c : c - 2;
    const int count = columns[a] + columns[a + 1] + columns[a + 2];
    if (count * 1000 / average < kDense) return segment.x0 + (direction > 0 ? c - 1 : c + 1);
  }
  return direction > 0 ? segment.x1 : segment.x0;
}

// The band beside lies below the segment at the bottom end and above it at the top, and a band off
// the page refuses the candidate. The halves are measured apart so that ink on one side is not
// averaged away: 600 and 100 would pass as a mean of 350 but fail as a maximum.
bool TStemBeamFinder::CheckIsolation(const TLocSegment& segment, int side, TBeamCandidate& out) {
  out.segment = segment;
  out.density = Density(segment);
  out.neighbour = -1;
  const int shift = side == 1 ? segment.thickness : -segment.thickness;
  TLocSegment beside;
  beside.Set(segment.x0, segment.y0 + shift, segment.x1, segment.y1 + shift, segment.thickness);
  if (!IsInPage(beside)) return false;
  const int middle = (segment.x0 + segment.x1) / 2;
  const int leftHalf = Density(Along(beside, beside.x0, middle));
  const int rightHalf = Density(Along(beside, std::min(middle + 1, beside.x1), beside.x1));
  out.neighbour = std::max(leftHalf, rightHalf);
  return out.neighbour <= kWhiteBeside;
}
