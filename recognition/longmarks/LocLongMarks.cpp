// The long-marks pass over a page: the band of every stave, the runs it
// hands to the finders, and the clean-up of the arcs found.

#include "recognition/longmarks/LocLongMarks.h"
#include "recognition/page/PageState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "recognition/page/RleImage.h"
#include "recognition/page/StaveTable.h"
#include "recognition/page/RecogJob.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocRectUtils.h"
#include "recognition/symbols/LocStave.h"

namespace {

// A run this near a staff line is the line.
int LineSlack(int R) { return (R / 5 + 2) / 2; }

double EndDistance(const POINT& a, const POINT& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Inclusive edges to a page rectangle clipped to the page.
RECT ClippedBase(const CLocPage& page, const RECT& inclusive) {
  RECT r{inclusive.left, inclusive.top, inclusive.right + 1, inclusive.bottom + 1};
  page.ClipWinRectToPage(r);
  return r;
}

// The width is widened to 64 bits before the product, because RemoveArcsUnderBrackets multiplies
// the result by 1000 again.
int64_t PageRectArea(const RECT& r) { return int64_t{r.right - r.left} * (r.bottom - r.top); }

}  // namespace

CLocLongMarks::CLocLongMarks(CRleImage* image, CLocPage* page) : m_image(image), m_page(page) {}

CLocLongMarks::~CLocLongMarks() { Reset(); }

// Null lines make S() and R() answer 0, and a zero count lets the next SelectStave ask the page
// for it. The tuplet setting and the copied stave parameters stay as they are.
void CLocLongMarks::Reset() {
  m_arcs.clear();
  m_tuplets.clear();
  m_endings.clear();
  m_staves = nullptr;
  m_staveCount = 0;
  m_lines = nullptr;
}

// Guards RemoveArc: erasing past the end of a vector is undefined, whereas this throws first.
size_t CLocLongMarks::Checked(size_t i, size_t size) {
  if (i >= size) throw std::out_of_range("long-mark index");
  return i;
}

// Hands out a reference to a shared list, so a second call with the same index empties what the
// first caller still holds. An index other than 0 or 1 throws; a negative one turns into a huge
// size_t and throws too.
std::vector<CLocLongMarks::TInterval>& CLocLongMarks::GetPairList(int i) {
  auto& list = m_pairLists.at(static_cast<size_t>(i));
  list.clear();
  return list;
}

std::vector<CLocLongMarks::TColumnRecord>& CLocLongMarks::GetRecordList(int i) {
  auto& list = m_recordLists.at(static_cast<size_t>(i));
  list.clear();
  return list;
}

// The checks come before the first assignment, so after a false answer the stave selected earlier
// is still in force.
bool CLocLongMarks::SelectStave(int n) {
  if (!m_page || n < 0 || n >= CLocPage::kStaveSlots) return false;
  const CLocStave* stave = m_page->GetStave(n);
  if (!stave) return false;
  const CStaveParams& params = stave->GetParams();
  const TStaveRecord* record = params.GetStaveRecord();
  if (!params.IsValid() || !record || record->sampleCount < 2) return false;
  m_params = params;
  // The parameters are copied, but this points at the record itself, which has to outlive its use
  // here.
  m_lines = record;
  m_staveIndex = n;
  // A count taken from the stave table stands. The page is asked while the count is still zero, as
  // when a stave is selected before a search.
  if (m_staveCount == 0) m_staveCount = m_page->GetStaveCount();
  return true;
}

int CLocLongMarks::S() const { return m_lines ? m_lines->lineSpacing : 0; }
int CLocLongMarks::R() const { return m_lines ? m_lines->lineWeight : 0; }
int CLocLongMarks::PageWidth() const { return m_page ? m_page->GetPageWidth() : 0; }
int CLocLongMarks::PageHeight() const { return m_page ? m_page->GetPageHeight() : 0; }

TStaffLines CLocLongMarks::LinesAt(int x) const {
  TStaffLines lines;
  lines.x = x;
  lines.count = 5;
  lines.extra = 0;
  if (m_lines) InterpolateStaffLines(lines, *m_lines);
  return lines;
}

// Follows the slope from the top left corner and truncates: with slope 0.01, 250 columns to the
// right give 2.5 rows, taken as 2. A missing stave counts as the page edge on its side, so callers
// measuring towards it still get a limit.
int CLocLongMarks::TopY(int n, int x) const {
  const CStaveParams* params = &m_params;
  if (n != m_staveIndex) {
    const CLocStave* stave = m_page->GetStave(n);
    if (!stave) return n < m_staveIndex ? 0 : PageHeight();
    params = &stave->GetParams();
  }
  const auto [x0, y0] = params->GetTopLeft();
  return y0 + static_cast<int>((x - x0) * params->GetSlope());
}

// The bottom edge runs parallel to the top, one stave height lower. A missing stave has height 0
// here, which leaves the page edge given by TopY.
int CLocLongMarks::BottomY(int n, int x) const {
  if (n == m_staveIndex) return TopY(n, x) + m_params.GetStaveHeight();
  const CLocStave* stave = m_page->GetStave(n);
  return TopY(n, x) + (stave ? stave->GetParams().GetStaveHeight() : 0);
}

bool CLocLongMarks::IsBlack(int x, int y) const {
  if (x < 0 || y < 0 || x >= PageWidth() || y >= PageHeight()) return false;
  // start goes in as the column to look up and comes back as the start of the run found there.
  int start = x, end = 0;
  return m_image->GetRowRun(start, end, y) == kBlackRun;
}

// White or a point off the page gives an empty pair, so the length e - s that callers take is
// simply 0.
std::pair<int, int> CLocLongMarks::ColumnRun(int x, int y) const {
  if (x < 0 || y < 0 || x >= PageWidth() || y >= PageHeight()) return {y, y};
  int start = y, end = 0;
  if (m_image->GetColumnRun(x, start, end) != kBlackRun) return {y, y};
  return {start, end};
}

std::pair<int, int> CLocLongMarks::RowRun(int x, int y, int& colour) const {
  colour = kWhiteRun;
  if (x < 0 || y < 0 || x >= PageWidth() || y >= PageHeight()) return {x, x};
  int start = x, end = 0;
  colour = m_image->GetRowRun(start, end, y);
  return {start, end};
}

// Spans and runs are inclusive, so a run 10 to 14 meets a span 14 to 20. When the same run is
// reported twice in succession, the comparison with the last one kept drops the repeat.
std::vector<CLocLongMarks::TInterval> CLocLongMarks::ColumnRunsOver(const std::vector<TInterval>& spans, int x) const {
  std::vector<TInterval> runs;
  if (x < 0 || x >= PageWidth()) return runs;
  std::vector<TRunInterval> asked, found;
  for (const TInterval& span : spans) asked.push_back({span.first, span.second});
  m_image->CollectColumnRuns(asked, x, found, TLocRect{}, kBlackRun, false);
  for (const TRunInterval& run : found) {
    const bool overlaps = std::any_of(spans.begin(), spans.end(), [&](const TInterval& span) {
      return run.start <= span.second && span.first <= run.end;
    });
    if (overlaps && (runs.empty() || runs.back() != TInterval{run.start, run.end})) runs.emplace_back(run.start, run.end);
  }
  return runs;
}

// The removal of duplicates and of arcs under brackets waits until the last stave is done, because
// both passes run over the marks of the whole page. A null table means a stave count of 0, so the
// loop is skipped.
void CLocLongMarks::LocateLongMarks(const TStaveTable* staves) {
  m_staves = staves;
  // The setting as the job was given it; without a job the last one stays.
  const TPageState* state = m_page->GetPageState();
  if (const TRecogJob* job = state ? state->job : nullptr) m_tupletsOn = job->option517 != 0;
  m_staveCount = staves ? std::clamp(staves->count, 0, kMaxStaves) : 0;
  if (m_tupletsOn) FindBeamTuplets();
  for (int s = 0; s < m_staveCount; ++s) {
    if (!SelectStave(s)) continue;
    const int x0 = m_params.GetTopLeft().first;
    const int topY = TopY(x0);
    const int H = this->H();
    int top = std::max(0, topY - 2 * H);
    // The gap is halved: a previous bottom at 400 and an own top at 600 give 500. Here and at the
    // bottom limit the flags of the lower stave of the gap decide, so both neighbours split it by
    // the same rule. Otherwise the band keeps its reach of two stave heights.
    if (s > 0 && m_lines->groupFlags == 0 && m_page->GetStave(s - 1)) top = (BottomY(s - 1, x0) + topY) / 2;
    const CLocStave* next = s + 1 < m_staveCount ? m_page->GetStave(s + 1) : nullptr;
    const TStaveRecord* nextLines = next ? next->GetParams().GetStaveRecord() : nullptr;
    int bottom = std::min(PageHeight(), topY + 3 * H);
    // The stave's own bottom is topY + H, so topY 600, H 80 and a next top at 880 give 780, midway
    // between 680 and 880.
    if (nextLines && nextLines->groupFlags == 0) bottom = (TopY(s + 1, x0) + topY + H) / 2;
    ScanBand(x0, top, std::min(m_lines->xEnd, PageWidth()), std::min(bottom, PageHeight()));
    FindHeadTies();
  }
  if (m_tupletsOn) FindDigitBrackets();
  RemoveArcDuplicates();
  // Has to come before the last step, which passes over brackets that are not complete.
  if (m_tupletsOn) CompleteBrackets();
  RemoveArcsUnderBrackets();
}

void CLocLongMarks::ScanBand(int left, int top, int right, int bottom) {
  left = std::max(left, 0), top = std::max(top, 0);
  if (right <= left || bottom <= top) return;
  // The profile lies in a buffer of the stave parameters and is read through both walks while
  // TryRun does its work. InkDensity, reached from there, fills buffer 4; writing to buffer 5
  // below TryRun would spoil the rows still to come.
  uint16_t* profile = m_params.GetTrBuf(5);
  TRleRect band;
  band.Set(left, top, right, bottom);
  int min = 0, max = 0, mean = 0;
  m_image->GetRowProfile(band, min, max, mean, profile);
  const int W = this->W();
  const auto walk = [&](int i, bool downward) {
    // A row with no more ink than W in total cannot hold a run longer than W, so its runs are not
    // read.
    if (profile[i] <= W) return;
    const int y = top + i;
    for (int x = left; x < right;) {
      int start = x, end = 0;
      const int colour = m_image->GetRowRun(start, end, y);
      // A run that does not move past x would keep the loop going forever.
      if (end <= x) break;
      if (colour == kBlackRun && end - start > W) {
        // SpansLikeAnArc reads this value. The upward walk does not set it and works with what it
        // finds.
        if (downward) m_minimumOvershoot = W / 2;
        TryRun(RECT{start, y, end, y}, downward);
      }
      x = end;
    }
  };
  for (int i = 0; i < bottom - top; ++i) walk(i, true);
  for (int j = bottom - top - 1; j >= 1; --j) walk(j, false);
}

bool CLocLongMarks::TryRun(const RECT& run, bool downward) {
  const int y = run.top;
  const int xm = (run.left + run.right) / 2;
  const TStaffLines lines = LinesAt(xm);
  // A line weight of 3 gives a slack of 1 row, a weight of 10 gives 2.
  const int slack = LineSlack(R());
  for (int l = 0; l < 5; ++l) {
    if (std::abs(lines.y[l] - y) <= slack) return false;
  }
  for (const auto& arc : m_arcs) {
    // The base covers the thickness of the stroke, so its further rows are not traced again as new
    // arcs.
    if (arc->base.top <= y && y <= arc->base.bottom && arc->base.right >= run.left && run.right >= arc->base.left) {
      return false;
    }
  }
  if (downward) {
    // The answer is not used, so the run goes on to the finders below even when it made an ending.
    TryEnding(run);
    if (m_tupletsOn && (y < TopY(xm) || y > BottomY(xm)) && TryBracket(run)) return true;
  }
  if (TryCrescendo(run) || TryDecrescendo(run)) return true;
  return TrySlurOrTie(run, downward);
}

std::pair<int, int> CLocLongMarks::GetGapLimits(int x, int y) const {
  const int d = static_cast<int>(0.1 * S());
  // A y between the stave's own edges is treated like one above it and gets the upper gap.
  if (y > BottomY(x)) {
    const bool last = m_staveIndex + 1 >= m_staveCount || !m_page->GetStave(m_staveIndex + 1);
    return {BottomY(x) + d, last ? PageHeight() : TopY(m_staveIndex + 1, x) - d};
  }
  const bool first = m_staveIndex == 0 || !m_page->GetStave(m_staveIndex - 1);
  return {first ? 0 : BottomY(m_staveIndex - 1, x) + d, TopY(x) - d};
}

int CLocLongMarks::AttributeStave(int n, int direction, int x, int y) const {
  int result = n;
  const bool hasPrevious = n > 0 && m_page->GetStave(n - 1);
  const bool hasNext = n < m_staveCount - 1 && m_page->GetStave(n + 1);
  if (hasPrevious && direction > 0 && y < TopY(n, x)) {
    const int a = TopY(n, x) - y;
    const int e = BottomY(n - 1, x);
    // With the own top at 600 and the previous bottom at 400, y 560 gives 160 / 4 = 40 against 40
    // and stays with n; y 550 gives 37 against 50 and moves to the previous stave.
    if ((y - e) / 4 < a) result = n - 1;
  } else if (hasNext && direction < 0 && y > BottomY(n, x)) {
    const int a = y - BottomY(n, x);
    if ((TopY(n + 1, x) - y) / 4 < a) result = n + 1;
  }
  // The max keeps the upper bound from dropping below 0 when there are no staves, which std::clamp
  // does not allow.
  return std::clamp(result, 0, std::max(m_staveCount - 1, 0));
}

void CLocLongMarks::RemoveArcDuplicates() {
  for (size_t i = 0; i < m_arcs.size(); ++i) {
    const CArcheInfo& r = *m_arcs[i];
    if (r.IsHairpin()) continue;
    // A cup wholly above the first stave is dropped at the end of its turn. Before that it takes
    // along opposite arcs whose base ends higher and lies strictly between its two ends.
    const bool marked = r.stave == 0 && r.cup && m_page->GetStave(0) && r.base.bottom < TopY(0, r.base.left);
    bool gone = false;
    for (size_t j = i + 1; j < m_arcs.size(); ++j) {
      const CArcheInfo& q = *m_arcs[j];
      if (q.IsHairpin() || q.cup == r.cup) continue;
      if (marked) {
        if (q.base.bottom < r.base.bottom && r.leftEnd.x < q.base.left && q.base.right < r.rightEnd.x) RemoveArc(j);
      } else if (EndDistance(r.leftEnd, q.leftEnd) < 10.0 || EndDistance(r.rightEnd, q.rightEnd) < 10.0) {
        // j is greater than i, so removing it first leaves index i valid. r refers to the arc
        // removed next and must not be read after that.
        RemoveArc(j);
        RemoveArc(i);
        gone = true;
        break;
      }
    }
    if (marked && !gone) RemoveArc(i);
  }
}

void CLocLongMarks::RemoveArcsUnderBrackets() {
  for (const auto& tuplet : m_tuplets) {
    if (tuplet->kind != CTuplet::kBracket || !tuplet->IsComplete()) continue;
    RECT halves[2] = {tuplet->leftHalf, tuplet->rightHalf};
    for (RECT& half : halves) m_page->ClipWinRectToPage(half);
    for (size_t i = 0; i < m_arcs.size(); ++i) {
      const RECT base = ClippedBase(*m_page, m_arcs[i]->base);
      const int64_t area = PageRectArea(base);
      // An empty base would make the share below divide by zero.
      if (area <= 0) continue;
      const bool covered = std::any_of(std::begin(halves), std::end(halves), [&](const RECT& half) {
        RECT common{};
        // The share is in whole thousandths, so half is enough: 100 of 200 pixels give 500, 99
        // give 495. The halves are tested separately, and an arc covered 30 percent by each stays.
        return IntersectWinRects(common, base, half) && PageRectArea(common) * 1000 / area > 499;
      });
      // Stepping back makes the loop look at the arc that moved into this place. At index 0 the
      // unsigned value wraps round and the loop's increment brings it back to 0.
      if (covered) RemoveArc(i--);
    }
  }
}
