#include "recognition/longmarks/PedalLineTracker.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "recognition/page/RleImage.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"

namespace {

// Notches followed one after another; a page line holds far fewer.
constexpr int kMaxPedalPieces = 64;
constexpr double kPedalPieceCore = 0.2;

int PedalMiddleRow(const RECT& r) { return (r.top + r.bottom - 1) / 2; }

bool IsPedalColumn(const CRleImage& page, int x) { return page.FindColumnRecord(x) != nullptr; }

}  // namespace

void TPedalLineTracker::Init(const CRleImage* page, const TStaveRecord* stave) {
  m_page = page;
  m_stave = stave;
  m_breaks.clear();
}

bool TPedalLineTracker::IsBelowStave(const RECT& r) const {
  if (!m_stave || m_stave->sampleCount <= 0 || m_stave->samples[0].count <= 0) return false;
  TStaffLines lines;
  lines.x = (r.left + r.right) / 2;
  lines.count = 5;
  InterpolateStaffLines(lines, *m_stave);
  const int count = std::clamp(lines.count, 1, kMaxStaffLines);
  return lines.y[count - 1] < r.top;
}

bool TPedalLineTracker::Track(const RECT& candidate) {
  m_candidate = candidate;
  m_breaks.clear();
  // An end that no extension reaches keeps the state of having none.
  m_leftState = kNoExtension;
  m_rightState = kNoExtension;
  if (!m_page || !IsBelowStave(candidate)) return false;
  m_k = static_cast<int>(m_stave->lineWeight * 2.5 / m_stave->samples[0].count);
  if (Score(false) < kAccept) return false;
  const int rightState = m_rightState;
  if (m_leftState == kHook) FollowContinuation(-1, 0);
  if (rightState == kHook) FollowContinuation(+1, 0);
  if (m_breaks.empty() && HasMarkOverMiddle()) return false;
  return m_leftState != kNoExtension || m_rightState != kNoExtension || !m_breaks.empty();
}

bool TPedalLineTracker::HasMarkOverMiddle() const {
  // A tuplet bracket set below its notes is a hooked line as well, its
  // number standing clear of the line between the hooks, up to a spacing
  // over them; over a pedal line that space is empty, but for specks.
  const int spacing = std::max(1, static_cast<int>(m_stave->lineSpacing));
  const int centre = (m_extended.left + m_extended.right) / 2;
  const int left = std::max(static_cast<int>(m_extended.left), centre - spacing / 2);
  const int right = std::min(static_cast<int>(m_extended.right), centre + spacing / 2 + 1);
  const int hooks = m_extended.top;
  const int top = std::max(0, hooks - spacing);
  const int bottom = m_core.top;
  if (right <= left || bottom - hooks < 2 || !m_page->FindRowRecord(top)) return false;
  std::vector<uint16_t> rows(static_cast<size_t>(bottom - top), 0);
  TRleRect r;
  r.Set(left, top, right, bottom);
  int least = 0, greatest = 0, mean = 0;
  m_page->GetRowProfile(r, least, greatest, mean, rows.data());
  if (rows.back() != 0) return false;
  const auto inked = [](uint16_t count) { return count > 0; };
  const bool betweenHooks = std::any_of(rows.begin() + (hooks - top), rows.end(), inked);
  return betweenHooks && std::count_if(rows.begin(), rows.end(), inked) >= spacing / 2;
}

double TPedalLineTracker::CoreScore() {
  m_core = m_candidate;
  m_extended = m_candidate;
  const int x = (m_candidate.left + m_candidate.right) / 2;
  int y = m_candidate.bottom - 1;
  int end = 0;
  if (m_page->GetColumnRun(x, y, end) == kWhiteRun) {
    const int bottomRow = m_candidate.bottom - 1;
    y = bottomRow - y < end - bottomRow ? y - 1 : end;
    if (!m_page->FindRowRecord(y)) return 0;
    if (m_page->GetColumnRun(x, y, end) != kBlackRun) return 0;
  }
  const int top = y;
  const int bottom = end - 1;
  int left = x;
  int right = x + 1;
  int row = top;
  int longest = 0;
  for (int r = top; r <= bottom; ++r) {
    int start = x;
    int stop = 0;
    if (m_page->GetRowRun(start, stop, r) != kBlackRun) continue;
    left = std::min(left, start);
    right = std::max(right, stop);
    if (stop - start > longest) longest = stop - start, row = r;
  }
  int thin = 0;
  for (int column = left; column < right; ++column) {
    int start = row;
    int stop = 0;
    if (m_page->GetColumnRun(column, start, stop) != kBlackRun) continue;
    thin += stop - start <= m_k && stop - 1 - top <= m_k && bottom - start <= m_k;
  }
  // A one-pixel line on a turned page steps a row now and then, and each
  // row run ends at a step: the line is followed on over its steps.
  int high = top;
  int low = bottom;
  if (top == bottom) {
    thin += FollowSteps(left, -1, row, high, low);
    thin += FollowSteps(right, +1, row, high, low);
  }
  m_core = RECT{left, high, right, low + 1};
  m_extended = m_core;
  const int spacing = std::max(1, static_cast<int>(m_stave->lineSpacing));
  return std::min(1.0, 0.25 * thin / spacing);
}

