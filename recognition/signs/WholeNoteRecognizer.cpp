/*
 * Finds the whole notes in one candidate box and keeps their boxes and step codes in two parallel
 * arrays. RecognizeCandidate loads the stave, cuts the box into slices and passes each to TryNote,
 * which fits the box to the ink with RefineRect and then has TestNote judge it. A hit leads to
 * probes beside it, and FilterWithNet thins the list at the end. LoadStave has to come first
 * because the fitting and measuring use m_stave. The means of accepted sizes outlive a candidate
 * and guide the fitting of later ones.
 */
#include "recognition/signs/WholeNoteRecognizer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "recognition/classifiers/Morvane.h"
#include "recognition/page/LocRect.h"
#include "recognition/page/RleImage.h"
#include "recognition/symbols/LocPage.h"

// The pointers are borrowed and must outlive this object. rle is used without a null check; a null
// page only skips the net and the ledger-line count, and a null stave table makes LoadStave fail.
WholeNoteRecognizer::WholeNoteRecognizer(CRleImage* rle, TStaveTable* const* staveCursor,
                                         const TStaveTable* staveTable, uint16_t* profileBuffer, CLocPage* page)
    : m_rle(rle), m_staveCursor(staveCursor), m_staveTable(staveTable), m_profileBuffer(profileBuffer), m_page(page) {
  for (TStaffLines& sample : m_stave.samples) {
    sample.count = 5;
    sample.extra = 0;
  }
}

// A null box or a full list is ignored silently. RecognizeCandidate empties the list when it
// starts, so notes added before do not survive that call.
void WholeNoteRecognizer::AddFound(const RECT* rect, int code) {
  if (!rect || m_foundCount >= kMaxFound) return;
  m_found[m_foundCount] = *rect;
  m_foundCodes[m_foundCount] = code;
  ++m_foundCount;
}

// Looks only at the first m_foundCount entries; those behind are left over from earlier
// candidates.
bool WholeNoteRecognizer::HasCode(int code) const {
  return std::find(m_foundCodes, m_foundCodes + m_foundCount, code) != m_foundCodes + m_foundCount;
}

bool WholeNoteRecognizer::IsBlack(int x, int y) const {
  int start = x, end = x;
  return m_rle->GetRowRun(start, end, y) == kBlackRun && end > start;
}

// Start and end go in holding the position asked for and come back as the run around it. End is
// exclusive, so end - start is the length and end is where the next run begins.
int WholeNoteRecognizer::RowRun(int x, int y, int& start, int& end) const {
  start = x;
  end = x;
  return m_rle->GetRowRun(start, end, y);
}

// Since y is taken by value, a caller may pass the same variable as y and as an output, as
// MeasureHole does to step to the next run.
int WholeNoteRecognizer::ColumnRun(int x, int y, int& start, int& end) const {
  start = y;
  end = y;
  return m_rle->GetColumnRun(x, start, end);
}

int WholeNoteRecognizer::BlackColumnLength(int x, int y) const {
  int start = 0, end = 0;
  return ColumnRun(x, y, start, end) == kBlackRun ? end - start : 0;
}

TStaffLines WholeNoteRecognizer::LinesAt(int x) const {
  TStaffLines lines;
  lines.x = x;
  lines.count = 5;
  InterpolateStaffLines(lines, m_stave);
  return lines;
}

// One slice is planned per 0.9 of a spacing: a box 100 high with spacing 20 gives 100 / 18, cut to
// 5. A box lower than that gives 0, which RecognizeCandidate refuses.
bool WholeNoteRecognizer::LoadStave(const RECT& rect, int stave) {
  if (stave < 0 || stave >= kMaxStaves || !m_staveTable) return false;
  m_stave = m_staveTable->staves[stave];
  if (m_stave.lineSpacing <= 0) return false;
  m_sliceCount = static_cast<int16_t>((rect.bottom - rect.top) / (0.9 * m_stave.lineSpacing));
  return true;
}

