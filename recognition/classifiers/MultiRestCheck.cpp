/*
 * Looks for a multi-measure rest in each measure of a stave and reads its count. ShapeTest walks
 * the columns from left to right through a left stroke, a thick bar and a right stroke, and each
 * score starts at the column where the one before it stopped. That position is shared in m_start
 * and m_column, which afterwards mark the rest's width for ReadNumber. Init must come before
 * Check, and the count is valid once Check has returned true.
 */
#include "recognition/classifiers/MultiRestCheck.h"

#include <algorithm>
#include <vector>

#include "recognition/classifiers/text/TextReader.h"
#include "recognition/page/PageState.h"
#include "recognition/page/RecogJob.h"
#include "recognition/page/RleImage.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/systems/MeasureSpan.h"

namespace {

// Both ends belong to the range.
bool MultiRestWithin(int value, int low, int high) { return low <= value && value <= high; }

}  // namespace

// Just the pointers are kept, so what they point to must outlive the checks.
void CMultiRestCheck::Init(const CRleImage* page, const TStaveRecord* stave, const TBitmapInfoHeader* pageImage,
                           morvane::Morvane* engine) {
  m_page = page;
  m_stave = stave;
  m_pageImage = pageImage;
  m_engine = engine;
  m_lines = TStaffLines{};
  m_lines.count = 5;
  m_lines.extra = 0;
}

// Whole-number mean over the lines of the first sample: a weight of 17 over 5 lines gives 3.
// Without lines it is 0.
int CMultiRestCheck::MeanThickness() const {
  const int n = m_stave->samples[0].count;
  return n > 0 ? m_stave->lineWeight / n : 0;
}

CMultiRestCheck::TRun CMultiRestCheck::RunAt(int column) const {
  // The middle line's row goes in, and the top of the run through it comes back in the same
  // variable.
  int top = m_lines.y[2];
  int bottom = 0;
  const bool black = m_page->GetColumnRun(column, top, bottom) == kBlackRun;
  return {black, top, bottom};
}

// With thickness 3, guides at 110 and 130 and slack 2, the top must lie in 107 to 113 and the
// bottom in 127 to 135.
bool CMultiRestCheck::IsStroke(const TRun& run, int bottomSlack) const {
  const int m = MeanThickness();
  return run.black && MultiRestWithin(run.top, m_lowerGuide - m, m_lowerGuide + m) &&
         MultiRestWithin(run.bottom, m_upperGuide - m, m_upperGuide + m + bottomSlack);
}

bool CMultiRestCheck::Check(const RECT& candidate) {
  m_number = 2;
  if (!m_page || !m_stave || m_stave->sampleCount < 1 || m_stave->samples[0].count != 5) return false;
  // The lines are taken at the candidate's middle and serve its whole width.
  m_lines.x = (candidate.left + candidate.right) / 2;
  m_lines.count = 5;
  if (!InterpolateStaffLines(m_lines, *m_stave)) return false;
  if (!ShapeTest(candidate)) return false;
  // The result is not needed: a shape without a readable count is still a rest, with count 2.
  ReadNumber(candidate);
  return true;
}

bool CMultiRestCheck::ShapeTest(const RECT& r) {
  m_column = r.left;
  // Lower and upper refer to the y value, so the lower guide is the second line from the top and
  // the upper guide the fourth.
  m_lowerGuide = m_lines.y[1];
  m_upperGuide = m_lines.y[3];
  while (m_column <= r.right) {
    m_start = m_column;
    const double a = BarScore(r);
    // Going round again is certain to end, because BarScore moves m_column at least one column
    // past m_start, or beyond the right edge when it finds no stroke.
    if (a < 0.33) continue;
    const double b = BandScore(r);
    if (b < 0.4) continue;
    const double c = EndScore(r);
    // Passing each limit is not enough. Scores of 0.33, 0.4 and 0.5 weigh 0.16 + 0.099 + 0.15 =
    // 0.409 and fail, while 0.5, 0.6 and 0.5 give 0.54 and pass.
    if (c >= 0.5 && 0.4 * b + 0.3 * a + 0.3 * c >= 0.47) return true;
  }
  return false;
}

double CMultiRestCheck::BarScore(const RECT& r) {
  const int first = m_start;
  int found = -1;
  for (int c = m_start; c <= r.right && found < 0; ++c) {
    const TRun run = RunAt(c);
    if (!run.black) break;
    if (IsStroke(run, 2)) found = c;
  }
  // A white column on the middle line also leads here, and the column set beyond the right edge
  // ends the loop in ShapeTest.
  if (found < 0) {
    m_start = r.right + 1;
    m_column = r.right + 2;
    return 0;
  }
  m_start = found;
  m_column = found + 1;
  ExtendLeft(first);
  ExtendRight(r);
  // The share of columns from the first true stroke on. Found at 104, grown left to 102 and ending
  // at 109, it scores 5 / 7, about 0.71.
  return static_cast<double>(m_column - found) / (m_column - m_start);
}

