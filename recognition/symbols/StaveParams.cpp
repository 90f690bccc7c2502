/*
 * Derives a stave's height, slope and expected beam thickness from its line table and keeps
 * running means that later measurements refine. Init seeds each mean with weight 1, so measured
 * values soon outweigh the estimate. The line and buffer tables are borrowed pointers, and Init
 * leaves the buffer table as it was.
 */
#include "recognition/symbols/StaveParams.h"

#include <algorithm>

#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocExc.h"

namespace {

// The exact sum is kept, so rounding errors do not build up: 10 followed by 13 gives (23 + 1) / 2
// = 12.
int AddToMean(int& average, int& count, int& sum, int v) {
  sum += v;
  ++count;
  average = (sum + count / 2) / count;
  return average;
}

int LinesOf(const TStaffLines& sample) { return std::clamp(sample.count, 0, kMaxStaffLines); }

}  // namespace

void CStaveParams::Init(TStaveRecord* lines, const TPageBitmap* pageSize, int a, int b, int c) {
  m_valid = 1;
  m_lines = lines;
  m_pageSize = pageSize;
  const int K = lines ? std::clamp(lines->sampleCount, 0, kMaxStaveSamples) : 0;
  if (K >= 1) {
    const TStaffLines& middle = lines->samples[K / 2];
    const int n = LinesOf(middle);
    m_staveHeight = n > 0 ? middle.y[n - 1] - middle.y[0] : 0;
    if (n < 4) m_staveHeight += 2 * middle.extra;
  } else {
    m_staveHeight = 4 * a;
  }
  m_average1 = TAverage{a, 1, a};
  m_average2 = TAverage{b, 1, b};
  const int q = lines ? LinesOf(lines->samples[0]) : 0;
  const int s = lines ? lines->lineSpacing : 0;
  const int T = lines ? lines->lineWeight : 0;
  int d = 0, e = 0;
  if (q < 3) {
    d = std::max(T, 2 * s / 5);
    e = (s + 1) / 2;
  } else {
    d = std::max(T, (m_staveHeight + q) / (2 * q));
    e = (m_staveHeight - 1 + q) / (2 * q - 2);
  }
  const int beam = (e + (3 * d + 2) / 5 + 2) / 2;
  m_weighted = TAverage{beam, 1, beam};
  m_lineInk = c;
  // Flags reach about a spacing out from their stem.
  m_bandWidth = static_cast<int16_t>(s);
  m_slope = 0;
  // This check also keeps a null table from being read below, since K is 0 for one.
  if (K < 2) throw CLocExc_BadStaveParamsCut();
  if (lines->xStart < lines->xEnd) {
    m_slope = static_cast<double>(lines->samples[K - 1].y[0] - lines->samples[0].y[0]) / (lines->xEnd - lines->xStart);
  }
}

void CStaveParams::Reset() {
  m_valid = 0;
  m_lines = nullptr;
  m_pageSize = nullptr;
  m_trBufs = nullptr;
  m_average1 = m_average2 = m_weighted = TAverage{};
}

uint16_t* CStaveParams::GetTrBuf(int n) const {
  if (!m_trBufs) throw CLocExc_BadStaveParamsTrBuf();
  // The cast turns a negative n into a huge value, so one comparison covers both ends.
  if (static_cast<unsigned>(n) >= static_cast<unsigned>(kTrBufCount)) throw CLocExc_BadStaveParamsTrBufNum(n);
  return m_trBufs[n];
}

std::pair<int, int> CStaveParams::GetTopLeft() const {
  if (!m_lines || m_lines->sampleCount < 2) throw CLocExc_BadStaveParamsCut();
  return {m_lines->xStart, m_lines->samples[0].y[0]};
}

int CStaveParams::AddToAverage1(int v) { return AddToMean(m_average1.average, m_average1.count, m_average1.sum, v); }

int CStaveParams::AddToAverage2(int v) { return AddToMean(m_average2.average, m_average2.count, m_average2.sum, v); }

int CStaveParams::AddWeighted(int v, int rank) {
  // After a seed of 8, v = 11 at rank 1 weighs 3 and gives (41 + 2) / 4 = 10.
  const int w = 4 - rank;
  if (w <= 0) return m_weighted.average;
  m_weighted.count += w;
  m_weighted.sum += w * v;
  m_weighted.average = (m_weighted.sum + m_weighted.count / 2) / m_weighted.count;
  return m_weighted.average;
}

void CStaveParams::ResetWeighted(int v) { m_weighted = TAverage{v, 1, v}; }

int CStaveParams::GetLineThicknessRatio() const {
  if (!m_lines) return 0;
  const int lines = m_lines->sampleCount > 0 ? LinesOf(m_lines->samples[0]) : 0;
  const int span = lines * m_lines->lineSpacing;
  return span > 0 ? m_lines->lineWeight * 1000 / span : 0;
}

int CStaveParams::GetMinBeamThickness() const {
  const int s = m_lines ? m_lines->lineSpacing : 0;
  const int weight = m_lines ? m_lines->lineWeight : 0;
  // The stem floor is applied last and wins over the quarter spacing: spacing 20, weight 10 and
  // stem 13 give max(min(5, 3), 7) = 7.
  return std::max(std::min((s + 2) / 4, (3 * weight + 5) / 10), (m_medianStemWidth + 1) / 2);
}
