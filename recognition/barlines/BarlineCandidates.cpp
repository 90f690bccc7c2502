// The tests that tell a barline from the other vertical strokes that cross a
// stave: stems stick out of the stave or carry a head or a flag on one side,
// clef and letter strokes stand near the stave start, beams and heads make the
// rows beside the stroke black across. A barline spans the stave from its top
// line to its bottom line with only the staff lines on either side.

#include <algorithm>
#include <cstdlib>

#include "recognition/barlines/BarlineDetection.h"
#include "recognition/barlines/StrokeProbe.h"
#include "recognition/page/PageState.h"
#include "recognition/page/RleImage.h"
#include "recognition/page/StaveTable.h"
#include "recognition/page/WinRect.h"

namespace {

constexpr int kMaxWindow = 2000;
constexpr int kThin = 2;
constexpr int kThick = 4;
constexpr int kAlone = 1;

struct TRunSpan {
  int x = 0;
  int width = 0;
};

}  // namespace

// One candidate run of a stave band with what the tests measure of it.
class CBarlineCandidate {
 public:
  CBarlineCandidate(CBarlineDetection& detection, int i, int maxw, TBarlineEntry& entry)
      : m_rec(detection),
        m_image(detection.Page().rleImage),
        m_probe(m_image, detection.Page().bitmap.width, detection.Page().bitmap.height),
        m_entry(entry),
        m_stave(CurrentStave(detection)),
        m_maxw(maxw) {
    const int16_t* runs = detection.GetRunList();
    const int n = runs[0] / 2;
    m_W = detection.Page().bitmap.width;
    m_H = detection.Page().bitmap.height;
    m_U = detection.Page().unit;
    m_high = detection.Page().dpi > 192;
    m_S = m_stave.lineSpacing;
    m_w = m_stave.lineWeight;
    m_run = TRunSpan{runs[2 + 2 * i], runs[3 + 2 * i]};
    m_first = i == 0;
    m_last = i == n - 1;
    m_previousEnd = m_first ? 0 : runs[2 * i] + runs[2 * i + 1];
    m_nextStart = m_last ? m_W : runs[4 + 2 * i];
    TStaffLines lines{};
    lines.x = m_run.x;
    InterpolateStaffLines(lines, m_stave);
    m_L0 = TopLine(lines);
    m_Ln = BottomLine(lines);
    SetWindow();
  }

  int Grouped(int j, const TBarlineRow& row, bool skipAbove, bool skipBelow) {
    int k = 0;
    if (FullHeight(j, row, false, k)) return k;
    if (!General(false, k)) return Kind(k);
    if (!Ends(skipAbove, skipBelow)) return Kind(0);
    if (!m_high) return Kind(k);
    if (!skipAbove && !skipBelow && !FreeBeyond()) return Kind(0);
    if (!GroupedSides(k)) return Kind(k);
    if (!GroupedHalves()) return Kind(0);
    return Kind(Quarters() ? k : 0);
  }

  int Single(int j, const TBarlineRow& row) {
    int k = 0;
    if (FullHeight(j, row, true, k)) return k;
    if (!General(true, k)) return Kind(k);
    if (!Ends(false, false)) return Kind(0);
    if (!m_high) return Kind(k);
    if (!FreeBeyond()) return Kind(0);
    if (HeadAtAnEnd()) return Kind(0);
    if (!SingleSides(k)) return Kind(k);
    if (!SingleHalves()) return Kind(0);
    return Kind(Quarters() ? k : 0);
  }

 private:
  static const TStaveRecord& CurrentStave(const CBarlineDetection& detection) {
    const TStaveTable& table = *detection.Page().staveTable;
    return table.staves[std::clamp(table.current, 0, kMaxStaves - 1)];
  }

  int Kind(int k) {
    m_entry.kind = static_cast<int16_t>(k);
    return k;
  }

  void SetEntry(int x0, int y0, int x1, int y1) {
    m_entry.x0 = static_cast<int16_t>(x0);
    m_entry.y0 = static_cast<int16_t>(y0);
    m_entry.x1 = static_cast<int16_t>(x1);
    m_entry.y1 = static_cast<int16_t>(y1);
  }

  // The search window: the run widened by half the width limit on either
  // side, but not over its neighbours.
  void SetWindow() {
    const int half = m_maxw / 2;
    int left = std::max(0, m_run.x - half);
    if (!m_first && m_previousEnd >= left) left = m_previousEnd;
    int right = std::min({m_W, m_run.x + half + m_run.width, m_nextStart});
    if (left >= right) {
      const int m = std::max(1, m_U / 2);
      const int oldLeft = left;
      left = std::max(0, right - m);
      right = std::min(m_W, oldLeft + m);
    }
    m_left = left;
    m_right = right;
    m_top = std::max(0, m_L0 - m_U);
    m_bottom = std::min(m_H, m_Ln + m_U);
    m_h = m_bottom - m_top;
  }

