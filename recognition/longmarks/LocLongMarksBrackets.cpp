// Tuplet brackets: long runs outside the stave lines that end in short
// hooks. A run hooked at both ends carries its number between the hooks; a
// half hooked at one end waits for the half on the other side of its
// number, which a lone digit of the page or a later run may bring.

#include <algorithm>
#include <climits>
#include <cmath>

#include "recognition/longmarks/LocLongMarks.h"
#include "recognition/page/RleImage.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocRectUtils.h"
#include "recognition/symbols/LocStave.h"

namespace {

int CentreY(const RECT& r) { return (r.top + r.bottom) / 2; }
int CentreX(const RECT& r) { return (r.left + r.right) / 2; }

}  // namespace

// Each column from x0 to x1 - 1 is tried alone: its ink through row y is stretched along the two
// neighbouring columns, and the longest reach from y wins, the first column on a tie. Direction 1
// is a hook going up, -1 one going down. The end e is exclusive, so a bare line one row thick
// gives above 0 and below 1, a length of 1 with direction -1; TryBracket therefore weighs the
// length too.
CLocLongMarks::THook CLocLongMarks::MeasureHook(int x0, int x1, int y) const {
  THook best;
  const auto inside = [&](int x) { return x >= x0 && x < x1; };
  for (int x = x0; x < x1; ++x) {
    auto [s, e] = ColumnRun(x, y);
    if (e <= s) continue;
    // The stroke may lean: neighbouring columns carry it on past the ends.
    for (bool grew = true; grew;) {
      grew = false;
      for (int nx : {x - 1, x + 1}) {
        // Ink outside the end zone must not lengthen the hook. As s only falls and e only rises,
        // the loop comes to an end.
        if (!inside(nx)) continue;
        const auto top = ColumnRun(nx, s);
        if (top.second > top.first && top.first < s) s = top.first, grew = true;
        const auto bottom = ColumnRun(nx, e - 1);
        if (bottom.second > bottom.first && bottom.second > e) e = bottom.second, grew = true;
      }
    }
    const int above = y - s, below = e - y;
    if (std::max(above, below) > best.length) {
      best.length = std::max(above, below);
      best.direction = above > below ? 1 : -1;
      best.column = x;
    }
  }
  return best;
}

// From each end the walk goes outward one row run at a time and changes rows where a slanted line
// does. The returned run keeps the rows it came with and is only widened; leftEnd and rightEnd
// tell the row reached on each side.
CLocLongMarks::TExtendedRun CLocLongMarks::ExtendRun(const RECT& run, bool gapsAllowed) const {
  // With R() at 20 this is 10: a column with 9 rows of ink still belongs to the line, one with 10
  // is a stroke that ends it.
  const int thick = static_cast<int>(0.4 * R()) + 2;
  const auto follow = [&](int x, int y, int dx, int allowed) {
    POINT end{x, y};
    // skipped counts blank columns in succession. With allowed at 0 the first one ends the walk;
    // with 4, four are bridged and the fifth ends it.
    for (int nx = x + dx, skipped = 0; nx >= 0 && nx < PageWidth() && skipped <= allowed; nx += dx) {
      // The column's ink next to the row reached, if any.
      std::pair<int, int> ink{0, 0};
      for (int dy : {0, -1, 1}) {
        ink = ColumnRun(nx, end.y + dy);
        if (ink.second > ink.first) break;
      }
      if (ink.second <= ink.first) {
        ++skipped;
        continue;
      }
      if (ink.second - ink.first >= thick) break;
      skipped = 0;
      POINT outer{nx - dx, end.y};
      // Of the rows in this column's ink, the one whose run reaches farthest outward is taken, the
      // upper one on a tie. The walk then goes on behind the end of that run.
      for (int row = ink.first; row < ink.second; ++row) {
        int colour = kWhiteRun;
        const auto [start, stop] = RowRun(nx, row, colour);
        const int reach = dx > 0 ? stop - 1 : start;
        if (dx > 0 ? reach > outer.x : reach < outer.x) outer = POINT{reach, row};
      }
      end = outer;
      nx = outer.x;
    }
    return end;
  };
  const POINT left = follow(run.left, run.top, -1, gapsAllowed ? 2 : 0);
  const POINT right = follow(run.right - 1, run.top, 1, gapsAllowed ? 4 : 0);
  TExtendedRun out{run, left, right};
  out.run.left = std::min(static_cast<int>(run.left), static_cast<int>(left.x));
  // right.x is the last column with ink, while run.right is exclusive.
  out.run.right = std::max(static_cast<int>(run.right), static_cast<int>(right.x) + 1);
  return out;
}

