// Ties at note heads: short ties between heads of one step, found from the
// heads rather than from long runs, traced column by column across the
// staff lines and confirmed by the short-tie net; and the ends of longer
// arcs carried on to the heads they stop short of.

#include <algorithm>
#include <array>
#include <cstdlib>

#include "recognition/classifiers/Morvane.h"
#include "recognition/longmarks/LocLongMarks.h"
#include "recognition/page/RleImage.h"
#include "recognition/symbols/LocNote.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStave.h"
#include "recognition/symbols/LocStem.h"

namespace {

// The short-tie net's classes, as it was trained: a tie arching up (over
// the heads) and one sagging down (under them).
constexpr int kTieArchingClass = 207;
constexpr int kTieSaggingClass = 208;

// Gives the middle pixel of a half-open box as (left + right - 1) / 2: left 10 and right 20 cover
// pixels 10 to 19 and give 14.
POINT HeadCentre(const RECT& r) {
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  return POINT{(width + 2 * r.left - 1) / 2, (height + 2 * r.top - 1) / 2};
}

RECT Shifted(const RECT& r, int dx) { return RECT{r.left + dx, r.top, r.right + dx, r.bottom}; }

int64_t SquaredGap(const POINT& a, const POINT& b) {
  return int64_t{a.x - b.x} * (a.x - b.x) + int64_t{a.y - b.y} * (a.y - b.y);
}

bool InsideRect(const RECT& r, int x, int y) { return r.left <= x && x < r.right && r.top <= y && y < r.bottom; }

}  // namespace

// The head groups run from right to left, so group n looks for its partner among the lower
// indices, and back() is the leftmost group. A left head takes the first group holding a head of
// its step whose left edge is within H + S of its own right edge; one of that step out of reach is
// passed over and the search goes on.
void CLocLongMarks::FindHeadTies() {
  const auto heads = StemHeads();
  const int count = static_cast<int>(heads.size());
  // back() and front() below need at least one group.
  if (count == 0) return;
  const int reach = H() + S();
  for (int n = count - 1; n >= 0; --n) {
    for (const CLocNote* s : heads[static_cast<size_t>(n)]) {
      const CLocNote* partner = nullptr;
      for (int m = n - 1; m >= 0 && !partner; --m) {
        for (const CLocNote* r : heads[static_cast<size_t>(m)]) {
          if (r->step == s->step && std::abs(s->rect.right - 1 - r->rect.left) <= reach) {
            partner = r;
            break;
          }
        }
      }
      if (!partner) continue;
      ScanBetweenHeads(s->rect, partner->rect, 1);
      ScanBetweenHeads(s->rect, partner->rect, -1);
    }
  }
  // Ties coming into the line from the previous one, and leaving it.
  for (const CLocNote* r : heads.back()) {
    // There is no left partner on this line, so the head itself, moved H to the left, stands in
    // for it and bounds the scan and IsTieShape.
    for (int d : {1, -1}) ScanBetweenHeads(Shifted(r->rect, -H()), r->rect, d);
  }
  for (const CLocNote* r : heads.front()) {
    for (int d : {1, -1}) ScanBetweenHeads(r->rect, Shifted(r->rect, H()), d);
  }
}

// Offers the black runs between the two head centres to CheckShortTie as possible apexes, reaching
// 1.5 S beyond the heads (30 rows for S = 20). With d = 1 it works from above downwards, with d =
// -1 from below upwards, so the outermost row of a tie is met first. The seen list lasts for one
// scan.
void CLocLongMarks::ScanBetweenHeads(const RECT& h1, const RECT& h2, int d) {
  const int b = (3 * S() + 1) / 2;
  const POINT c1 = HeadCentre(h1);
  const POINT c2 = HeadCentre(h2);
  RECT area{c1.x, d > 0 ? h1.top - b : c1.y + 1, c2.x + 1, d > 0 ? c2.y + 1 : h2.bottom + b + 1};
  m_page->ClipWinRectToPage(area);
  if (area.right <= area.left || area.bottom <= area.top) return;
  std::vector<std::array<int, 4>> seen;
  const int rows = area.bottom - area.top;
  for (int i = 0; i < rows; ++i) {
    const int row = d > 0 ? area.top + i : area.bottom - 1 - i;
    for (int x = area.left; x < area.right;) {
      int start = x, end = 0;
      const int colour = m_image->GetRowRun(start, end, row);
      // A run that did not get past x would keep this loop going for ever.
      if (end <= x) break;
      // A run that leaves the area is dropped whole, not cut, which keeps out unbroken staff lines
      // passing over both centres.
      if (colour == kBlackRun && start >= area.left && end <= area.right) {
        CheckShortTie(h1, h2, d, RECT{start, row, end, row + 1}, seen);
      }
      x = end;
    }
  }
}