bool WholeNoteRecognizer::RecognizeCandidate(RECT* rect, int stave, float* score, CStaveParams* params) {
  if (score) *score = 0;
  m_foundCount = 0;
  if (!rect || !LoadStave(*rect, stave) || m_sliceCount <= 0) return false;
  const int left = rect->left;
  const int right = rect->right;
  int d = rect->top;
  for (;;) {
    if (d > rect->bottom) break;
    int start = 0, end = 0;
    // Skips the rows that are white across the whole box, so that the first slice starts at ink. A
    // blank box runs d past the bottom, and l then stops the search.
    if (RowRun(left, d, start, end) != kWhiteRun || start > left || end <= right) break;
    ++d;
  }
  const int l = (rect->bottom - d) / m_sliceCount;
  m_foundCount = 0;
  if (l <= 0) return false;
  m_params = params;
  for (int i = 0; i < m_sliceCount; ++i) {
    // Slices share the remaining height equally: 92 rows in 5 slices make 18 each, with the last 2
    // rows in none.
    const RECT slice{left, d + i * l, right, d + (i + 1) * l};
    // TryNote changes its box even when it refuses it, so the slice itself is kept for the second
    // attempt.
    RECT tried = slice;
    if (TryNote(tried)) {
      ProbeNeighbours(tried);
      continue;
    }
    if (right - left <= 2) continue;
    // The slice's ink column by column, summed from its rows' runs.
    std::vector<int> counts(static_cast<size_t>(right - left), 0);
    for (int y = slice.top; y < slice.bottom; ++y) {
      for (int x = left; x < right;) {
        int start = 0, end = 0;
        const int colour = RowRun(x, y, start, end);
        if (end <= x) break;
        if (colour == kBlackRun) {
          for (int c = std::max(start, left); c < std::min(end, right); ++c) ++counts[static_cast<size_t>(c - left)];
        }
        x = end;
      }
    }
    // The second attempt starts right of the column with the least ink, the leftmost if several
    // tie. Counts of 5, 0 and 7 from column 100 put the new left edge at 102.
    int least = -1, index = 0;
    for (int x = left; x < right; ++x) {
      const int count = counts[static_cast<size_t>(x - left)];
      if (least < 0 || count < least) least = count, index = x - left;
    }
    tried = slice;
    tried.left = left + index + 1;
    if (TryNote(tried)) ProbeNeighbours(tried);
  }
  // Comes after the last slice, so a note the net drops has still blocked its step code during the
  // search.
  FilterWithNet();
  return m_foundCount != 0;
}

// On success rect holds the fitted box, from which ProbeNeighbours measures. A full list still
// returns true, though the note is not stored.
bool WholeNoteRecognizer::TryNote(RECT& rect) {
  if (!RefineRect(rect) || TestNote(rect, m_params) == 0) return false;
  if (m_foundCount < kMaxFound) {
    m_found[m_foundCount] = rect;
    m_foundCodes[m_foundCount] = m_currentCode;
    ++m_foundCount;
  }
  return true;
}

// Looks half a head lower and higher on both sides, first directly beside the hit, then shifted by
// only 0.7 of its width. A hit at columns 100 to 140 tries 140 to 180, then 128 to 168. Hits found
// here are not probed in turn.
bool WholeNoteRecognizer::ProbeNeighbours(const RECT& hit) {
  const int x1 = hit.left, y1 = hit.top, x2 = hit.right, y2 = hit.bottom;
  const int w = x2 - x1;
  const int f = (y2 - y1) / 2;
  const double o = 0.7 * w;
  auto probe = [&](int l, int t, int r, int b) {
    RECT rect{l, t, r, b};
    return TryNote(rect);
  };
  auto left = [&](int dy) {
    return probe(2 * x1 - x2, y1 + dy, x1, y2 + dy) ||
           probe(static_cast<int>(x1 - o), y1 + dy, static_cast<int>(x2 - o), y2 + dy);
  };
  auto right = [&](int dy) {
    return probe(x2, y1 + dy, 2 * x2 - x1, y2 + dy) ||
           probe(static_cast<int>(x1 + o), y1 + dy, static_cast<int>(x2 + o), y2 + dy);
  };
  left(f);
  right(f);
  // The upper left is tried only when the upper right held a note.
  if (!right(-f)) return false;
  return left(-f);
}

