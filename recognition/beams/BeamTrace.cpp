// The tracing of a beam band from a stem end through the run-length page:
// one edge followed column by column, the lines stacked in the band counted,
// the line model fitted.

#include "recognition/beams/BeamTrace.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "recognition/page/RleImage.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/BeamLine.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/StaveParams.h"

namespace {

// The stave values the tracing reads: height, line count of the first
// sample, spacing, reference size and beam thickness.
struct TTraceStave {
  int h = 0;
  int lines = 0;
  int spacing = 0;
  int reference = 0;
  int beam = 0;
};

TTraceStave TraceStaveOf(const CStaveParams* params) {
  TTraceStave stave;
  if (!params) return stave;
  stave.h = params->GetStaveHeight();
  stave.beam = params->GetWeighted();
  if (const TStaveRecord* record = params->GetStaveRecord()) {
    stave.lines = record->samples[0].count;
    stave.spacing = record->lineSpacing;
    stave.reference = record->lineWeight;
  }
  return stave;
}

// Half and quarter of a line spacing, from the stave height where the stave
// has lines enough to measure it by.
int TraceHalfSpacing(const TTraceStave& t) {
  return t.lines > 3 ? (t.h + t.lines - 1) / (2 * t.lines - 2) : (t.spacing + 1) / 2;
}
int TraceQuarterSpacing(const TTraceStave& t) {
  return t.lines > 3 ? (t.h + 2 * t.lines - 2) / (4 * t.lines - 4) : (t.spacing + 2) / 4;
}

int RoundTraceProduct(double v) { return static_cast<int>(v + 0.5); }

// Runs as [start, end); colour kBlackRun or kWhiteRun.
struct TTraceRun {
  int colour = kWhiteRun;
  int start = 0;
  int end = 0;
};

TTraceRun TraceColumnRun(const CRleImage& image, int x, int y) {
  TTraceRun run;
  run.start = y;
  run.colour = image.GetColumnRun(x, run.start, run.end);
  return run;
}

// The edge row of a band met by the run through (c, p): the band's first
// black row when it lies below the edge, else its last.
int EdgeRowOf(const TTraceRun& run, bool bandBelow) {
  if (run.colour == kBlackRun) return bandBelow ? run.start : run.end - 1;
  return bandBelow ? run.end : run.start - 1;
}

}  // namespace

int GetBeamTraceTolerance(CStaveParams* params) {
  const TTraceStave t = TraceStaveOf(params);
  const int q = t.lines >= 3 ? (t.h + 2 * t.lines - 2) / (4 * t.lines - 4) : (t.spacing + 2) / 4;
  return std::max({q, (3 * t.reference + 5) / 10, (t.beam + 1) / 2});
}

void TLocBeamLine::TraceEdge(int x, int y, int dx, bool bandBelow, int& n, int16_t ys[], CStaveParams* params) const {
  const CRleImage* image = page ? page->GetRleImage() : nullptr;
  if (!image || !ys) return;
  const TTraceStave t = TraceStaveOf(params);
  const int half = TraceHalfSpacing(t);
  const int thinnest = std::max({(3 * t.reference + 5) / 10, TraceQuarterSpacing(t), (t.beam + 1) / 2});
  const int width = page->GetPageWidth();
  const int height = page->GetPageHeight();

  TTraceRun first = TraceColumnRun(*image, x, y);
  int start = y;
  if (first.colour == kWhiteRun) start = y - first.start < first.end - y ? first.start - 1 : first.end;
  ys[n++] = static_cast<int16_t>(start);

  int previous = y;
  int lastStep = 0;
  for (int c = x + dx; c >= 0 && c < width; c += dx) {
    const int p = ys[n - 1];
    int e = EdgeRowOf(TraceColumnRun(*image, c, p), bandBelow);
    if (e > 0 && e < height - 1) {
      const TTraceRun atEdge = TraceColumnRun(*image, c, e);
      if (atEdge.colour == kBlackRun && atEdge.end - atEdge.start < thinnest) {
        // A thin run at the edge is a staff line or a speck beside the band:
        // the band's edge lies beyond it and the white after it.
        const int beyondBlack = bandBelow ? atEdge.end : atEdge.start - 1;
        const TTraceRun gap = TraceColumnRun(*image, c, beyondBlack);
        const int again = gap.colour == kWhiteRun ? (bandBelow ? gap.end : gap.start - 1) : beyondBlack;
        e = EdgeRowOf(TraceColumnRun(*image, c, again), bandBelow);
      }
    }
    if (e < 0 || e >= height) break;
    if (std::abs(e - previous) > half) break;
    if (n >= 2 && std::abs(ys[n - 1] + lastStep - e) > half) break;
    lastStep = e - ys[n - 1];
    previous = e;
    ys[n++] = static_cast<int16_t>(e);
  }
}

