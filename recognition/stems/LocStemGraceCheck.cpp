// The grace-note check of a stem: in a strip just left of the stem's box a
// short stem with a small head below it, confirmed by the grace glyph
// classifier, is filed with the page's grace notes as a stem of its own with
// one head.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "recognition/barlines/WavyLine.h"
#include "recognition/classifiers/Image.h"
#include "recognition/classifiers/GlyphLinearClassifier.h"
#include "recognition/page/PageState.h"
#include "recognition/page/RleImage.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocMgrGraceNotes.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStem.h"
#include "recognition/symbols/StaveParams.h"

namespace {

// The grace stem's length, in line spacings, and the longest it may be
// with its head.
constexpr double kGraceStemShortest = 1.5;
constexpr double kGraceStemLongest = 3.1;
constexpr double kGraceNoteTallest = 3.5;
// The stem column holds at least this many spacings of ink.
constexpr double kGraceStemInk = 1.6;
// The strip grows upward over ink no higher than this many spacings.
constexpr int kGraceStripTallest = 8;
// The lowest grace head looked for, in spacings below the bottom line.
constexpr double kGraceHeadBelowLines = 1.5;

int GraceSpacing(const CStaveParams* params) {
  const TStaveRecord* record = params ? params->GetStaveRecord() : nullptr;
  return record ? record->lineSpacing : 0;
}

// The lines at column x, five asked for; false without a line table.
bool GraceLinesAt(const CStaveParams* params, int x, TStaffLines& lines) {
  const TStaveRecord* record = params ? params->GetStaveRecord() : nullptr;
  if (!record) return false;
  lines.x = x;
  lines.count = 5;
  InterpolateStaffLines(lines, *record);
  return lines.count >= 1 && lines.count <= kMaxStaffLines;
}

// The longest black run of column x within [top, bottom]: its start and
// length.
std::pair<int, int> LongestRunInColumn(const CRleImage& image, int x, int top, int bottom) {
  int bestStart = top, bestLength = 0;
  for (int y = top; y <= bottom;) {
    int start = y, end = 0;
    const int colour = image.GetColumnRun(x, start, end);
    if (end <= y) break;
    if (colour == kBlackRun) {
      const int from = std::max(start, top), to = std::min(end, bottom + 1);
      if (to - from > bestLength) bestStart = from, bestLength = to - from;
    }
    y = end;
  }
  return {bestStart, bestLength};
}

// The staff-line pieces of a cut glyph cleared: ink whose row run reaches
// far beyond the glyph and whose column run is no taller than a line. The
// grace classifier knows grace notes without lines; where the stem or the
// head crosses a line, the column run is taller and the ink stays.
void ClearStaffLines(CImage& glyph, const CRleImage& image, const TRleRect& cut, int lineLength, int lineHeight) {
  for (int y = cut.top; y <= cut.bottom; ++y) {
    for (int x = cut.left; x <= cut.right; ++x) {
      if (!glyph.GetPixel(x - cut.left, y - cut.top)) continue;
      int left = x, right = 0;
      if (image.GetRowRun(left, right, y) != kBlackRun || right - left < lineLength) continue;
      int top = y, bottom = 0;
      if (image.GetColumnRun(x, top, bottom) == kBlackRun && bottom - top <= lineHeight) {
        glyph.SetPixel(x - cut.left, y - cut.top, 0);
      }
    }
  }
}

}  // namespace

int StepFromY(const CStaveParams* params, const TStaffLines& lines, int y) {
  const int n = lines.count;
  if (n < 1 || n > kMaxStaffLines) return 0;
  const double d = GraceSpacing(params) / 2.0;
  const int y0 = lines.y[0], yn = lines.y[n - 1];
  if (y < y0 - d) return n + 130 + static_cast<int>((y0 + d - y) / d);
  if (y > yn + d) return 132 - n - static_cast<int>((y - yn - d / 2) / d);
  // From the bottom line upward over lines and the midpoints between them.
  const auto position = [&lines, n](int j) {
    const int line = n - 1 - j / 2;
    return j % 2 == 0 ? static_cast<double>(lines.y[line]) : (lines.y[line] + lines.y[line - 1]) / 2.0;
  };
  int j = 0;
  while (j < 2 * (n - 1) && std::abs(position(j + 1) - y) <= std::abs(position(j) - y)) ++j;
  return 133 - n + j;
}