void CMultiRestCheck::ExtendLeft(int first) {
  const int m = MeanThickness();
  while (m_start > first) {
    const TRun run = RunAt(m_start - 1);
    if (!run.black || run.Height() <= m + 1) break;
    --m_start;
  }
}

void CMultiRestCheck::ExtendRight(const RECT& r) {
  while (m_column <= r.right && IsStroke(RunAt(m_column), 2)) ++m_column;
}

double CMultiRestCheck::BandScore(const RECT& r) {
  if (m_column >= r.right) return 0;
  const int m = MeanThickness();
  const int y2 = m_lowerGuide, y3 = m_lines.y[2], y4 = m_upperGuide;
  const int lo = (y2 + y3) / 2;
  const int hi = (y3 + y4) / 2;
  const int n = m_stave->samples[0].count;
  // Multiplied before dividing to keep the remainder: weight 17 over 5 lines gives 10, not 9.
  const int tall = n > 0 ? 3 * m_stave->lineWeight / n : 0;
  int good = 0, bad = 0;
  for (; m_column < r.right; ++m_column) {
    const TRun run = RunAt(m_column);
    if (!run.black) break;
    // A run hardly thicker than a stave line means the bar is missing, so the whole band scores 0.
    if (run.Height() <= m + 2) return 0;
    // After the bar has begun, a run reaching near either guide belongs to the right stroke and is
    // left for EndScore. Before that, such columns count as bad.
    if (good > 0 && (run.top <= y2 + m || run.bottom >= y4 - m)) break;
    // With lines at 110, 120 and 130 the run must stay within 115 to 125.
    if (run.top >= lo && run.bottom <= hi && run.Height() >= tall) {
      ++good;
    } else {
      ++bad;
    }
  }
  return good ? static_cast<double>(good) / (good + bad) : 0;
}

double CMultiRestCheck::EndScore(const RECT& r) {
  const int m = MeanThickness();
  int sum = 0, counted = 0;
  for (; m_column <= r.right; ++m_column) {
    const TRun run = RunAt(m_column);
    if (!run.black || run.Height() <= m + 2) break;
    ++counted;
    // Top and bottom earn a point each, so four columns with 6 of 8 points score 0.75. No points
    // gives 0, which also covers no columns.
    sum += MultiRestWithin(run.top, m_lowerGuide - m, m_lowerGuide + m);
    sum += MultiRestWithin(run.bottom, m_upperGuide - m, m_upperGuide + m);
  }
  return sum ? sum / 2.0 / counted : 0;
}

bool CMultiRestCheck::TrimNumberBox(RECT& box) const {
  const int width = box.right - box.left;
  if (width <= 0) return false;
  const auto rowInk = [this, &box](int y) {
    TRleRect row;
    row.Set(box.left, y, box.right, y + 1);
    m_page->ClipRleRectToPage(row);
    if (row.IsEmpty()) return 0;
    uint16_t count = 0;
    int min = 0, max = 0, mean = 0;
    m_page->GetRowProfile(row, min, max, mean, &count);
    return static_cast<int>(count);
  };
  while (box.top > 0 && rowInk(box.top - 1) * 10 >= width) --box.top;
  while (box.bottom > 0 && box.bottom > box.top && rowInk(box.bottom - 1) * 10 >= width * 9) --box.bottom;
  box.top = std::max(box.top - 5, 0);
  return true;
}

void CMultiRestCheck::WidenNumberBox(RECT& box, const RECT& r) const {
  if (box.right <= box.left || box.bottom <= box.top) return;
  const auto inked = [this](int left, int top, int right, int bottom) {
    TRleRect area;
    area.Set(left, top, right, bottom);
    m_page->ClipRleRectToPage(area);
    if (area.IsEmpty()) return false;
    int min = 0, max = 0, mean = 0, sum = 0;
    std::vector<uint16_t> counts(static_cast<size_t>(area.right - area.left) + 1);
    m_page->GetColumnProfile(area, min, max, mean, counts.data(), &sum);
    return sum > 0;
  };
  // Figures of one number stand closer than half a space; the count stands
  // no higher than a few spaces above the candidate's top.
  const int gap = std::max(m_stave->lineSpacing / 2, 1);
  const int ceiling = std::max(static_cast<int>(r.top) - 3 * m_stave->lineSpacing, 0);
  // Jumps to the nearest ink within the gap and looks again from there, until a whole gap is
  // blank. With gap 10, ink at 66 moves a right edge from 59 to 66, and the search then reaches
  // 76.
  const auto grow = [gap](int& edge, int step, int limit, const auto& inkAt) {
    for (bool grown = true; grown;) {
      grown = false;
      for (int k = 1; k <= gap; ++k) {
        const int at = edge + step * k;
        if ((step < 0 && at < limit) || (step > 0 && at > limit)) break;
        if (inkAt(at)) {
          edge = at;
          grown = true;
          break;
        }
      }
    }
  };
  int left = box.left, right = box.right - 1, top = box.top;
  grow(left, -1, static_cast<int>(r.left), [&](int x) { return inked(x, box.top, x + 1, box.bottom); });
  grow(right, 1, static_cast<int>(r.right) - 1, [&](int x) { return inked(x, box.top, x + 1, box.bottom); });
  // Comes after the sides, so rows above the newly taken figures count as well.
  grow(top, -1, ceiling, [&](int y) { return inked(left, y, right + 1, y + 1); });
  box.left = left, box.right = right + 1, box.top = top;
}

