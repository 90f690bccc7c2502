/*
 * Sorts a box on the page into a rest kind by geometry, reading the page as runs of one colour.
 * The box is first tried as a whole or half rest; failing that, it is grown out to the white
 * around it, stripped of solid side columns and given to the shape tests in turn, the first to
 * pass deciding the kind. The steps share the stave record, the lines at one column and a single
 * buffer of counts, so the stave must be selected, and the lines taken, before anything is
 * measured against them. Right and bottom edges lie one past the last pixel.
 */
#include "recognition/signs/RestRecognizer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "recognition/page/RleImage.h"
#include "recognition/symbols/LocPage.h"

CLocRestRecognizer::CLocRestRecognizer(CLocPage* page, CRleImage* rle, TStaveTable* const* staveCursor,
                                       const TPageBitmap* pageRecord, const TStaveTable* staveTable,
                                       uint16_t* profileBuffer)
    : m_rle(rle),
      m_staveCursor(staveCursor),
      m_staveTable(staveTable),
      m_pageRecord(pageRecord),
      m_page(page),
      m_profileBuffer(profileBuffer) {
  for (TStaffLines& sample : m_stave.samples) {
    sample.count = 5;
    sample.extra = 0;
  }
}

// Loads the box's measures along with the stave, so it is called again once the box has changed. A
// line weight of 10 and a spacing of 20 give a limit of 90. On false the earlier stave stays in
// force.
bool CLocRestRecognizer::SelectStave(const RECT& box, int n) {
  if (n < 0 || n >= kMaxStaves || !m_staveTable) return false;
  m_stave = m_staveTable->staves[n];
  m_height = box.bottom - box.top;
  m_width = box.right - box.left;
  m_heightLimit = m_stave.lineWeight + 4 * m_stave.lineSpacing;
  return true;
}

bool CLocRestRecognizer::Classify(RECT& box, int n, int& kind, int& aux) {
  kind = 0;
  aux = 0;
  RECT b = box;
  if (!SelectStave(b, n)) return false;
  const int sp = m_stave.lineSpacing;
  if (sp <= 0) return false;
  if (BlockTest(b)) {
    // Only the copy b was stretched: for a whole or half rest the caller's box stays as it came
    // and aux stays 0.
    kind = m_hangs ? kRestWhole : kRestHalf;
    return true;
  }
  b = box;
  // The first pass widens the columns; the second looks along the rows of that wider span and can
  // take in ink the first one missed.
  GrowBetweenLines(b);
  GrowBetweenLines(b);
  TrimSolidColumns(b);
  b.right += 1;
  // The size check below reads m_height and m_width, which must be those of the grown box.
  SelectStave(b, n);
  LinesAt((b.left + b.right) / 2);
  if (TopLine(m_lines) - b.bottom > 4 * sp || b.top - BottomLine(m_lines) > 4 * sp) return false;
  if (!(m_height > sp && m_height < m_heightLimit && m_width < m_heightLimit && m_width > 0.5 * sp)) return false;
  struct TTry {
    bool (CLocRestRecognizer::*test)(RECT&, int&);
    int kind;
  };
  static constexpr TTry kTries[] = {{&CLocRestRecognizer::EighthTest, kRestEighth},
                                    {&CLocRestRecognizer::SixteenthTest, kRestSixteenth},
                                    {&CLocRestRecognizer::ThirtySecondTest, kRestThirtySecond},
                                    {&CLocRestRecognizer::QuarterTest, kRestQuarter}};
  for (const TTry& t : kTries) {
    RECT tried = b;
    int score = 0;
    SelectStave(tried, n);
    if ((this->*t.test)(tried, score)) {
      kind = t.kind;
      aux = score;
      box = tried;
      return true;
    }
  }
  return false;
}

bool CLocRestRecognizer::IsBlack(int x, int y) const {
  int start = x, end = x;
  return m_rle->GetRowRun(start, end, y) == kBlackRun && end > start;
}

int CLocRestRecognizer::RowRun(int x, int y, int& start, int& end) const {
  start = x;
  end = x;
  return m_rle->GetRowRun(start, end, y);
}

int CLocRestRecognizer::ColumnRun(int x, int y, int& start, int& end) const {
  start = y;
  end = y;
  return m_rle->GetColumnRun(x, start, end);
}

// Returns m_counts itself, which ColumnCounts shares: the next count of either kind overwrites it,
// so a caller that needs the numbers longer must copy them.
const std::vector<int>& CLocRestRecognizer::RowCounts(const RECT& b) {
  m_counts.assign(static_cast<size_t>(std::max(0, b.bottom - b.top)), 0);
  for (int y = b.top; y < b.bottom; ++y) {
    int x = b.left;
    int count = 0;
    while (x < b.right) {
      int start = 0, end = 0;
      const int colour = RowRun(x, y, start, end);
      // A look-up that gets no further would loop for ever; the row keeps what it has counted so
      // far.
      if (end <= x) break;
      if (colour == kBlackRun) count += std::min(end, b.right) - std::max(start, b.left);
      x = end;
    }
    m_counts[static_cast<size_t>(y - b.top)] = count;
  }
  return m_counts;
}

