// Whether a key signature ends where a time signature begins: the column
// band at the window's left edge is looked at in three bands around the
// middle line. Ink in the middle band alone is the arc of a semicircle
// sign, ink in all three a pair of figures, and one tall stroke a cut-time
// sign's bar; an accidental's two strokes are none of them.

#include <algorithm>

#include "recognition/signatures/TimeSignatureReader.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/signatures/TimeWindowProfiles.h"

bool ReadTimeDigits(const TPageState& page, TRleRect& region, int& numerator, int& denominator,
                    uint16_t* buffer);

namespace {

TRleRect StartRect(int l, int t, int r, int b) {
  TRleRect rect;
  rect.Set(l, t, r, b);
  return rect;
}

// One of the three bands: its rows without ink and its columns' least
// and mean counts.
struct TStartBand {
  int emptyRows = 0;
  int inkedRows = 0;
  int columnMin = 0;
  int columnMean = 0;
};

TStartBand MeasureStartBand(const CRleImage& image, int left, int right, int top, int bottom) {
  TStartBand band;
  const CWindowProfile rows(image, StartRect(left, top, right, bottom), false);
  for (int y = rows.First(); y < rows.End(); ++y) band.emptyRows += rows.At(y) == 0;
  band.emptyRows += (bottom - top) - (rows.End() - rows.First());
  band.inkedRows = (bottom - top) - band.emptyRows;
  const CWindowProfile columns(image, StartRect(left, top, right, bottom), true);
  band.columnMin = columns.Min();
  band.columnMean = columns.Mean();
  return band;
}

// The run of columns from position on whose counts exceed the threshold,
// which rises to three quarters of higher counts; the threshold is left as
// the run left it.
TProfileRun SplitPart(const CWindowProfile& p, int from, int& threshold) {
  int x = std::max(from, p.First());
  while (x < p.End() && p.At(x) <= threshold) ++x;
  return FollowRisingRun(p, x, threshold, false);
}

// The run from position on of columns whose count exceeds a threshold that
// starts at T and rises to count(x) - count(x + 4) / 8 when that is higher.
TProfileRun RunOverFalloff(const CWindowProfile& p, int from, int T) {
  int x = std::max(from, p.First());
  while (x < p.End() && p.At(x) <= T) ++x;
  TProfileRun run{x, x, 0};
  int threshold = T;
  while (x < p.End() && p.At(x) > threshold) {
    threshold = std::max(threshold, p.At(x) - p.At(x + 4) / 8);
    run.peak = std::max(run.peak, p.At(x));
    run.end = ++x;
  }
  return run;
}

}  // namespace

int CTimeSignatureReader::FindTimeSignatureStart(const TRleRect& window, uint16_t* buffer,
                                            const TStaveRecord& stave) const {
  if (stave.sampleCount < 1 || stave.lineSpacing <= 0 || window.IsEmpty()) return 0;
  const int s = stave.lineSpacing;
  const int H = stave.samples[0].GetLineY(4) - stave.samples[0].GetLineY(0);
  const int a = (H + 2) / 4, c = (H + 1) / 2;
  const int left = window.left;
  const int right = std::min(left + H / 4 - (H + 8) / 16, static_cast<int>(window.right));
  if (right <= left) return 0;
  const TStaffLines lines = GetLinesAt(stave, left);
  const int y3 = lines.GetLineY(2);
  const TStartBand middle = MeasureStartBand(m_page->rleImage, left, right, y3 - a, y3 + a);
  const TStartBand upper = MeasureStartBand(m_page->rleImage, left, right, y3 - a - c, y3 + a - c);
  const TStartBand lower = MeasureStartBand(m_page->rleImage, left, right, y3 - a + c, y3 + a + c);

  const int outerLimit = H / 4 - H / 16;
  if (middle.emptyRows <= s && upper.inkedRows < std::min(outerLimit, upper.columnMean + upper.columnMin) &&
      lower.inkedRows < std::min(outerLimit, lower.columnMean + lower.columnMin)) {
    const CWindowProfile columns(m_page->rleImage, StartRect(left, y3 - a, right, y3 + a), true);
    const int m = middle.inkedRows;
    int threshold = m / 16 + m / 2;
    const TProfileRun first = SplitPart(columns, left, threshold);
    const TProfileRun second = SplitPart(columns, first.end, threshold);
    const int strokeWidth = std::clamp((upper.columnMin + lower.columnMin) / 2, s + s / 2, 2 * s);
    const bool gapToEnd = second.IsEmpty();
    const bool strokes = !first.IsEmpty() && first.Width() <= strokeWidth &&
                         (gapToEnd ? first.end < right : second.start - first.end >= 1 && second.Width() <= s + s / 2);
    if (!strokes) return 4;
  }
  if (middle.emptyRows < s) {
    const int low = (2 * a - s + 1) / 2, high = (2 * a + 2 * s + 1) / 2;
    const auto within = [low, high](int v) { return v >= low && v <= high; };
    if (within(upper.inkedRows) && within(lower.inkedRows)) {
      TRleRect region = window;
      int numerator = 0, denominator = 0;
      if (!ReadTimeDigits(*m_page, region, numerator, denominator, buffer)) return 0;
      return numerator * 256 + denominator;
    }
  }
  // A thin stroke near the window's right end with none like it on its
  // left would be a further sign; how the left is searched is not settled,
  // so that test answers nothing and the stroke tests below decide.
  const int grow = (H + 4) / 8;
  const TRleRect R = StartRect(left - grow, y3 - a - grow, right + grow, y3 + a + grow + 1);
  const CWindowProfile across(m_page->rleImage, R, true);
  if (across.IsEmpty()) return 0;
  const int G = across.Max(), Rh = across.Depth();
  const TProfileRun one = NextRunAbove(across, across.First(), H / 2 - 1);
  TProfileRun two{one.end + s, across.End(), 0};
  if (one.end + s < across.End()) two = NextRunAbove(across, one.end + s, H / 2 - 1);
  const int xd = one.end + s >= across.End() ? one.end + s : (two.IsEmpty() ? across.End() : two.end);
  if (!one.IsEmpty() && one.Width() < 2 * s && Rh - G < (H + 16) / 32) {
    const int close = (H + 8) / 16;
    const bool twoLike = !two.IsEmpty() && two.Width() < 2 * s && std::abs(one.peak - two.peak) < close &&
                         Rh - one.peak < close && Rh - two.peak < close;
    if (!twoLike) return 2;
  }
  int X = (R.left + R.right) / 2;
  if (xd - one.start <= H / 4 + H / 16) {
    const int xe = across.FindValue(across.First(), G);
    int xf = xe;
    while (xf < across.End() && across.At(xf) == G) ++xf;
    X = (xe + xf) / 2;
  }
  const TRleRect Q = StartRect(X - (H + 16) / 32 - a, y3 - (H + 8) / 16 - grow, X + (H + 16) / 32 + a + 1,
                               y3 + (H + 8) / 16 + grow + 1);
  const CWindowProfile q(m_page->rleImage, Q, true);
  const int h = q.Depth();
  const int T = std::max({(q.Mean() + q.Max()) / 2, h - h / 2, q.Max() - q.Max() / 2});
  const TProfileRun wide = RunOverFalloff(q, q.First(), T);
  const TProfileRun narrow = RunOverFalloff(q, wide.end + s, T);
  const int limit = s + (s + 1) / 2;
  const bool answered = !wide.IsEmpty() && !narrow.IsEmpty() && wide.Width() > limit && narrow.Width() <= limit &&
                        std::abs(wide.Width() - narrow.Width()) >= s;
  return answered ? 2 : 0;
}