int TPedalLineTracker::FollowSteps(int& edge, int a, int row, int& high, int& low) const {
  int thin = 0;
  int q = row;
  for (bool stepped = true; stepped;) {
    stepped = false;
    const int inner = a < 0 ? edge : edge - 1;
    for (int next : {q - 1, q + 1}) {
      if (std::abs(next - row) > 1 || stepped) continue;
      for (int column : {inner, inner + a}) {
        int start = column;
        int stop = 0;
        if (m_page->GetRowRun(start, stop, next) != kBlackRun) continue;
        const int from = a < 0 ? start : edge;
        const int to = a < 0 ? edge : stop;
        if (to <= from) continue;
        for (int c = from; c < to; ++c) {
          int runTop = next;
          int runEnd = 0;
          thin += m_page->GetColumnRun(c, runTop, runEnd) == kBlackRun && runEnd - runTop <= m_k;
        }
        edge = a < 0 ? start : stop;
        q = next;
        high = std::min(high, next);
        low = std::max(low, next);
        stepped = true;
        break;
      }
    }
  }
  return thin;
}

double TPedalLineTracker::Score(bool coreOnly) {
  const double core = CoreScore();
  if (coreOnly) {
    m_leftState = kNoExtension;
    m_rightState = kNoExtension;
    return core;
  }
  int left = m_extended.left;
  const int l = ExtendEnd(left, m_leftState, -1);
  m_extended.left = left;
  int right = m_extended.right - 1;
  const int r = ExtendEnd(right, m_rightState, +1);
  m_extended.right = right + 1;
  return 0.25 * l + 0.5 * core + 0.25 * r;
}

int TPedalLineTracker::LineRowAt(int x) const {
  const int middle = PedalMiddleRow(m_core);
  for (int d = 0; d < m_core.bottom - m_core.top; ++d) {
    for (int row : {middle - d, middle + d}) {
      if (row < m_core.top || row >= m_core.bottom) continue;
      int top = row;
      int end = 0;
      if (m_page->GetColumnRun(x, top, end) == kBlackRun) return row;
    }
  }
  return middle;
}

bool TPedalLineTracker::StrokeBeside(int x, int r, int towards, int& runTop, int& runEnd) const {
  const int first = towards < r ? r - 1 : r + 1;
  for (int row : {first, 2 * r - first}) {
    runTop = row;
    if (m_page->GetColumnRun(x, runTop, runEnd) == kBlackRun) return true;
  }
  return false;
}

void TPedalLineTracker::LineAtEnd(int e, int& r, int& lowest) const {
  int top = m_core.top;
  int end = 0;
  if (m_page->GetColumnRun(e, top, end) != kBlackRun) {
    r = LineRowAt(e);
    top = r;
    if (m_page->GetColumnRun(e, top, end) != kBlackRun) return;
  }
  lowest = std::max(lowest, std::min(end - 1, lowest + m_k));
}