// Only the outer 0.3 W at each end may hold a hook. Hooks at both ends make a whole tuplet if a
// number can be read between them; a hook at one end goes to AddHalf to wait for its partner.
// Results leave through AddHalf and AddTuplet, since the return value is false on every path.
bool CLocLongMarks::TryBracket(const RECT& found) {
  const int W = this->W(), S = this->S();
  if (found.right - found.left < 1.5 * W) return false;
  const RECT run = ExtendRun(found, false).run;
  const int y = found.top;
  const int hookWidth = static_cast<int>(0.3 * W);
  const THook left = MeasureHook(run.left, run.left + hookWidth, y);
  const THook right = MeasureHook(static_cast<int>(run.right - 0.3 * W), run.right, y);
  // A stroke crossing the run between its hooks: no bracket.
  for (int x = run.left + hookWidth; x < run.right - 0.3 * W; ++x) {
    const auto [s, e] = ColumnRun(x, y);
    if (e - s > 0.6 * S) return false;
  }
  const int hook = std::max(left.length, right.length);
  if (hook > 1.5 * S || hook < 9) return false;
  const auto half = [&](const THook& h) {
    CTuplet t;
    t.direction = h.direction;
    // A half covers the line and its hook, from y downward for direction -1 and upward otherwise.
    // It has no number yet; pairing brings that.
    return std::pair{t, h.direction < 0 ? RECT{run.left, y, run.right, y + h.length}
                                        : RECT{run.left, y - h.length, run.right, y}};
  };
  // A hook counts as missing when it is less than half as long as the other. Left 20 and right 9
  // give a left half, while right 10 still passes as hooked at both ends.
  if (2 * right.length < left.length) {
    auto [t, r] = half(left);
    t.SetLeftHalf(r.left, r.top, r.right, r.bottom);
    t.SetStave(AttributeStave(m_staveIndex, t.direction, run.left, y), m_staveCount);
    AddHalf(t);
    return false;
  }
  if (2 * left.length < right.length) {
    auto [t, r] = half(right);
    t.SetRightHalf(r.left, r.top, r.right, r.bottom);
    t.SetStave(AttributeStave(m_staveIndex, t.direction, run.left, y), m_staveCount);
    AddHalf(t);
    return false;
  }
  if (left.direction != right.direction) return false;
  const int direction = left.direction;
  const int centre = CentreX(run);
  // The number is sought in a window about W wide at the middle of the run, on the side the hooks
  // point to and up to twice their length away.
  RECT search{centre - W / 2, 0, centre + W / 2, 0};
  int top = y, bottom = y;
  if (direction < 0) {
    search.top = y + R() / 5 + 2, search.bottom = y + 2 * hook;
    bottom += hook;
  } else {
    search.top = y - 2 * hook, search.bottom = y - R() / 5 + 2;
    top -= hook;
  }
  RECT number{};
  const int n = ReadTupletNumber(&number, search, direction, &m_params, 0);
  if (n < 0) return false;
  CTuplet t;
  t.direction = direction;
  // One unbroken run is stored as two halves that stop at the window's sides: with W 20 and centre
  // 100, the left one ends at 90 and the right one starts at 110.
  t.SetLeftHalf(run.left, top, search.left, bottom);
  t.SetRightHalf(search.right, top, run.right, bottom);
  int stave = m_staveIndex;
  // Hooks point to the notes and y grows downward. A bracket over this stave with hooks going up
  // thus belongs to the stave above, one under it with hooks going down to the stave below.
  if (direction > 0 && top < TopY(run.left)) stave = m_staveIndex - 1;
  if (direction < 0 && bottom > BottomY(run.left)) stave = m_staveIndex + 1;
  t.SetStave(stave, m_staveCount);
  t.number = n;
  t.numberRect = number;
  t.kind = CTuplet::kBracket;
  AddTuplet(t.CopyForArray());
  return false;
}