bool TLocBeamLine::CountBeamLines(int x, int dx, int& n, const int16_t ys[], CStaveParams* params) {
  const CRleImage* image = page ? page->GetRleImage() : nullptr;
  const TTraceStave t = TraceStaveOf(params);
  const int b = t.beam;
  // Without a beam thickness there is nothing to count lines by.
  if (!image || b <= 0) return false;
  const int T = std::min((t.reference + 3) / 5, 4);
  const int d = GetBeamTraceTolerance(params);
  std::array<int, 5> count{};
  std::array<int, 5> sum{};
  int misses = 0;
  int streak = 0;
  for (int k = 1; k < n; ++k) {
    const TTraceRun run = TraceColumnRun(*image, x + k * dx, ys[k]);
    if (run.colour == kWhiteRun) return false;
    int e = run.end;
    if (e - run.start < (3 * T + 1) / 2) {
      // A thin line broken by a short gap (a staff line crossing the beam's
      // edge) counts with the black after the gap.
      const TTraceRun gap = TraceColumnRun(*image, x + k * dx, e);
      if (gap.colour == kWhiteRun && gap.end - gap.start < 3) e = TraceColumnRun(*image, x + k * dx, gap.end).end;
    }
    const int w = e - run.start;
    int m = 0;
    if (w >= d) {
      m = (w + (w < b ? b / 3 + 1 : b / 2)) / b;
      if (m > 2) m = (3 * b + 4 * w) / (5 * b);
    }
    if (m > 4) continue;
    if (m > 0) {
      ++count[static_cast<size_t>(m)];
      sum[static_cast<size_t>(m)] += w;
      streak = 0;
      continue;
    }
    ++misses;
    if (++streak == 3) {
      misses -= 2;
      n = k + 1;
      break;
    }
  }
  if (misses > n / 16) return false;
  int lines = 0;
  for (int m = 1; m <= 4 && lines == 0; ++m) {
    if (count[static_cast<size_t>(m)] >= 5) lines = m;
  }
  if (lines == 0) return false;
  const int c = count[static_cast<size_t>(lines)];
  lineCount = lines;
  thickness = (sum[static_cast<size_t>(lines)] + c / 2) / c;
  if (lines > 1) thickness /= lines;
  if (lineCount >= 2 && thickness * lineCount <= (t.h + 2) / 4) {
    thickness *= lineCount;
    lineCount = 1;
  }
  return true;
}

bool TLocBeamLine::TraceFromStem(int x, int y, int xLimit, int yLimit, CStaveParams* params) {
  valid = 0;
  x0 = x;
  y0 = y;
  const int dx = x < xLimit ? 1 : -1;
  const bool bandBelow = y < yLimit;
  if (!params) return false;
  const int h = params->GetStaveHeight();
  int16_t* ys = reinterpret_cast<int16_t*>(params->GetTrBuf(4));
  int n = 0;
  TraceEdge(x, y, dx, bandBelow, n, ys, params);
  if (n < h / 3) return false;
  if (!CountBeamLines(x, dx, n, ys, params) || n < h / 3) return false;
  RefineSlope(x, dx, n, ys, params);
  if (n < h / 3) return false;

  const TTraceStave t = TraceStaveOf(params);
  const int g = t.lines >= 3 ? h / ((t.lines - 1) / 2) : 2 * t.spacing;
  if (n > g) params->AddWeighted(thickness, lineCount);
  x1 = x + (n - 1) * dx;
  y1 = (RoundTraceProduct(dx * slope * (n - 1)) + ys[n - 1] + y0 + 1) / 2;
  // Traced along its bottom edge, the band lies above the line.
  if (!bandBelow) thickness = -thickness;
  valid = 1;
  return true;
}