int TPedalLineTracker::ExtendEnd(int& e, int& state, int a) {
  // A turned page's line leaves the middle row of the core measured at the
  // candidate before the core's centre column; the line's own row there
  // stands for it.
  const int x = (m_core.left + m_core.right) / 2;
  int y = LineRowAt(x);
  int start = x;
  int end = 0;
  if (m_page->GetRowRun(start, end, y) != kBlackRun) return 0;
  // Below the line hangs nothing of it; but on a turned page the line may
  // end up to its thickness lower than the core, off the core's top row.
  int r = m_core.top;
  int lowest = m_extended.bottom - 1;
  LineAtEnd(e, r, lowest);
  // When the line steps off the row before its end, the gap on that row
  // opens inside the line: it is sought on the line's row at the end.
  if ((a < 0 ? start - e : e - (end - 1)) > 0) {
    y = LineRowAt(e);
    start = e;
    if (m_page->GetRowRun(start, end, y) != kBlackRun) return 0;
  }
  int gap = a < 0 ? start - 1 : end;
  if (!IsPedalColumn(*m_page, gap)) return 0;
  int gapEnd = 0;
  if (m_page->GetRowRun(gap, gapEnd, y) != kWhiteRun) return 0;
  int f = a < 0 ? gap - 1 : gapEnd;
  // Along the ink from the end towards the next black beyond the gap: how
  // far up (h) and down (g) it reaches. The walk never passes f, or it
  // would run on into whatever ink follows.
  int column = e;
  int h = m_core.top;
  int g = m_core.top;
  bool risen = false;
  while ((f - column) * a > 0 && IsPedalColumn(*m_page, column)) {
    int runTop = r;
    int runEnd = 0;
    // A one-pixel stroke may move a row between columns with no row of
    // its runs in common: it goes on in the row beside r.
    if (m_page->GetColumnRun(column, runTop, runEnd) != kBlackRun && !StrokeBeside(column, r, y, runTop, runEnd)) break;
    // On a turned page a notch may come down a row off the line's row,
    // which then stays white beyond it: the stroke back at the line after
    // rising clear of it is the next black beyond the gap.
    if (risen && runEnd - 1 >= y - 1) {
      f = column;
      break;
    }
    risen = risen || runEnd - 1 < y - m_k;
    h = std::min(h, runTop);
    g = std::max(g, runEnd - 1);
    r = (runTop + runEnd - 1) / 2;
    column += a;
  }
  // Hooks rise from the line; ink reaching below it is something else.
  if (g > lowest) return 0;
  if (column == e) {
    state = kNoExtension;
    return 1;
  }
  const int last = column - a;
  if (column == f && h < y && g + m_k >= y && g - h > m_k) {
    state = kHook;
  } else if (std::abs(last - e) < m_k && g - h > m_k) {
    state = kPlainEnd;
  } else {
    e = last;
    return 0;
  }
  e = last;
  m_extended.top = std::min(static_cast<int>(m_extended.top), h);
  return 1;
}

void TPedalLineTracker::FollowContinuation(int a, int depth) {
  if (depth >= kMaxPedalPieces) return;
  const RECT core = m_core;
  const RECT extended = m_extended;
  const RECT candidate = m_candidate;
  const int oldEnd = a < 0 ? extended.left : extended.right - 1;
  RECT piece{};
  if (!PieceOnRow(oldEnd + a, a, PedalMiddleRow(core), piece)) piece = RECT{};
  // On a turned page the line beyond a notch may have stepped off the
  // core's middle row, which then crosses only the notch's foot or nothing:
  // the piece is cut on the nearest row beside it that holds a line.
  const int spacing = std::max(1, static_cast<int>(m_stave->lineSpacing));
  for (int d = 1; piece.right - piece.left < spacing && d <= core.bottom - core.top; ++d) {
    const int middle = PedalMiddleRow(core);
    RECT beside{};
    for (int row : {middle + d, middle - d}) {
      if (row >= core.top - 1 && row <= core.bottom && PieceOnRow(oldEnd + a, a, row, beside) &&
          beside.right - beside.left >= spacing) {
        piece = beside;
        break;
      }
    }
  }
  if (piece.right <= piece.left) return;
  const bool found = TrackPiece(piece, a, depth) || IsLinePiece(piece);
  const RECT reached = m_extended;
  m_core = core;
  m_candidate = candidate;
  m_extended = extended;
  if (!found) return;
  const int nearEnd = a < 0 ? piece.right - 1 : piece.left;
  m_breaks.push_back((oldEnd + nearEnd) / 2);
  m_extended.left = std::min(m_extended.left, reached.left);
  m_extended.top = std::min(m_extended.top, reached.top);
  m_extended.right = std::max(m_extended.right, reached.right);
  m_extended.bottom = std::max(m_extended.bottom, reached.bottom);
}

bool TPedalLineTracker::PieceOnRow(int start, int a, int y, RECT& piece) const {
  int end = 0;
  if (!IsPedalColumn(*m_page, start)) return false;
  if (m_page->GetRowRun(start, end, y) == kWhiteRun) {
    start = a < 0 ? start - 1 : end;
    if (!IsPedalColumn(*m_page, start) || m_page->GetRowRun(start, end, y) != kBlackRun) return false;
  }
  piece = RECT{start, y, end, y + 1};
  return true;
}

bool TPedalLineTracker::TrackPiece(const RECT& piece, int a, int depth) {
  m_candidate = piece;
  const double core = CoreScore();
  int state = kNoExtension;
  int e = a < 0 ? m_extended.left : m_extended.right - 1;
  // The near end is the break itself and counts as reached.
  const int far = ExtendEnd(e, state, a);
  if (0.25 + 0.5 * core + 0.25 * far < kAccept) return false;
  if (a < 0) {
    m_extended.left = e;
  } else {
    m_extended.right = e + 1;
  }
  StateOf(a) = state;
  if (state == kHook) FollowContinuation(a, depth + 1);
  return true;
}

bool TPedalLineTracker::IsLinePiece(const RECT& piece) {
  m_candidate = piece;
  return CoreScore() > kPedalPieceCore;
}