// Tuplets are tried in stored order. Overlap with one drops the half, so further rows of the same
// stroke don't add it again; the first that pairs absorbs it. A half that meets neither is stored
// as a one-sided tuplet, for a later half or CompleteBrackets to finish.
void CLocLongMarks::AddHalf(const CTuplet& half) {
  for (const auto& tuplet : m_tuplets) {
    if (tuplet->Overlaps(half.rect.left, half.rect.top, half.rect.right, half.rect.bottom)) return;
    if (PairHalves(*tuplet, half)) {
      // A reading of 0 or 1 cannot be a tuplet number, so a triplet is assumed.
      if (tuplet->number < 2) tuplet->number = 3;
      tuplet->kind = CTuplet::kBracket;
      return;
    }
  }
  AddTuplet(half.CopyForArray());
}

// On true the tuplet has both halves, a number and the number's rect; on false it is as it was.
// The two must point the same way and lie less than 2 T apart in height.
bool CLocLongMarks::PairHalves(CTuplet& tuplet, const CTuplet& half) {
  if (tuplet.direction != half.direction || std::abs(CentreY(tuplet.rect) - CentreY(half.rect)) >= 2 * T()) {
    return false;
  }
  // This is the space between the two rects, negative if they overlap. A right edge at 100, a left
  // edge at 130 and W 12 give 30, which is under 36 and near enough.
  if (std::max(tuplet.rect.left, half.rect.left) - std::min(tuplet.rect.right, half.rect.right) >= 3 * W()) {
    return false;
  }
  const bool tupletLeft = !IsWinRectEmpty(tuplet.leftHalf), tupletRight = !IsWinRectEmpty(tuplet.rightHalf);
  const bool halfLeft = !IsWinRectEmpty(half.leftHalf), halfRight = !IsWinRectEmpty(half.rightHalf);
  // The number is read with the parameters of the tuplet's own stave, because another stave may be
  // selected now.
  const CLocStave* stave = m_page->GetStave(tuplet.stave);
  if (!stave) return false;
  const auto read = [&] {
    RECT number{};
    const int n = ReadTupletNumber(&number, tuplet.GetGapRect(0), tuplet.direction, &stave->GetParams(), 0);
    if (n < 0) return false;
    tuplet.number = n;
    tuplet.numberRect = number;
    return true;
  };
  if (tupletRight && !tupletLeft && halfLeft && !halfRight && CentreX(half.rect) < CentreX(tuplet.rect)) {
    const RECT& h = half.leftHalf;
    // The half must be in place before read(), which takes the gap from the tuplet itself.
    tuplet.SetLeftHalf(h.left, h.top, h.right, h.bottom);
    if (read()) return true;
    // The half that brought no number leaves the tuplet as it was.
    tuplet.leftHalf = RECT{};
    tuplet.rect = tuplet.rightHalf;
    return false;
  }
  if (tupletLeft && !tupletRight && halfRight && !halfLeft && CentreX(tuplet.rect) < CentreX(half.rect)) {
    const RECT& h = half.rightHalf;
    tuplet.SetRightHalf(h.left, h.top, h.right, h.bottom);
    if (read()) return true;
    tuplet.rightHalf = RECT{};
    tuplet.rect = tuplet.leftHalf;
    return false;
  }
  return false;
}