int StepOfRect(const CStaveParams* params, const RECT& r) {
  TStaffLines lines;
  if (!GraceLinesAt(params, (r.left + r.right) / 2, lines)) return 0;
  return StepFromY(params, lines, (r.top + r.bottom) / 2);
}

// An arpeggio's wavy line just left of a chord has the ink and length of a
// grace note's stem, and the grace classifier may take it for one: a grace
// note has a head at its stem's lower end, at least half a head wide, where
// the wavy line stays as narrow as its swing; and the regular swing of its
// edges shows it.
bool IsArpeggioLine(const RECT& stem, const CLocPage* page, int headWidth) {
  const TPageState* state = page ? page->GetPageState() : nullptr;
  const CRleImage* image = page ? page->GetRleImage() : nullptr;
  const int height = stem.bottom - stem.top;
  if (!state || !image || height <= 0) return false;
  // The most ink of a row in its lowest quarter, from the stem's middle
  // columns to a head's width left of them, the lines left out. A row's ink
  // rather than one run: a head that an earlier step cut through (a white
  // column where a stroke was taken out) is still a head.
  const int middle = (stem.left + stem.right) / 2;
  int widest = 0;
  for (int y = std::max<int>(stem.bottom - height / 4, 0); y < std::min<int>(stem.bottom, page->GetPageHeight()); ++y) {
    int ink = 0;
    for (int x = std::max(middle - headWidth, 0); x <= std::min(middle + 2, page->GetPageWidth() - 1);) {
      int start = x, end = x;
      const int colour = image->GetRowRun(start, end, y);
      if (end <= x) break;
      // A run longer than two heads is a staff or ledger line crossing; one
      // from further left that misses the middle columns is a neighbour's.
      const bool throughMiddle = start <= middle + 2 && end > middle - 2;
      if (colour == kBlackRun && end - start <= 2 * headWidth && (throughMiddle || start >= middle - headWidth)) {
        ink += end - start;
      }
      x = end;
    }
    widest = std::max(widest, ink);
  }
  if (2 * widest < headWidth) return true;
  RECT line = stem;
  std::vector<int16_t> work(static_cast<size_t>(2 * height) + 2);
  return CWavyLineTest(*state).IsWavyVerticalLine(line, work, INT_MAX / 4, height / 5);
}

int FindGraceStem(RECT& r, CStaveParams* params, const CLocPage* page) {
  const CRleImage* image = page ? page->GetRleImage() : nullptr;
  const int S = GraceSpacing(params);
  const int Wh = params ? params->GetAverage2() : 0;
  if (!image || S <= 0 || Wh <= 0) return 0;
  const int x0 = std::max(r.left, 0), x1 = std::min(r.right, page->GetPageWidth() - 1);
  const int y1 = std::min(r.bottom, page->GetPageHeight() - 1);
  int top = std::max(r.top, 0);
  if (x1 < x0 || y1 < top) return 0;

  const int y0 = top;
  int64_t ink = 0;
  for (int x = x0; x <= x1; ++x) {
    for (int y = y0; y <= y1;) {
      int start = y, end = 0;
      const int colour = image->GetColumnRun(x, start, end);
      if (end <= y) break;
      if (colour == kBlackRun) {
        ink += end - start;
        if (start < top && y1 - top < kGraceStripTallest * S) top = start;
      }
      y = end;
    }
  }
  if (ink < int64_t{Wh} * Wh) return 0;

  TRleRect strip;
  strip.Set(x0, top, x1 + 1, y1 + 1);
  std::vector<uint16_t> profile(static_cast<size_t>(x1 - x0 + 1));
  int least = 0, most = 0, mean = 0;
  image->GetColumnProfile(strip, least, most, mean, profile.data());
  most = *std::max_element(profile.begin(), profile.end());
  if (most < kGraceStemInk * S) return 0;

  const int c = x0 + static_cast<int>(std::find(profile.begin(), profile.end(), most) - profile.begin());
  const auto [start, length] = LongestRunInColumn(*image, c, top, y1);
  if (length < kGraceStemShortest * S || length > kGraceStemLongest * S) return 0;
  RECT found{c - Wh / 2, start, c + Wh / 2, start + length};

  // Down over the head below the stem.
  TRleRect grown;
  grown.Set(std::max(found.left, 0), found.top, std::min(found.right, page->GetPageWidth() - 1), found.bottom - 1);
  image->ExtendRectDown(grown, (found.right - found.left) / 5);
  found.bottom = grown.bottom + 1;
  if (found.bottom - found.top > kGraceNoteTallest * S) return 0;
  r = found;
  return 1;
}

