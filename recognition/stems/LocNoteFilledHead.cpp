// The shape test of a filled (black) note head: solid, about the filled
// width wide, rounded at its sides, with no strokes running through it and
// no ragged rows.

#include <algorithm>

#include "recognition/page/RleImage.h"
#include "recognition/stems/NoteHeadRules.h"
#include "recognition/symbols/LocNote.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocRectUtils.h"
#include "recognition/symbols/StaveParams.h"

namespace {

// Black pixels of the rectangle by its row profile; 0 for a rectangle the
// profile refuses.
long long FilledRowBlack(const CRleImage& image, int left, int top, int right, int bottom, uint16_t* buffer) {
  if (right <= left || bottom <= top) return 0;
  std::fill(buffer, buffer + (bottom - top), uint16_t{0});
  int min = 0, max = 0, mean = 0;
  image.GetRowProfile(ToShortRect(left, top, right, bottom), min, max, mean, buffer);
  long long black = 0;
  for (int i = 0; i < bottom - top; ++i) black += buffer[i];
  return black;
}

// Row y holds at least three white runs between columns l and r.
bool IsRaggedRow(const CRleImage& image, int y, int l, int r) {
  int whites = 0;
  for (int x = l; x < r;) {
    int start = x, end = 0;
    const int colour = image.GetRowRun(start, end, y);
    if (end <= x) break;
    whites += colour == kWhiteRun;
    x = end;
  }
  return whites >= 3;
}

}  // namespace

int CLocNote::TestFilledHead(const uint16_t* v, double& scoreOut, CStaveParams* params) {
  const CRleImage* image = page ? page->GetRleImage() : nullptr;
  if (!image || !params || !v) return 0;
  const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
  const int w = R - L, h = B - T;
  const int Wf = params->GetAverage1();
  const int H = params->GetStaveHeight();
  if (w <= 1 || h <= 1 || Wf <= 1) return 0;

  long long sum = 0;
  for (int i = 1; i <= w - 3; ++i) sum += v[i];
  if (sum > 0.975 * (w - 3) * h) {
    scoreOut = 1.0;
    return 1;
  }
  if (sum < static_cast<long long>(w - 3) * h / 2) return 0;

  std::array<TFuzzyRule, kHeadRuleCount> rules = MakeHeadRules(kFilledHeadRules);
  const int divisor = w < H / 4 ? H / 4 + Wf - w - 1 : Wf;
  rules[0].x = divisor != 0 ? static_cast<double>(w) / divisor : 0;
  if (4 * w < 3 * h || w < H / 6) return 0;

  // The profile rises toward the middle from both sides.
  const int xc = (L + R) / 2;
  int rises = 0, falls = 0;
  for (int i = 1; i <= xc - L - 1; ++i) {
    rises += v[i] > v[i - 1];
    falls += v[i] < v[i - 1];
  }
  for (int i = w; i >= xc - L + 2; --i) {
    rises += v[i] > v[i + 1];
    falls += v[i] < v[i + 1];
  }
  rules[1].x = static_cast<double>(rises - falls) / w;

  // The rows widen toward the turning row and narrow after it.
  uint16_t* rows = params->GetTrBuf(5);
  const int N = T + (h + 5) / 8;
  const int E = B - (h + 5) / 8;
  int good = 3, bad = 0;
  if (E - N >= 2) {
    FilledRowBlack(*image, L, N, R, E, rows);
    const int F = (N + 1 + E) / 2;
    const int O = leftOfStem ? E - 3 * (E - N + 2) / 8 : N + 3 * (E - N + 2) / 8;
    good = 0;
    for (int j = N + 1; j <= E - 1; ++j) {
      const int here = rows[j - N], above = rows[j - N - 1];
      if (j < O) {
        good += here > above;
        bad += here < above && j < F;
      } else {
        good += here < above;
        bad += here > above && j > F;
      }
    }
    if (bad < 3) good += 3 - bad;
  }
  rules[2].x = static_cast<double>(good - 2 * bad) / h;

  long long central = 0;
  const int firstCentral = w / 4, lastCentral = w - w / 4;
  for (int i = firstCentral; i < lastCentral; ++i) central += v[i];
  const int centralCount = lastCentral - firstCentral;
  rules[3].x = centralCount > 0 ? static_cast<double>(central) / (static_cast<double>(h) * centralCount) : 0;

  const int aL = L + w / 4, aT = T + 2 * (h / 8), aR = R - w / 4, aB = B - 2 * (h / 8) - 1;
  const long long area = static_cast<long long>(aR - aL) * (aB - aT);
  rules[4].x = area > 0 ? static_cast<double>(FilledRowBlack(*image, aL, aT, aR, aB, rows)) / area : 0;

  // Strokes through the head (a stem or barline mistaken for one) and rows
  // broken into pieces.
  const int pageWidth = page->GetPageWidth(), pageHeight = page->GetPageHeight();
  const int gL = std::max(L - w / 8, 0), gT = std::max(T - h / 2, 0);
  const int gR = std::min(R + w / 8, pageWidth - 1), gB = std::min(B + h / 2, pageHeight - 1);
  const int gW = gR - gL, gH = gB - gT;
  int strokes = 0;
  if (gW > 0 && gH > 0) {
    std::fill(rows, rows + gW, uint16_t{0});
    int min = 0, max = 0, mean = 0;
    image->GetColumnProfile(ToShortRect(gL, gT, gR, gB), min, max, mean, rows);
    bool inStroke = false;
    for (int i = (w + 2) / 4 + 1; i <= gW - (w + 2) / 4 - 1 && i < gW; ++i) {
      const bool tall = rows[i] >= (7 * gH + 4) / 8;
      if (tall && !inStroke && i >= 2 && i + 1 < gW) {
        if ((rows[i - 2] + rows[i - 1]) / 2.0 + h / 2 < (rows[i] + rows[i + 1]) / 2.0) strokes += 2;
      }
      inStroke = tall;
    }
  }
  for (int y = T; y < B; ++y) strokes += IsRaggedRow(*image, y, L, R);
  rules[5].x = strokes;

  // Dents on the side away from the stem and holes through the head.
  int defects = 0;
  for (int y = T; y < B; ++y) {
    int x = leftOfStem ? R - w / 4 : L + w / 4, end = 0;
    const int colour = image->GetRowRun(x, end, y);
    if (leftOfStem) {
      defects += colour == kWhiteRun || end < R - 1;
    } else {
      defects += colour == kWhiteRun || x > L + 2;
    }
  }
  const int from = leftOfStem ? R - w / 4 : L;
  const int middle = (gT + gB) / 2;
  for (int x = from; x <= from + w / 4; ++x) {
    int y = middle, end = 0;
    const int colour = image->GetColumnRun(x, y, end);
    if (colour == kBlackRun && y < 0) continue;
    if (y > T + (h + 4) / 8 && end < B - (h + 4) / 8) defects += 2;
  }
  rules[6].x = static_cast<double>(defects) / h;

  scoreOut = EvaluateFuzzyRules(rules.data(), kHeadRuleCount);
  return scoreOut > 0.85 ? 1 : 0;
}