// Starts from digits already known on the page and looks for a line on either side. The left half
// of a digit is added first, so the right half can pair with it in AddHalf. SelectStave is called
// for each digit, and the last stave selected stays in force afterwards.
void CLocLongMarks::FindDigitBrackets() {
  // The list is copied, so a change to the page's regions during the loop cannot upset it.
  const std::vector<CLocRegionList::TEntry> entries = m_page->regions.Entries();
  for (const CLocRegionList::TEntry& entry : entries) {
    // For these entries the kind is the digit itself; it becomes half.number below.
    if (entry.kind != 3 && entry.kind != 5 && entry.kind != 6) continue;
    const TLocRect& digit = entry.rect;
    RECT digitRect = RectFromOriginSize(digit);
    int nearest = -1;
    if (!m_page->FindNearestStave(&digitRect, &nearest) || !SelectStave(nearest)) continue;
    const int w = digit.width;
    const int middle = digit.top + digit.height / 2;
    for (int dx : {-1, 1}) {
      for (int k = 1; k <= 2; ++k) {
        const TLocRect probe{digit.left + dx * k * w, digit.top, w, digit.height};
        // The second probe lies farther out on the same side, so it need not be tried.
        if (!m_page->IsRectInPage(probe)) break;
        const int edge = dx < 0 ? probe.left : probe.left + probe.width - 1;
        for (int i = 0; i < probe.height; ++i) {
          // Rows are taken from the middle outward: middle, then -1, +1, -2, +2 and so on. With
          // height 10 they run from middle - 5 to middle + 4, each once.
          const int row = middle + (i % 2 == 0 ? i / 2 : -(i / 2 + 1));
          if (row < probe.top || row >= probe.top + probe.height || !IsBlack(edge, row)) continue;
          int colour = kWhiteRun;
          const auto [s, e] = RowRun(edge, row, colour);
          const TExtendedRun ext = ExtendRun(RECT{s, row, e, row}, false);
          // The rows span both line ends, so a slanted line gets its full height; the + 1 makes
          // the bottom exclusive.
          const RECT candidate{ext.run.left, std::min(ext.leftEnd.y, ext.rightEnd.y), ext.run.right,
                               std::max(ext.leftEnd.y, ext.rightEnd.y) + 1};
          if (candidate.right - candidate.left < S()) continue;
          const int columns = static_cast<int>(0.3 * W());
          const int from = dx < 0 ? candidate.left : candidate.right - columns;
          // The hook is sought at the end away from the digit, and only its direction is used.
          const THook hook = MeasureHook(from, from + columns - 1, row);
          CTuplet half;
          half.direction = hook.direction;
          if (dx < 0) {
            half.SetLeftHalf(candidate.left, candidate.top, candidate.right, candidate.bottom);
          } else {
            half.SetRightHalf(candidate.left, candidate.top, candidate.right, candidate.bottom);
          }
          half.number = entry.kind;
          half.numberRect = digitRect;
          half.kind = CTuplet::kBracket;
          half.SetStave(AttributeStave(nearest, hook.direction, digit.left, middle), m_staveCount);
          AddHalf(half);
        }
      }
    }
  }
}

// Last resort for tuplets that are still one-sided: the missing half is sought as a long black run
// on the other side of the gap, and counts only if a number can be read in between. It needs no
// hook. A tuplet without such a partner stays in the list as it is.
void CLocLongMarks::CompleteBrackets() {
  for (size_t i = 0; i < m_tuplets.size(); ++i) {
    CTuplet& t = *m_tuplets[i];
    if (t.IsComplete() || !SelectStave(t.stave)) continue;
    const bool hasLeft = !IsWinRectEmpty(t.leftHalf);
    const RECT half = hasLeft ? t.leftHalf : t.rightHalf;
    const int reach = 10 * W();
    for (int y = half.top; y <= half.bottom; ++y) {
      RECT candidate{};
      bool found = false;
      if (hasLeft) {
        for (int x = half.right; x < PageWidth();) {
          int colour = kWhiteRun;
          const auto [s, e] = RowRun(x, y, colour);
          // An empty run would keep x in place for good, and a run starting 10 W or more away is
          // too far to be the partner.
          if (e <= x || s >= half.right + reach) break;
          if (colour == kBlackRun && e - s > W()) {
            candidate = ExtendRun(RECT{s, y, e, y}, false).run;
            found = true;
            break;
          }
          x = e;
        }
      } else {
        for (int x = half.left - 1; x >= 0;) {
          int colour = kWhiteRun;
          const auto [s, e] = RowRun(x, y, colour);
          if (s > x || e <= half.left - reach) break;
          if (colour == kBlackRun && e - s > W()) {
            candidate = ExtendRun(RECT{s, y, e, y}, false).run;
            found = true;
            break;
          }
          x = s - 1;
        }
      }
      if (!found) continue;
      // A number that cannot be read in this gap does not end the search; the next row may offer
      // another run.
      const int gapWidth = hasLeft ? candidate.left - half.right : half.left - candidate.right;
      const RECT gap = t.GetGapRect(gapWidth);
      if (IsWinRectEmpty(gap)) continue;
      RECT number{};
      const int n = ReadTupletNumber(&number, gap, t.direction, &m_params, 0);
      if (n < 0) continue;
      if (hasLeft) {
        // The new half takes its rows from the known one, not from the row where the run was met.
        t.SetRightHalf(candidate.left - 1, half.top, candidate.right, half.bottom);
      } else {
        t.SetLeftHalf(candidate.left, half.top, candidate.right, half.bottom);
      }
      t.number = n < 2 ? 3 : n;
      t.numberRect = number;
      break;
    }
  }
}