int CLocStem::CheckGraceNote(CLocMgrGraceNotes& graceNotes, CStaveParams* params) const {
  if (!page || !params || !page->GetRleImage()) return 0;
  const int Wh = params->GetAverage2();
  const int x1 = bounds.left - 5;
  const int x0 = std::max(bounds.left + static_cast<int>(-1.5 * Wh), 0);
  if (x1 <= x0) return 0;
  TStaffLines lines;
  if (!GraceLinesAt(params, (x0 + x1) / 2, lines)) return 0;
  const int top = std::min<int>(lines.y[0], bounds.top);
  const int bottomLine = lines.y[lines.count - 1];
  RECT found{x0, top, x1, std::max<int>(bottomLine, bounds.bottom)};
  if (FindGraceStem(found, params, page) != 1) {
    // A grace note's head may hang below the stave though the note it leads
    // to stands inside it. The strip reaches down to it then, and what it
    // finds is taken only with its head below the bottom line: a longer
    // strip also holds the stems of the notes before, heads inside the stave.
    const int S = GraceSpacing(params);
    found = RECT{x0, top, x1, std::max<int>(bottomLine + static_cast<int>(kGraceHeadBelowLines * S), bounds.bottom)};
    if (FindGraceStem(found, params, page) != 1 || found.bottom - S / 2 <= bottomLine) return 0;
  }
  if (IsArpeggioLine(found, page, Wh)) return 0;

  TRleRect cut;
  cut.Set(std::max(found.left, 0), found.top, std::min(found.right, page->GetPageWidth()) - 1, found.bottom - 1);
  TGraceGlyphClassifier classifier;
  const std::unique_ptr<CImage> glyph = CutGlyph(*page->GetRleImage(), cut);
  const int S = GraceSpacing(params);
  ClearStaffLines(*glyph, *page->GetRleImage(), cut, 2 * S, (S + 2) / 4);
  const char letter = classifier.Classify(*glyph);
  // '0' is the classifier's "no grace note"; a blank, that no class scored.
  if (letter == '0' || letter == ' ') return 0;

  const RECT headRow{found.left, found.bottom - Wh / 2, found.right, found.bottom};
  const int step = StepOfRect(params, headRow);
  const CLocStave* stave = page->FindStaveOfParams(params);
  if (!stave) return 0;
  CLocMgrGraceNotes::TGraceNoteData* item = graceNotes.AddGraceItem(stave->GetNumber(), found);
  if (!item) return 0;

  CLocStem grace(page);
  grace.bounds = found;
  grace.stemRect = found;
  grace.AppendNote(CLocNote(page, found.left, found.top, found.right, found.bottom, step, 255, 0), true);
  CLocMgrGraceNotes::TGraceStem kept{grace.bounds, {}};
  for (int n = 0; n < grace.noteCount; ++n) kept.headSteps.push_back(grace.notes[static_cast<size_t>(n)].step);
  item->stems.push_back(std::move(kept));
  return 1;
}