  // Stage A: a stroke away from the start that spans the stave and stops there.
  bool FullHeight(int j, const TBarlineRow& row, bool single, int& result) {
    if (m_run.x <= m_stave.xStart + 4 * m_maxw) return false;
    const int a = m_run.x - m_maxw / 2;
    const int b = m_run.x + m_maxw / 2 + m_run.width;
    const int M1 = m_probe.ColumnMax(a, m_L0, b, m_Ln);
    const TProbe p2 = m_probe.Columns(a, m_L0 - m_maxw, b, m_Ln + m_maxw);
    const int U = m_U;
    if (std::abs(p2.max - m_h) > U + U / 2 || std::abs(M1 - (m_h - 2 * U)) > U) return false;
    const int threshold = single ? m_w + m_w / 4 : std::max(m_w + m_w / 4, p2.mean);
    int x = 0, width = 0;
    const int k = static_cast<int>(m_rec.MeasureFullHeightStroke(m_probe, threshold, p2.max, x, width));
    if (k == 0) return false;
    SetEntry(x, std::max(0, m_L0 - U), x + width, std::min(m_H, m_Ln + U));
    m_x = x;
    m_width = width;
    m_x1 = x + width;
    // A stem that spans the stave from its head at the bottom line to the
    // top line looks like this stroke too; a single stave has no other
    // stave to outvote it.
    const bool stem = single && m_high && HeadAtAnEnd();
    result = Kind(stem || (j > 1 && std::abs(x - row.entries[j - 1].x0) < U) ? 0 : k);
    return true;
  }

  // Stage B: the stroke measured in the window, and the tests of its height
  // and place. False ends the test with k as the result.
  bool General(bool single, int& k) {
    const int U = m_U;
    const int S = m_S;
    const int w = m_w;
    k = 0;
    if (m_right - m_left >= kMaxWindow) return false;
    const TProbe window = m_probe.Columns(m_left, m_top, m_right, m_bottom);
    const int M = window.max;
    int t = 2 * w - w / 4 + (S < w ? U / 2 : 0);
    if (m_high) t = std::max(t, 2 * S);
    const ECandidateRun run = m_rec.MeasureCandidateRun(m_probe, t, M, window.mean, m_x, m_width, single);
    if (run == ECandidateRun::kNoColumn) return false;
    k = static_cast<int>(run);
    m_x1 = m_x + m_width;
    SetEntry(m_x, std::max(0, m_L0 - U), m_x1, m_top + M);
    const int xs = m_stave.xStart;
    if (single) {
      POINT top{}, bottom{};
      TRleRect trace;
      trace.Set(std::max(0, m_x - U), std::max(0, m_L0 - U), std::min(m_W, m_x1 + U), std::min(m_H, m_Ln + U));
      if (!trace.IsEmpty()) m_image.TraceVerticalLine(trace, S / 2, top, bottom);
      if (bottom.y - top.y < 4 * S - S / 2) k = 0;
      if (m_x - 2 * U < xs && m_width >= 4 * U) k = kThick;
      else if (k == 0) return false;
    } else if (m_x - 4 * U < xs) {
      k = m_width < std::max(w / 2, 2 * U) ? kThin : kThick;
    } else if (k == 0) {
      return false;
    }
    if (m_x - 2 * U < xs) {
      // A stroke at the stave start only as tall as the lines stands alone.
      if (M < w + 2 * S) k = kAlone;
      return false;
    }
    if (M < w + S + S / 2) {
      if (k != kThin) {
        k = 0;
        return false;
      }
      k = kAlone;
    }
    // Where a clef stands a thin stroke is one of its strokes.
    const bool clefPlace = m_x > xs + S / 2 && m_x < xs + 2 * S;
    if (M < m_h / 2 - m_h / 8 || clefPlace) {
      k = 0;
      return false;
    }
    return true;
  }

  // Stage C: a white row just beyond each end of the stave.
  bool Ends(bool skipAbove, bool skipBelow) {
    const int U = m_U;
    const int left = m_x - U;
    const int right = m_x1 + std::max(2, U / 2);
    if (!skipAbove && m_probe.RowMin(left, m_L0 - 8 * U, right, m_L0 + U) != 0) return false;
    if (!skipBelow && m_probe.RowMin(left, m_Ln - U, right, m_Ln + 8 * U) != 0) return false;
    return true;
  }