const std::vector<int>& CLocRestRecognizer::ColumnCounts(const RECT& b) {
  m_counts.assign(static_cast<size_t>(std::max(0, b.right - b.left)), 0);
  for (int x = b.left; x < b.right; ++x) {
    int y = b.top;
    int count = 0;
    while (y < b.bottom) {
      int start = 0, end = 0;
      const int colour = ColumnRun(x, y, start, end);
      if (end <= y) break;
      if (colour == kBlackRun) count += std::min(end, b.bottom) - std::max(start, b.top);
      y = end;
    }
    m_counts[static_cast<size_t>(x - b.left)] = count;
  }
  return m_counts;
}

void CLocRestRecognizer::LinesAt(int x) { m_lines = LinesAtColumn(x); }

TStaffLines CLocRestRecognizer::LinesAtColumn(int x) const {
  TStaffLines lines{};
  lines.x = x;
  lines.count = 5;
  InterpolateStaffLines(lines, m_stave);
  return lines;
}

double CLocRestRecognizer::NearestLineDistance(int y) const {
  double best = 1e9;
  for (int i = 0; i < std::clamp(m_lines.count, 0, kMaxStaffLines); ++i) best = std::min(best, std::abs(double(y - m_lines.y[i])));
  return best;
}

bool CLocRestRecognizer::BlockTest(RECT& b) {
  m_hangs = m_sits = 0;
  m_blockScore = 0;
  const int sp = m_stave.lineSpacing;
  const int height = b.bottom - b.top;
  if (height <= 0 || b.right <= b.left || height > 5 * sp) return false;
  LinesAt((b.left + b.right) / 2);
  const int c = static_cast<int16_t>((b.top + b.bottom) / 2);
  const int m = static_cast<int>(0.5 * sp);
  const int t = (m_stave.lineWeight / 5 + 2) / 4;
  const int y1 = m_lines.y[1];
  const int y2 = m_lines.y[2];
  // With a spacing of 20, a line weight of 40 and the two lines at 100 and 120, a centre row of 99
  // to 109 hangs and one of 111 to 121 sits. Row 110 does neither and goes on to the search below.
  if (-t < c - y1 && c - y1 < m) m_hangs = 1;
  if (-t < y2 - c && y2 - c < m) m_sits = 1;
  int right = b.right;
  for (;;) {
    int start = 0, end = 0;
    // The block is stretched over columns whose run through the centre row covers more than 85% of
    // its height: of 10 rows, 9 go on and 8 stop.
    if (ColumnRun(right, c, start, end) != kBlackRun || end <= start) break;
    if (static_cast<double>(end - start) / height <= 0.85) break;
    ++right;
  }
  const int width = right - b.left;
  if (!m_hangs && !m_sits) {
    // Away from those two lines, a run from the block's left edge near its top or bottom serves as
    // the line if it is longer than the block by more than half a spacing. Lines on both sides
    // settle nothing.
    for (int d = static_cast<int>(-0.2 * sp); d < 0.2 * sp; ++d) {
      int start = 0, end = 0;
      if (RowRun(b.left, b.top - d, start, end) == kBlackRun && end - start > width + 0.5 * sp) m_hangs = 1;
      if (RowRun(b.left, b.bottom + d, start, end) == kBlackRun && end - start > width + 0.5 * sp) m_sits = 1;
    }
    if (m_hangs && m_sits) return false;
  }
  const RECT extended{b.left, b.top, right, b.bottom};
  long sum = 0;
  for (int v : RowCounts(extended)) sum += v;
  m_blockFill = static_cast<double>(sum) / (static_cast<double>(height) * width);
  m_blockHeight = static_cast<double>(height) / sp;
  m_blockWidth = static_cast<double>(width) / sp;
  static constexpr TRestFeatureBand kBlockBands[] = {{0.44, 0.91, 0.65}, {0.923, 1.96, 1.5}, {0.89, 1.01, 1}};
  // In the order of the bands. At a spacing of 20 a solid block 10 high and 30 wide gives 0.5, 1.5
  // and 1, which earn 0.85, 1 and 1: a score of 0.95.
  const double values[] = {m_blockHeight, m_blockWidth, m_blockFill};
  m_blockScore = RestShapeScore(kBlockBands, values);
  if (m_blockScore > 0.85 && (m_hangs || m_sits)) {
    b.right = right;
    return true;
  }
  return false;
}

bool CLocRestRecognizer::IsColumnSolid(int x, int y0, int y1) const {
  if (y0 >= y1) return false;
  int start = 0, end = 0;
  return ColumnRun(x, y0, start, end) == kBlackRun && end >= y1;
}