void CountBlackInSlantedBand(int x, int y, int width, int height, double slope, uint16_t values[], int& min,
                             int& max, int& mean, CStaveParams* params, const CLocPage* page) {
  (void)params;
  min = max = mean = 0;
  const CRleImage* image = page ? page->GetRleImage() : nullptr;
  if (width < 1 || height < 1 || !image || !values) return;
  const int pageHeight = page->GetPageHeight();
  const int m = std::min(x + width, page->GetPageWidth()) - x;
  if (m < 1) return;
  long long total = 0;
  for (int i = 0; i < m; ++i) {
    const int top = y + RoundTraceProduct(slope * i);
    const int bottom = std::min(top + height, pageHeight);
    int black = 0;
    for (int row = std::max(top, 0); row < bottom;) {
      const TTraceRun run = TraceColumnRun(*image, x + i, row);
      if (run.end <= row) break;
      if (run.colour == kBlackRun) black += std::min(run.end, bottom) - row;
      row = run.end;
    }
    values[i] = static_cast<uint16_t>(black);
    if (i == 0) min = max = black;
    min = std::min(min, black);
    max = std::max(max, black);
    total += black;
  }
  mean = static_cast<int>((total + m / 2) / m);
}

bool FindParallelBeamBand(int& y0, int& y1, int& far, int x0, int x1, double slope, CStaveParams* params,
                          const CLocPage* page) {
  if (std::abs(y0 - y1) < 4 || std::abs(x0 - x1) < 4) return false;
  if (!page || !params) return false;
  uint16_t* values = params->GetTrBuf(4);
  const int pageWidth = page->GetPageWidth();
  const int pageHeight = page->GetPageHeight();

  int X = x0;
  int Y = y0;
  int off = 0;
  if (x0 >= x1) {
    X = x1;
    const double product = (x1 - x0) * slope;
    off = static_cast<int>(product < 0 ? product - 0.5 : product + 0.5);
    Y = y0 + off;
  }
  Y = std::clamp(Y, 0, std::max(pageHeight - 1, 0));
  const int W = std::abs(x1 - x0);

  const int direction = y1 > y0 ? 1 : -1;
  const int o = ((y1 - y0) + 2 * direction) / 4;
  const int A = std::abs(o);
  const int start = Y + std::min(o, 0);
  const int half = start + o / 2;
  std::array<int, 21> means{};
  bool found = false;
  for (int i = 0; i <= 20; ++i) {
    const int t = (i % 2 == 0 ? start : half) + o * (i / 2);
    int min = 0, max = 0;
    CountBlackInSlantedBand(X, t, W, A, slope, values, min, max, means[static_cast<size_t>(i)], params, page);
    if (i < 4) continue;
    const int C = means[static_cast<size_t>(i - 4)] + means[static_cast<size_t>(i - 2)] + means[static_cast<size_t>(i)];
    if (C >= (12 * A + 4) / 5) {
      if (!found) Y = o > 0 ? t - 2 * o : t - 3 * o;
      found = true;
      far = o > 0 ? t + A : t;
    } else if (found) {
      break;
    }
  }
  if (!found) return false;
  y1 += Y - y0;
  y0 = Y;
  if (off != 0) {
    y0 -= off;
    y1 -= off;
    far -= off;
  }

  // The found band must run on beside the known one, over twice its length.
  const int G = std::clamp(2 * x1 - x0, 0, std::max(pageWidth - 1, 0));
  const int I = std::abs(G - x0);
  const int J = std::abs(y1 - y0);
  int row = std::min(y0, y1);
  if (G < x0) row += RoundTraceProduct((G - x0) * slope);
  int min = 0, max = 0, mean = 0;
  CountBlackInSlantedBand(std::min(G, x0), row, I, J, slope, values, min, max, mean, params, page);
  const int T = (J + 1) / 2;
  const int third = (I + 2) / 3;
  const int columns = std::min(I, pageWidth - std::min(G, x0));
  bool inside = true;
  bool pending = false;
  int score = 0;
  for (int k = 0; k < I; ++k) {
    const int index = G > x0 ? k : I - 1 - k;
    // Columns past the page's edge hold no black.
    const int v = index < columns ? values[index] : 0;
    if (inside) {
      if (v >= T) continue;
      if (!pending) {
        pending = true;
        ++score;
        continue;
      }
      --score;
      inside = false;
      pending = false;
      if (G > x0 ? index <= third : index >= I - third - 1) return false;
    } else if (v > T) {
      ++score;
    }
  }
  return score <= (I + 4) / 8;
}