  // Stage D: free rows above and below the stave beside the stroke's columns.
  bool FreeBeyond() {
    const int U = m_U;
    const TProbe above = m_probe.Columns(m_x, m_L0 - U - m_S, m_x1, m_L0);
    const TProbe below = m_probe.Columns(m_x, m_Ln, m_x1, m_Ln + U + m_S);
    return above.rows - above.max > U && below.rows - below.max > U;
  }

  // Rows of [top, bottom) where ink begins within a unit of the stroke's
  // side and runs on at least the reach from it without being a staff line
  // (a run as long as three spaces).
  int RowsReachingOut(int top, int bottom, bool left, int reach) {
    const int beside = left ? m_x - 1 : m_x1;
    if (beside < 0 || beside >= m_W) return 0;
    int rows = 0;
    for (int y = std::max(0, top); y < std::min(m_H, bottom); ++y) {
      int x = beside;
      int end = 0;
      if (m_image.GetRowRun(x, end, y) == kWhiteRun) {
        // The white beside the stroke; the ink beyond it when it is near.
        const bool near = left ? m_x - x <= m_U && x > 0 : end - m_x1 <= m_U && end < m_W;
        if (!near) continue;
        x = left ? x - 1 : end;
        if (m_image.GetRowRun(x, end, y) != kBlackRun) continue;
      }
      const int out = left ? m_x - x : end - m_x1;
      if (end - x < 3 * m_S && out >= reach) ++rows;
    }
    return rows;
  }

  // A note head at the stroke's foot or top makes it a stem, however far the
  // stroke runs: on one side, the rows of the stave's outer steps at one end
  // reach out from the stroke (touching it or nearly) a quarter space or
  // more, and those at the other end do not. A note after or before a
  // barline leaves white between them; ink beside the whole stroke (another
  // stroke, a dark side) is no head.
  bool HeadAtAnEnd() {
    const int S = m_S;
    const int quarter = std::max(2, S / 4);
    // A head meets the stroke within half its height of the stroke's ends;
    // ink further off (a tuplet's number over a stem's tip) is not beside it.
    int strokeTop = m_L0 - S / 2;
    int strokeEnd = m_Ln + S / 2 + 1;
    int y = Mid();
    int end = 0;
    if (m_image.GetColumnRun(m_x + (m_width - 1) / 2, y, end) == kBlackRun) {
      strokeTop = std::max(strokeTop, y - S / 2);
      strokeEnd = std::min(strokeEnd, end + S / 2);
    }
    for (const bool left : {true, false}) {
      const int foot = RowsReachingOut(std::max(strokeTop, m_Ln - S - S / 2), strokeEnd, left, quarter);
      const int top = RowsReachingOut(strokeTop, std::min(strokeEnd, m_L0 + S + S / 2 + 1), left, quarter);
      if ((foot >= quarter) != (top >= quarter)) return true;
    }
    return false;
  }

  struct TSides {
    TProbe left;
    TProbe right;
  };
  TSides Sides(int top, int bottom, int strip) {
    TSides sides;
    sides.left = m_probe.Columns(m_x - strip, top, m_x, bottom);
    sides.right = m_probe.Columns(m_x1, top, m_x1 + strip, bottom);
    return sides;
  }

  // The comparison of two light sides shared by both tests. False ends the
  // test with k.
  bool CompareLightSides(const TSides& sides, int d, int& k) {
    const int U = m_U;
    const int xEnd = m_stave.xEnd;
    if (d < U) return true;
    if (std::abs(m_x1 - xEnd) < 2 * U) {
      const int M = m_probe.ColumnMax(m_x - U / 2, m_L0, m_x1 + U / 2, m_Ln);
      if (M <= m_S + m_w + m_w / 2) k = 0;
      return false;
    }
    const int larger = std::max(sides.left.min, sides.right.min);
    if (d <= U + U / 2) {
      const int half = (m_Ln - m_L0) / 2;
      if (sides.left.max < half && sides.right.max < half) k = kAlone;
    } else if (larger > m_w - d / 4 - U) {
      k = 0;
      return false;
    }
    return true;
  }