// A box under 1.3 spacings wide is first widened to the mean width of accepted notes, or to two
// spacings before there are any. Rows are trimmed before columns because FitColumns works from the
// middle row, and both are repeated since each changes what the other sees.
bool WholeNoteRecognizer::RefineRect(RECT& rect) {
  const double sp = m_stave.lineSpacing;
  if ((rect.right - rect.left) / sp < 1.3) {
    rect.right = m_acceptedCount > 0 ? rect.left + static_cast<int>(m_meanWidth) : static_cast<int>(rect.left + 2 * sp);
  }
  TrimRows(rect);
  FitColumns(rect);
  TrimRows(rect);
  ExtendRows(rect);
  FitColumns(rect);
  return rect.bottom - rect.top > 0.5 * sp && rect.right - rect.left > 0.5 * sp;
}

// Cuts away rows that are white from the left edge over more than half the width, along with those
// outside them. The right edge is consulted only if the left shows no such row. If the fourth row
// from the top is the last open one, the top moves down by 4; no side loses more than half the
// height.
void WholeNoteRecognizer::TrimRows(RECT& rect) const {
  auto openRow = [&](int row, int w) {
    int start = 0, end = 0;
    if (RowRun(rect.left, row, start, end) == kWhiteRun && end - rect.left > w / 2) return true;
    return false;
  };
  auto openFromRight = [&](int row, int w) {
    int start = 0, end = 0;
    return RowRun(rect.right - 1, row, start, end) == kWhiteRun && rect.right - 1 - start > w / 2;
  };
  for (int side = 0; side < 2; ++side) {
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    int last = -1;
    for (int i = 0; i < h / 2; ++i) {
      const int row = side == 0 ? rect.top + i : rect.bottom - 1 - i;
      if (openRow(row, w)) last = i;
    }
    if (last < 0) {
      for (int i = 0; i < h / 2; ++i) {
        const int row = side == 0 ? rect.top + i : rect.bottom - 1 - i;
        if (openFromRight(row, w)) last = i;
      }
    }
    if (last < 0) continue;
    if (side == 0) {
      rect.top += last + 1;
    } else {
      rect.bottom -= last + 1;
    }
  }
}

void WholeNoteRecognizer::FitColumns(RECT& rect) const {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  const double sp = m_stave.lineSpacing;
  const int yc = static_cast<int16_t>((rect.top + rect.bottom) / 2);
  // Left outwards while the columns taper.
  for (int h = rect.right - rect.left; IsBlack(rect.left, yc);) {
    const int L = BlackColumnLength(rect.left, yc);
    if (L > h) break;
    if (L < h) {
      --rect.left;
      h = L;
      continue;
    }
    // For equal columns the next one must be shorter, which keeps the walk from following a staff
    // line of even thickness.
    const int next = BlackColumnLength(rect.left - 1, yc);
    if (next >= h) break;
    --rect.left;
    h = next;
  }
  while (!IsBlack(rect.left, yc) && rect.left < rect.right) ++rect.left;
  const int thin = static_cast<int>(std::ceil(0.4 * sp));
  const double t = std::max(0.1 * sp, 2.0);
  // Strips thin columns such as a remaining piece of line, but stops where the ink swells twice in
  // a row. With spacing 20, heights 3, 6 and 9 are a head's rounded edge and stay, while 3, 3 and
  // 3 are stripped.
  while (rect.left < rect.right) {
    const int L0 = BlackColumnLength(rect.left, yc);
    if (L0 > thin) break;
    const int L1 = BlackColumnLength(rect.left + 1, yc);
    if (L1 > L0 + t && BlackColumnLength(rect.left + 2, yc) > L1 + t) break;
    ++rect.left;
  }
  // Right outwards, with the right edge as the last column taken.
  int r = rect.right - 1;
  int h = rect.bottom - rect.top;
  int c = 0;
  for (;;) {
    int start = 0, end = 0;
    if (ColumnRun(r + 1, yc, start, end) != kBlackRun) break;
    const int L = std::min(end, static_cast<int>(rect.bottom)) - std::max(start, static_cast<int>(rect.top));
    if (L > h) break;
    if (L < h || L >= 0.5 * sp) {
      ++r;
      h = L;
      c = 0;
      continue;
    }
    // Short columns of unchanged height are allowed three times; the fourth takes the edge back by
    // four columns, as this is more likely the line leaving the head.
    if (++c > 3) {
      r -= c;
      break;
    }
    const int further = BlackColumnLength(r + 2, yc);
    if (further > h) break;
    ++r;
    h = further;
  }
  rect.right = r + 1;
  while (!IsBlack(rect.right - 1, yc) && rect.right - 1 > rect.left) --rect.right;
  while (rect.right - 1 > rect.left) {
    const int L0 = BlackColumnLength(rect.right - 1, yc);
    if (L0 > thin) break;
    const int L1 = BlackColumnLength(rect.right - 2, yc);
    if (L1 > L0 + t && BlackColumnLength(rect.right - 3, yc) > L1 + t) break;
    --rect.right;
  }
}