// Takes run as the apex, traces outwards from its two ends and adds an arc if the shape, the arcs
// found so far and the net agree. The net comes last, after the cheaper tests.
void CLocLongMarks::CheckShortTie(const RECT& h1, const RECT& h2, int d, const RECT& run,
                                  std::vector<std::array<int, 4>>& seen) {
  const int S = this->S();
  const int l = (4 * S + 3) / 6;
  const int row = run.top;
  const auto leftColumn = ColumnRun(run.left, row);
  const auto rightColumn = ColumnRun(run.right - 1, row);
  // For S = 20 the limit is 13 pixels; a taller column at either end means ink too thick for a
  // tie, such as a stem.
  if (leftColumn.second - leftColumn.first >= l || rightColumn.second - rightColumn.first >= l) return;
  if (run.right - run.left < (S + 1) / 2) return;
  // ColumnRun ends one past the last pixel while the trace takes inclusive intervals, hence the -
  // 1. The null outcome lets the trace pass over thick spots instead of stopping to report them.
  const POINT left = TraceTieEnd({leftColumn.first, leftColumn.second - 1}, run.left, -1, d, nullptr, nullptr);
  const POINT right = TraceTieEnd({rightColumn.first, rightColumn.second - 1}, run.right - 1, 1, d, nullptr, nullptr);
  if (!IsTieShape(h1, h2, d, run, left, right)) return;
  const std::array<int, 4> ends{left.x, left.y, right.x, right.y};
  // Neighbouring rows of one tie can lead to the same ends, which need one test per scan. They are
  // noted after IsTieShape because that test also depends on the row: a row that fails it must not
  // block a later one.
  if (std::find(seen.begin(), seen.end(), ends) != seen.end()) return;
  seen.push_back(ends);
  CArcheInfo tie(m_image, m_page);
  tie.base = RefineApex(run, d > 0);
  tie.leftEnd = left;
  tie.rightEnd = right;
  tie.kind = kArcTie;
  tie.cup = d < 0 ? 1 : 0;
  // HasOverlappingArc compares boxes, so the box has to be ready before that call.
  tie.ComputeBox();
  tie.stave = AttributeStave(m_staveIndex, -d, tie.base.left, (tie.base.top + tie.base.bottom) / 2);
  if (HasOverlappingArc(tie)) return;
  morvane::Morvane* engine = m_page->GetEngine();
  if (!engine) return;
  const int top = std::min({left.y, right.y, row});
  const int bottom = std::max({left.y, right.y, row});
  const TLocRect spanned{left.x, top, right.x - left.x + 1, bottom - top + 1};
  const int H = this->H();
  // The net is shown a square of side H around the middle of the traced box: left.x 100, width 41
  // and H 80 give columns 80 to 159. A square that runs off the page drops the tie.
  const TLocRect square{(2 * left.x + spanned.width) / 2 - H / 2, (2 * top + spanned.height) / 2 - H / 2, H, H};
  if (!m_page->IsRectInPage(spanned) || !m_page->IsRectInPage(square)) return;
  morvane::SymbolData result;
  if (engine->ClassifyShortTie(result, square).classId != (d > 0 ? kTieArchingClass : kTieSaggingClass)) return;
  AddArc(tie);
}