  // Stage E of the grouped test.
  bool GroupedSides(int& k) {
    const int U = m_U;
    const int S = m_S;
    const int w = m_w;
    const TSides sides = Sides(m_L0 - (U + 1) / 2, m_Ln + (U + 1) / 2, 2 * U);
    const int mL = sides.left.min;
    const int mR = sides.right.min;
    const int T = std::max((6 * w + 3) / 5, (4 * S + 3) / 5);
    const int clearance = U + (U + 1) / 2;
    const bool freeLeft = m_first || m_run.x - m_previousEnd >= clearance;
    const bool freeRight = m_last || m_nextStart - (m_run.x + m_run.width) >= clearance;
    const int crowded = std::max(w, S);
    if (mL > (freeLeft ? T : crowded) || mR > (freeRight ? T : crowded)) {
      k = 0;
      return false;
    }
    if (freeLeft && freeRight) {
      const int d = std::abs(mR - mL);
      int dmin = w < 1 || w > (S + 1) / 2 ? 2 * U : (w + 3) / 5;
      dmin = std::max(dmin, U + U / 2);
      const int xEnd = m_stave.xEnd;
      if (d >= dmin && std::abs(m_run.x - xEnd) > U && std::abs(m_run.x + m_run.width - xEnd) > U) {
        k = 0;
        return false;
      }
      return CompareLightSides(sides, d, k);
    }
    const int darkerRight = mR - mL;
    const int darkerLeft = mL - mR;
    if (freeLeft && darkerLeft >= U && darkerLeft < S) {
      k = 0;
      return false;
    }
    if (!freeLeft && darkerRight >= U && darkerRight < S) {
      k = 0;
      return false;
    }
    return true;
  }

  // Stage E of the single test: a side darker than the lines leaves the
  // decision to the halves and quarters.
  bool SingleSides(int& k) {
    const int U = m_U;
    const TSides sides = Sides(m_L0 + U, m_Ln - U, 2 * U);
    const int limit = m_w + m_w / 2;
    if (sides.left.min > limit || sides.right.min > limit) return true;
    return CompareLightSides(sides, std::abs(sides.right.min - sides.left.min), k);
  }

  // One-unit strips beside the stroke over the rows, and the stroke's own
  // column maximum there.
  struct TStrips {
    int left = 0;
    int right = 0;
    int stroke = 0;
    int Spread() const { return std::abs(left - right); }
    int Lighter() const { return std::max(left, right); }
  };
  TStrips Strips(int top, int bottom) {
    TStrips s;
    s.left = m_probe.Columns(m_x - m_U, top, m_x, bottom).min;
    s.right = m_probe.Columns(m_x1, top, m_x1 + m_U, bottom).min;
    s.stroke = m_probe.ColumnMax(m_x, top, m_x1, bottom);
    return s;
  }

  // A band whose strips differ (a head on one side) needs a white row across
  // the stroke near the stave's edge.
  bool BandNeedsWhiteRow(int bandTop, int bandBottom, int rowsTop, int rowsBottom) {
    if (Strips(bandTop, bandBottom).Spread() <= m_w / 2) return true;
    return m_probe.RowMin(m_x - m_U, rowsTop, m_x1 + m_U, rowsBottom) == 0;
  }

  int Mid() const { return (m_L0 + m_Ln) / 2; }

  // Stage F of the grouped test.
  bool GroupedHalves() {
    const int U = m_U;
    const int S = m_S;
    const int w = m_w;
    const int mid = Mid();
    if (!BandNeedsWhiteRow(m_L0 - S, mid + S / 2, m_L0 - S / 2, m_L0 + U)) return false;
    if (!BandNeedsWhiteRow(mid - S / 2, m_Ln + S, m_Ln - U, m_Ln + S / 2)) return false;
    // Measured on every path: the quarters need it.
    const TStrips lower = Strips(mid, m_Ln);
    m_lowerMax = lower.stroke;
    const bool lastAtEnd = m_last && std::abs(m_run.x + m_run.width - m_stave.xEnd) <= U;
    if (lastAtEnd) return true;
    const TStrips upper = Strips(m_L0, mid);
    if (upper.Spread() > U || upper.stroke - upper.Lighter() < 2 * U) return false;
    const bool lowerFails = lower.Spread() > w / 2 || lower.stroke - lower.Lighter() <= w / 2;
    if (lowerFails && Strips((mid + m_Ln) / 2, m_Ln).Spread() > w / 2) return false;
    return true;
  }

  // Stage F of the single test.
  bool SingleHalves() {
    const int U = m_U;
    const int S = m_S;
    const int w = m_w;
    const int mid = Mid();
    if (!BandNeedsWhiteRow(m_L0 - S, mid + S / 2, m_L0 - S / 2, m_L0 + U)) return false;
    if (Strips(mid + S / 2, m_Ln + S).Spread() > U) return false;
    const TStrips upper = Strips(m_L0, mid);
    if (upper.Spread() > U || upper.stroke - upper.Lighter() < 2 * U) return false;
    const TStrips lower = Strips(mid, m_Ln);
    m_lowerMax = lower.stroke;
    return lower.Spread() <= w / 2 && lower.stroke - lower.Lighter() > w / 2;
  }