void WholeNoteRecognizer::ExtendRows(RECT& rect) const {
  const int sp = m_stave.lineSpacing;
  // Integer division lets only boxes lower than one spacing through.
  if ((rect.bottom - rect.top) / sp >= 1) return;
  auto inside = [&](int start, int end) { return start > rect.left && end < rect.right; };
  int x = (rect.left + rect.right) / 2;
  int start = 0, end = 0;
  if (RowRun(x, rect.bottom, start, end) == kWhiteRun) {
    const int from = rect.bottom;
    // Grows down through white enclosed by the box's sides, recentring x on each run to follow a
    // slanted hole. White that reaches a side stops the growth.
    while (RowRun(x, rect.bottom, start, end) == kWhiteRun && end > start && inside(start, end)) {
      ++rect.bottom;
      x = (start + end) / 2;
    }
    // The ink below is added only if hole rows were, to take in the rim that closes them.
    if (rect.bottom != from) {
      while (RowRun(x, rect.bottom, start, end) == kBlackRun && end > start && inside(start, end)) {
        ++rect.bottom;
        x = (start + end) / 2;
      }
    }
  }
  x = (rect.left + rect.right) / 2;
  while (rect.top > 0 && RowRun(x, rect.top - 1, start, end) == kWhiteRun && end > start && inside(start, end)) {
    --rect.top;
    x = (start + end) / 2;
  }
}

// A running mean: two widths averaging 30 and a third of 36 give 12 + 20 = 32. RefineRect uses the
// mean width for boxes that are too narrow.
void WholeNoteRecognizer::UpdateMeans(const RECT& rect) {
  if (m_result == 0) return;
  const double k = m_acceptedCount;
  m_acceptedCount = static_cast<int16_t>(m_acceptedCount + 1);
  m_meanHeight = (rect.bottom - rect.top) / (k + 1) + m_meanHeight * k / (k + 1);
  m_meanWidth = (rect.right - rect.left) / (k + 1) + m_meanWidth * k / (k + 1);
}

void WholeNoteRecognizer::FilterWithNet() {
  // The net learned whole notes cut at their box with a quarter spacing
  // around; a wider square about the note shows it too little of the head
  // and it answers no for every note.
  const int m = (m_stave.lineSpacing + 2) / 4;
  for (int i = 0; i < m_foundCount;) {
    const RECT& note = m_found[i];
    // TLocRect is given a width and height, not a right and bottom edge. With spacing 20 the
    // margin is 5, so columns 100 to 140 become left 95 and width 50.
    const TLocRect cut{note.left - m, note.top - m, note.right - note.left + 2 * m, note.bottom - note.top + 2 * m};
    morvane::Morvane* engine = m_page ? m_page->GetEngine() : nullptr;
    // Without an engine the notes are judged by their ink alone.
    if (engine && m_page->IsRectInPage(cut)) {
      morvane::SymbolData result;
      engine->ClassifyWholeNote(result, cut);
      if (result.classId != 97) {
        // Both arrays are shifted alike to stay parallel, and i is not advanced because the next
        // note now sits at i.
        std::copy(m_found + i + 1, m_found + m_foundCount, m_found + i);
        std::copy(m_foundCodes + i + 1, m_foundCodes + m_foundCount, m_foundCodes + i);
        --m_foundCount;
        continue;
      }
    }
    ++i;
  }
}