bool CLocLongMarks::IsTieShape(const RECT& h1, const RECT& h2, int d, const RECT& run, const POINT& left,
                               const POINT& right) const {
  const int S = this->S();
  if (right.x - left.x > H() || left.x < h1.left || right.x > h2.right - 1) return false;
  // For S = 20 both ends must lie at least 4 columns outside the apex run, so a straight bar does
  // not pass.
  const int overshoot = (2 * S + 5) / 10;
  if (run.left - left.x < overshoot || right.x - (run.right - 1) < overshoot) return false;
  const int y0 = run.top;
  const int top = std::min({y0, left.y, right.y});
  const int bottom = std::max({y0, left.y, right.y});
  if (IsInAnyHead((left.x + right.x) / 2, (top + bottom) / 2)) return false;
  // Multiplying by d makes the rise positive on both sides of the heads when an end lies back from
  // the apex row. For S = 20 a rise under 4 fails and 5 or more at both ends passes; in between,
  // the shape fails if both ends sit on staff lines, where a stretch of line could look like a
  // flat arc.
  const int riseL = (left.y - y0) * d;
  const int riseR = (right.y - y0) * d;
  if (riseL < S / 5 || riseR < S / 5) return false;
  if (riseL >= S / 4 && riseR >= S / 4) return true;
  const auto onLine = [this](const POINT& p) {
    const auto [s, e] = ColumnRun(p.x, p.y);
    return e > s && FindStaffLineInRange(s, e - 1, p.x) >= 0;
  };
  return !(onLine(left) && onLine(right));
}

bool CLocLongMarks::IsInAnyHead(int x, int y) const {
  for (int n = 0; n < m_page->GetStaveCount(); ++n) {
    const CLocStave* stave = m_page->GetStave(n);
    if (!stave) continue;
    for (int i = 0; i < stave->GetStemCount(); ++i) {
      const CLocStem* stem = stave->GetStem(i);
      for (int k = 0; k < std::clamp(stem->noteCount, 0, CLocStem::kMaxNotes); ++k) {
        const CLocNote* note = stem->GetNote(k);
        if (note->valid && InsideRect(note->rect, x, y)) return true;
      }
    }
  }
  return false;
}

// Tells whether the ink from first to last, both inclusive, holds a staff line at x, and returns
// the line's row or -1. A line expected just outside the ink still counts if no other ink nearby
// could be that line.
int CLocLongMarks::FindStaffLineInRange(int first, int last, int x) const {
  const TStaffLines lines = LinesAt(x);
  int nearest = -1, distance = 0;
  for (int i = 0; i < 5; ++i) {
    const int y = lines.y[i];
    if (first <= y && y <= last) return y;
    const int dy = std::min(std::abs(y - first), std::abs(y - last));
    if (nearest < 0 || dy < distance) nearest = y, distance = dy;
  }
  const int c = std::max(3, (S() + 2) / 5);
  if (nearest < 0 || distance >= c) return -1;
  int ws = nearest, we = 0;
  if (x < 0 || x >= PageWidth() || nearest < 0 || nearest >= PageHeight()) return -1;
  if (m_image->GetColumnRun(x, ws, we) != kWhiteRun) return -1;
  // The expected row is white here, so ink above or below it within c is the likelier line unless
  // it belongs to the range. With S = 20, a line expected at 100, ink at 96 to 98 and white from
  // 99 to 129, the ink above is the range's own and the next ink at 130 is too far off, so 100 is
  // returned.
  if ((ws - 1 < first || ws - 1 > last) && std::abs(ws - 1 - nearest) <= c) return -1;
  return (first <= we && we <= last) || std::abs(we - nearest) > c ? nearest : -1;
}

// Follows the ink past a thick spot for up to about half a space, 11 columns for S = 20, and
// returns the first column where it is thin again and on a staff line. It gives -1 if the ink
// ends, the page ends or no such column comes.
int CLocLongMarks::FindStaffLineAhead(const std::vector<TInterval>& list, int x, int dx) const {
  const int l = (4 * S() + 3) / 6;
  std::vector<TInterval> current = list;
  const int steps = (S() + 1) / 2 + 1;
  for (int i = 1; i <= steps; ++i) {
    const int column = x + dx * i;
    if (column < 0 || column >= PageWidth()) return -1;
    current = ColumnRunsOver(current, column);
    if (current.empty()) return -1;
    const int first = current.front().first;
    const int last = current.back().second;
    if (last - first + 1 < l && FindStaffLineInRange(first, last, column) >= 0) return column;
  }
  return -1;
}