  // Stage G.
  bool Quarters() {
    return StrokeStandsOutInQuarters(m_probe, m_x - m_U / 2, m_L0, m_x1 + m_U / 2, m_Ln, m_lowerMax, m_U);
  }

  CBarlineDetection& m_rec;
  const CRleImage& m_image;
  CStrokeProbe m_probe;
  TBarlineEntry& m_entry;
  const TStaveRecord& m_stave;
  int m_maxw;
  int m_W = 0, m_H = 0, m_U = 1, m_S = 0, m_w = 0;
  bool m_high = false;
  TRunSpan m_run;
  bool m_first = true, m_last = true;
  int m_previousEnd = 0, m_nextStart = 0;
  int m_L0 = 0, m_Ln = 0;
  int m_left = 0, m_right = 0, m_top = 0, m_bottom = 0, m_h = 0;
  int m_x = 0, m_width = 0, m_x1 = 0;
  int m_lowerMax = 0;
};

ECandidate CBarlineDetection::VerifyGroupedCandidate(int i, int j, int maxw, TBarlineEntry& entry, bool skipAbove,
                                                   bool skipBelow) {
  const TBarlineRow& row = m_page.staveBarlines[static_cast<size_t>(std::clamp(m_page.staveTable->current, 0, kMaxStaves - 1))];
  return static_cast<ECandidate>(CBarlineCandidate(*this, i, maxw, entry).Grouped(j, row, skipAbove, skipBelow));
}

ECandidate CBarlineDetection::VerifySingleCandidate(int i, int j, int maxw, TBarlineEntry& entry) {
  const TBarlineRow& row = m_page.staveBarlines[static_cast<size_t>(std::clamp(m_page.staveTable->current, 0, kMaxStaves - 1))];
  return static_cast<ECandidate>(CBarlineCandidate(*this, i, maxw, entry).Single(j, row));
}

ECandidateRun CBarlineDetection::MeasureCandidateRun(const CStrokeProbe& window, int threshold, int max, int mean,
                                                   int& x, int& width, bool single) const {
  const int U = m_page.unit;
  const TRleRect& r = window.Rect();
  const int height = r.bottom - r.top;
  const int seed = FindFromMiddle(window, threshold, r.left);
  if (seed < 0) return single ? ECandidateRun::kNone : ECandidateRun::kNoColumn;
  const TSpan core = GrowSpan(window, seed, seed + 1, threshold);
  if (max < height / 2 + 4 * U) {
    // A short stroke among much ink (a head, a beam) is no barline.
    int above = 0, strong = 0;
    for (int c = r.left; c < r.right; ++c) {
      if (window.At(c) >= mean + U) ++above;
      if (window.At(c) >= max - U / 2) ++strong;
    }
    if (above - strong > U / 2) {
      x = core.first;
      width = above;
      return ECandidateRun::kNone;
    }
  }
  int lowered = threshold - threshold / 16;
  if (m_page.dpi <= 192) lowered /= 16;
  const TSpan stroke = GrowSpan(window, core.first, core.end, lowered);
  x = stroke.first;
  width = stroke.Width();
  if (width < 2 * U) return ECandidateRun::kThin;
  if (width >= 4 * U) return ECandidateRun::kNone;
  int full = 0;
  for (int c = stroke.first; c < stroke.end; ++c) {
    if (window.At(c) >= height - 3 * U) ++full;
  }
  return std::abs(full - width) <= U && full > 2 * U - U / 2 ? ECandidateRun::kThick : ECandidateRun::kNone;
}

EStrokeWidth CBarlineDetection::MeasureFullHeightStroke(const CStrokeProbe& window, int threshold, int max, int& x,
                                                      int& width) const {
  const int U = m_page.unit;
  const TRleRect& r = window.Rect();
  const int level = max - 2 * U;
  const int seed = FindFromMiddle(window, level, r.left + (r.right - r.left) / 4);
  if (seed < 0) return EStrokeWidth::kNone;
  const TSpan core = GrowSpan(window, seed, seed + 1, level);
  x = core.first;
  const TSpan extent = GrowSpan(window, core.first, core.end, threshold);
  if (extent.Width() - core.Width() >= U + U / 2) return EStrokeWidth::kNone;
  width = (extent.Width() + core.Width()) / 2;
  if (width < 2 * U) return EStrokeWidth::kThin;
  return width < 4 * U ? EStrokeWidth::kThick : EStrokeWidth::kNone;
}