bool CMultiRestCheck::ReadNumber(const RECT& r) {
  m_number = 0;
  const int w = (m_column - m_start) / 4;
  // The middle half of the rest, down to the top line: a rest from 100 to 180 gives 120 to 160.
  RECT box{m_start + w, r.top, m_column - w, m_lines.y[0]};
  // The middle of a short bar is narrower than a count of two figures: the
  // box takes in the whole count, and the count's rows above it.
  if (TrimNumberBox(box)) {
    WidenNumberBox(box, r);
    TrimNumberBox(box);
  }
  if (m_pageImage && box.right > box.left && box.bottom > box.top) {
    ocr::CTextReader reader(m_engine);
    reader.ReadRect(m_pageImage, box.left, box.top, box.right, box.bottom);
    m_number = NumberFromResults(reader.GetResults());
  }
  // Results that hold nothing but zeros count as unread too.
  if (m_number == 0) {
    m_number = 2;
    return false;
  }
  return true;
}

int CMultiRestCheck::NumberFromResults(const std::vector<ocr::TTextGlyph>& results) {
  int number = 0;
  for (const ocr::TTextGlyph& result : results) {
    const int d = DigitOfResult(result);
    // Results that are no digit are skipped, so 1, x, 2 reads 12. Capping at each step keeps a
    // long row of digits from overflowing.
    if (d >= 0) number = std::min(number * 10 + d, kMaxCount);
  }
  return number;
}

int CMultiRestCheck::DigitOfResult(const ocr::TTextGlyph& result) {
  // The alternative is asked just when the first character of the text gives no digit.
  const int d = result.text.empty() ? -1 : CharToDigit(result.text[0]);
  if (d >= 0) return d;
  return result.alternative.empty() ? -1 : CharToDigit(result.alternative[0]);
}

// The answer for no digit is -1, since 0 is a figure of its own.
int CMultiRestCheck::CharToDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  switch (c) {
    case 'B':
      return 9;
    case 'I':
    case 'l':
    case 't':
      return 1;
    case 'O':
      return 0;
    case 'g':
      return 3;
    default:
      return -1;
  }
}

void FindStaveMultiRests(TPageState& state, TStaveTable& staves, int n) {
  const TBarlineRow* block = state.GetBarlineBlockOf(n);
  if (n < 0 || n >= staves.count || !block) return;
  const TStaveRecord& stave = staves.staves[n];
  CLocPage& page = *state.locPage;
  const TRecogJob* job = state.job;
  CMultiRestCheck check;
  // Without a job there is no page header, so rests are still found but keep count 2.
  check.Init(page.GetRleImage(), &stave, job ? job->pageHeader : nullptr, page.GetEngine());
  TStaffLines work;
  work.x = stave.xStart + state.unit;
  work.count = 5;
  InterpolateStaffLines(work, stave);
  const TBarlineRow& row = *block;
  // The first entry may be the barline at the stave's start, which opens
  // no measure.
  const CMeasureSpans spans(state);
  for (int k = 1;; ++k) {
    TMeasureSpan span{};
    if (!spans.GetMeasureSpan(k, &work, span, row)) {
      // Just the first entry may fail without ending the loop; a later missing span means the
      // measures are used up.
      if (k == 1) continue;
      break;
    }
    // The count stands above the stave: the candidate reaches two spacings
    // beyond the lines, as the measure's first band does.
    const int s = stave.lineSpacing;
    const RECT candidate{span.rect.left, span.rect.top - 2 * s, span.rect.right, span.rect.bottom + 2 * s};
    if (check.Check(candidate)) page.multiMeasureRests.AddItem(n, candidate, check.GetNumber());
  }
}