// Follows the ink column by column from start in direction dx until it stops moving the way d
// asks: down for an arch, up for a sag. Without outcome it bridges thick spots and can go on past
// staff lines; with outcome it stops at either and reports which. The result is the last good
// column with its lower edge for d = 1, its upper edge for d = -1.
POINT CLocLongMarks::TraceTieEnd(TInterval start, int column, int dx, int d, ETieEnd* outcome, TCurvePiece* piece) {
  std::vector<TInterval>& current = GetPairList(0);
  std::vector<TColumnRecord>& records = GetRecordList(0);
  // The two lists are shared slots and must come back empty: a leftover interval would count as
  // part of the first span.
  current.push_back(start);
  const int S = this->S();
  const int k = std::max(3, (2 * S + 5) / 10);
  const int l = (4 * S + 3) / 6;
  const int L = R() / 5;
  if (outcome) *outcome = ETieEnd::kRanOut;
  bool traced = false;
  bool previousOnLine = false;
  TInterval previous = start;
  TColumnRecord finalRecord{start.first, start.second, column};
  int x = column;
  for (;;) {
    TInterval span{current.front().first, current.back().second};
    if (span.second - span.first + 1 >= l) {
      const int ahead = outcome ? -1 : FindStaffLineAhead(current, x, dx);
      if (ahead < 0) {
        if (outcome) *outcome = ETieEnd::kThick;
        break;
      }
      // The bridged columns get records whose bottom lies above their top, which the backward
      // search below skips.
      for (int c = x; c != ahead; c += dx) records.push_back(TColumnRecord{0, -1, 0});
      std::vector<TInterval> list = current;
      for (int c = x + dx; c != ahead + dx; c += dx) list = ColumnRunsOver(list, c);
      current = list;
      x = ahead;
      span = TInterval{current.front().first, current.back().second};
    }
    const bool onLine = FindStaffLineInRange(span.first, span.second, x) >= 0;
    if (onLine && outcome) {
      *outcome = ETieEnd::kStaffLine;
      finalRecord = TColumnRecord{span.first, span.second, x};
      traced = true;
      break;
    }
    if (onLine && previousOnLine) {
      // On two line columns running, the edge that should lead has fallen back by L or more, so
      // the trace has left the arc; the last recorded column stays the end.
      const int moved = d < 0 ? span.first - previous.first : previous.second - span.second;
      if (moved >= L) break;
    }
    const TColumnRecord* back = nullptr;
    for (size_t i = records.size(); i-- > 0;) {
      const int distance = std::abs(x - records[i][2]);
      if (records[i][1] >= records[i][0] && distance >= k) {
        back = &records[i];
        break;
      }
    }
    const TColumnRecord own{span.first, span.second, x};
    // Compares with the nearest real record at least k columns back. Standing still counts as
    // turning: with d = 1 and k = 4, rows 50 to 53 at column 100 and again at 104 put the end at
    // column 100, row 53.
    const bool turned = back && (d < 0 ? span.first >= (*back)[0] && span.second >= (*back)[1]
                                       : span.first <= (*back)[0] && span.second <= (*back)[1]);
    if (turned) {
      finalRecord = *back;
      traced = true;
      break;
    }
    records.push_back(own);
    finalRecord = own;
    traced = true;
    const int next = x + dx;
    if (next < 0 || next >= PageWidth()) break;
    std::vector<TInterval> list = ColumnRunsOver(current, next);
    // On a staff line the outermost run of the next column is taken for the line and dropped. If
    // it was the sole run, the trace ends on the line.
    if (onLine && !list.empty()) list.erase(d < 0 ? list.begin() : list.end() - 1);
    if (list.empty()) break;
    current = list;
    previous = span;
    previousOnLine = onLine;
    x = next;
  }
  if (piece) {
    piece->first = TColumnRecord{start.first, start.second, column};
    piece->last = finalRecord;
  }
  // Reached when the very first column is too thick and could not be bridged.
  if (!traced) return POINT{column, d < 0 ? start.first : start.second};
  return POINT{finalRecord[2], d < 0 ? finalRecord[0] : finalRecord[1]};
}