void CLocRestRecognizer::GrowToWhiteColumns(RECT& b, int y0, int y1) const {
  if (y0 >= y1) return;
  auto white = [&](int x) {
    int start = 0, end = 0;
    return ColumnRun(x, y0, start, end) == kWhiteRun && start <= y0 && end >= y1;
  };
  // The right edge stops on the first white column, one past the ink. The left edge also stops on
  // a white column, which is why GrowBetweenLines adds 1 to it afterwards. m_heightLimit bounds
  // both walks.
  int x = b.right;
  while (x < b.left + m_heightLimit && !white(x)) ++x;
  const int left = b.left;
  b.right = x;
  x = left;
  while (x > left - m_heightLimit && !white(x)) --x;
  b.left = x;
}

void CLocRestRecognizer::GrowVertically(RECT& b, int x0, int x1) {
  const int sp = m_stave.lineSpacing;
  // A row that is one run across the span, blank or a staff line.
  auto passes = [&](int y, int a, int z, bool& spans) {
    int start = 0, end = 0;
    const int colour = RowRun(a, y, start, end);
    spans = start <= a && end >= z;
    if (!spans) return false;
    return colour == kWhiteRun || NearestLineDistance(y) < 0.3 * sp;
  };
  TStaffLines saved = m_lines;
  LinesAt((b.left + b.right) / 2);
  int bottom = b.bottom - 1;
  while (bottom > b.top) {
    bool spans = false;
    if (passes(bottom, x0, x1, spans)) {
      --bottom;
      continue;
    }
    // A row of mixed ink is dropped as well when the next row inward passes.
    bool above = false;
    if (!spans && passes(bottom - 1, b.left, b.right, above)) {
      --bottom;
      continue;
    }
    break;
  }
  int top = b.top;
  while (top < bottom) {
    bool spans = false;
    if (passes(top, b.left, b.right, spans)) {
      ++top;
      continue;
    }
    bool below = false;
    if (!spans && passes(top + 1, x0, x1, below)) {
      ++top;
      continue;
    }
    break;
  }
  b.top = top;
  b.bottom = bottom + 1;
  // The colour is not asked: a row that is one run across the span stops the growth, black as well
  // as white.
  auto holdsInk = [&](int y) {
    int start = 0, end = 0;
    RowRun(x0, y, start, end);
    return !(start <= x0 && end >= x1);
  };
  while (b.bottom < b.top + m_heightLimit && holdsInk(b.bottom)) ++b.bottom;
  while (b.top > b.bottom - m_heightLimit && b.top > 0 && holdsInk(b.top - 1)) --b.top;
  m_lines = saved;
}

void CLocRestRecognizer::GrowBetweenLines(RECT& b) {
  GrowVertically(b, b.left, b.right);
  LinesAt((b.left + b.right) / 2);
  const int f = static_cast<int>(0.3 * m_stave.lineSpacing);
  const int top = TopLine(m_lines);
  const int bottom = BottomLine(m_lines);
  if (b.bottom > top - f && b.top < bottom + f) {
    // A staff line is black right across, so a column through it would not come out white. The
    // columns are therefore judged in the bands between the lines, 0.3 spacings clear of them,
    // over the rows found above; bands the box does not reach are empty and skipped.
    const RECT rows = b;
    if (rows.top < top - f) GrowToWhiteColumns(b, rows.top, top - f);
    for (int i = 0; i < 4; ++i) {
      GrowToWhiteColumns(b, std::max(rows.top, m_lines.y[i] + f), std::min(rows.bottom, m_lines.y[i + 1] - f));
    }
    if (rows.bottom > bottom) GrowToWhiteColumns(b, bottom + f, rows.bottom);
  } else {
    GrowToWhiteColumns(b, b.top, b.bottom);
  }
  b.left += 1;
}

void CLocRestRecognizer::TrimSolidColumns(RECT& b) {
  const int a = static_cast<int>(0.35 * m_stave.lineSpacing);
  LinesAt((b.left + b.right) / 2);
  const int top = TopLine(m_lines);
  const int bottom = BottomLine(m_lines);
  const bool clear = b.bottom <= top - a || b.top >= bottom + a;
  auto solid = [&](int x) {
    if (clear) return IsColumnSolid(x, b.top, b.bottom);
    // Set once some part of the column has been tested. Without it, a box lying wholly within the
    // rows around a line would count as solid on no evidence.
    bool any = false;
    auto part = [&](int y0, int y1) {
      y0 = std::max(y0, b.top);
      y1 = std::min(y1, b.bottom);
      if (y0 >= y1) return true;
      any = true;
      return IsColumnSolid(x, y0, y1);
    };
    if (!part(b.top, top - a)) return false;
    for (int i = 0; i < 4; ++i) {
      if (!part(m_lines.y[i] + a, m_lines.y[i + 1] - a + 1)) return false;
    }
    if (!part(bottom + a, b.bottom)) return false;
    return any;
  };
  while (b.left < b.right && solid(b.left)) ++b.left;
  while (b.right - 1 > b.left && solid(b.right - 1)) --b.right;
}