bool CLocLongMarks::HasOverlappingArc(const CArcheInfo& tie) const {
  // Arc boxes include their last row and column, so 1 is added to make them half-open.
  RECT mine{tie.box.left, tie.box.top, tie.box.right + 1, tie.box.bottom + 1};
  m_page->ClipWinRectToPage(mine);
  const int64_t myArea = int64_t{mine.right - mine.left} * (mine.bottom - mine.top);
  if (myArea <= 0) return false;
  for (const auto& arc : m_arcs) {
    RECT theirs{arc->box.left, arc->box.top, arc->box.right + 1, arc->box.bottom + 1};
    m_page->ClipWinRectToPage(theirs);
    const int64_t area = int64_t{theirs.right - theirs.left} * (theirs.bottom - theirs.top);
    RECT common{};
    if (area <= 0 || !IntersectWinRects(common, mine, theirs)) continue;
    const int64_t shared = int64_t{common.right - common.left} * (common.bottom - common.top);
    // True from half of the smaller box upwards: of 400 pixels, 200 shared give 500 and count, 199
    // give 497 and do not.
    if (shared * 1000 / std::min(area, myArea) > 499) return true;
  }
  return false;
}

// Finds the pair of heads of one step that best fits an arc, by the summed squared distances from
// head centres to arc ends. The outputs are written only when a pair is found.
bool CLocLongMarks::FindTiedHeadPair(const TLocRect& run, const POINT& leftEnd, const POINT& rightEnd, bool cap,
                                     RECT& h1Out, RECT& h2Out) const {
  const auto heads = StemHeads();
  const int span = rightEnd.x - leftEnd.x;
  // The window is the arc's span widened by one span on either side: ends at 100 and 160 give
  // columns 40 to 220.
  const int winLeft = 2 * leftEnd.x - rightEnd.x;
  const int winRight = winLeft + 3 * span + 1;
  const int S = this->S();
  const int winTop = cap ? run.top : std::min(leftEnd.y, rightEnd.y) - 3 * S;
  const int winBottom = cap ? std::max(leftEnd.y, rightEnd.y) + 3 * S : run.top;
  bool found = false;
  int64_t best = 0;
  for (int n = static_cast<int>(heads.size()) - 1; n >= 0; --n) {
    for (const CLocNote* h1 : heads[static_cast<size_t>(n)]) {
      const CLocNote* h2 = nullptr;
      for (int m = n - 1; m >= 0 && !h2; --m) {
        for (const CLocNote* r : heads[static_cast<size_t>(m)]) {
          if (r->step == h1->step) {
            h2 = r;
            break;
          }
        }
      }
      if (!h2) continue;
      const RECT& a = h1->rect;
      const RECT& b = h2->rect;
      // Besides lying in the window, the two heads must enclose the whole apex run between their
      // outer edges.
      const bool counts = a.right <= b.left && winLeft <= a.left && a.left < winRight && winLeft <= b.right - 1 &&
                          b.right - 1 < winRight && winTop <= a.top && a.top <= winBottom && a.left <= run.left &&
                          b.right - 1 >= run.left + run.width - 1;
      if (!counts) continue;
      const int64_t cost = SquaredGap(HeadCentre(a), leftEnd) + SquaredGap(HeadCentre(b), rightEnd);
      if (!found || cost < best) {
        found = true;
        best = cost;
        h1Out = a;
        h2Out = b;
      }
    }
  }
  return found;
}

// Traces the ink in area and keeps the pieces that broke off at a staff line or a thick spot,
// where a longer arc may have been cut. Pieces come back with first as the left end, whichever way
// they were traced.
std::vector<CLocLongMarks::TCurvePiece> CLocLongMarks::CollectCurvePieces(const RECT& area, int dx, int d) {
  std::vector<TCurvePiece> pieces;
  const auto covered = [&pieces](int x, int first, int last) {
    return std::any_of(pieces.begin(), pieces.end(), [&](const TCurvePiece& p) {
      const int left = std::min(p.first[2], p.last[2]), right = std::max(p.first[2], p.last[2]);
      const int top = std::min(p.first[0], p.last[0]), bottom = std::max(p.first[1], p.last[1]);
      return left <= x && x <= right && first <= bottom && top <= last;
    });
  };
  const int width = area.right - area.left;
  for (int i = 0; i < width; ++i) {
    const int x = dx > 0 ? area.left + i : area.right - 1 - i;
    for (int y = area.top; y < area.bottom;) {
      int start = y, end = 0;
      const int colour = m_image->GetColumnRun(x, start, end);
      if (end <= y) break;
      // Ink inside the box of a kept piece is skipped, or later columns would trace the same piece
      // again.
      if (colour == kBlackRun && !covered(x, start, end - 1)) {
        ETieEnd outcome = ETieEnd::kOpen;
        TCurvePiece piece;
        TraceTieEnd({start, end - 1}, x, dx, d, &outcome, &piece);
        if (dx < 0) std::swap(piece.first, piece.last);
        if (outcome == ETieEnd::kStaffLine || outcome == ETieEnd::kThick) pieces.push_back(piece);
      }
      y = end;
    }
  }
  return pieces;
}

// Checks that a piece slopes the right way for its side and that connected ink leads from its
// outer end to the arc's end. Every touching run is followed, staff lines included, and one of
// them must contain end.y in the end's own column.
bool CLocLongMarks::VerifyContinuation(const TCurvePiece& piece, bool leftPiece, const POINT& end, bool cap) const {
  const TColumnRecord& head = leftPiece ? piece.first : piece.last;
  const bool fits = leftPiece ? piece.Descends() != cap : piece.Descends() == cap;
  if (!fits) return false;
  const int x = head[2];
  if (leftPiece ? end.x <= x : end.x >= x) return false;
  const int dx = leftPiece ? 1 : -1;
  std::vector<TInterval> runs{TInterval{head[0], head[1]}};
  for (int c = x + dx; c != end.x + dx; c += dx) {
    runs = ColumnRunsOver(runs, c);
    if (runs.empty()) return false;
  }
  return std::any_of(runs.begin(), runs.end(), [&](const TInterval& r) { return r.first <= end.y && end.y <= r.second; });
}

// Moves the ends of an arc out to the pieces found beside its two heads. An end that
// VerifyContinuation refuses stays where it was, even if the other one moves.
void CLocLongMarks::ExtendArcEnds(const TLocRect& run, POINT& leftEnd, POINT& rightEnd, bool cap) {
  RECT h1{}, h2{};
  if (!FindTiedHeadPair(run, leftEnd, rightEnd, cap, h1, h2)) return;
  const int c = (3 * S() + 1) / 2;
  const POINT c1 = HeadCentre(h1);
  const POINT c2 = HeadCentre(h2);
  // The area starts at the head's centre and reaches 1.5 S past the head, towards the other head
  // and to the side where the arc lies.
  const auto side = [&](const RECT& head, const POINT& centre, bool right) {
    const int width = c + (head.right - head.left) / 2;
    const int height = c + (head.bottom - head.top) / 2;
    RECT r{right ? centre.x : centre.x - width + 1, cap ? centre.y - height + 1 : centre.y, 0, 0};
    r.right = r.left + width;
    r.bottom = r.top + height;
    m_page->ClipWinRectToPage(r);
    return r;
  };
  const RECT leftArea = side(h1, c1, true);
  const RECT rightArea = side(h2, c2, false);
  if (leftArea.right <= leftArea.left || rightArea.right <= rightArea.left) return;
  const int d = cap ? 1 : -1;
  const std::vector<TCurvePiece> lefts = CollectCurvePieces(leftArea, 1, d);
  const std::vector<TCurvePiece> rights = CollectCurvePieces(rightArea, -1, d);
  for (const TCurvePiece& a : lefts) {
    for (const TCurvePiece& b : rights) {
      const int aTop = std::min(a.first[0], a.last[0]), aBottom = std::max(a.first[1], a.last[1]);
      const int bTop = std::min(b.first[0], b.last[0]), bBottom = std::max(b.first[1], b.last[1]);
      // Both pieces must share some rows, as the two ends of one arc lie at similar heights.
      if (aTop > bBottom || bTop > aBottom) continue;
      if (cap ? (a.Descends() || !b.Descends()) : (!a.Descends() || b.Descends())) continue;
      if (VerifyContinuation(a, true, leftEnd, cap)) leftEnd = POINT{a.first[2], cap ? a.first[1] : a.first[0]};
      if (VerifyContinuation(b, false, rightEnd, cap)) rightEnd = POINT{b.last[2], cap ? b.last[1] : b.last[0]};
      // The first pair that matches settles the matter, even when neither end could be verified.
      return;
    }
  }
}
