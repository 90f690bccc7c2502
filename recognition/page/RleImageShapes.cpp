// Growing rectangles to white borders and following vertical strokes over the
// run-length page.

#include <algorithm>

#include "recognition/page/RleImage.h"
#include "recognition/page/WinRect.h"

namespace {

// A run covers start up to but not including end, so Length needs no correction.
struct TRun {
  int start = 0;
  int end = 0;
  int colour = kWhiteRun;
  bool IsBlack() const { return colour == kBlackRun; }
  int Length() const { return end - start; }
};

// The look-up takes the position in run.start and overwrites it with the run's first row. Off the
// page the run is white with length 0.
TRun ColumnRunAt(const CRleImage& image, int x, int y) {
  TRun run;
  run.start = y;
  run.colour = image.GetColumnRun(x, run.start, run.end);
  return run;
}

TRun RowRunAt(const CRleImage& image, int x, int y) {
  TRun run;
  run.start = x;
  run.colour = image.GetRowRun(run.start, run.end, y);
  return run;
}

// Column x is white over the rows top to bottom (inclusive).
bool IsWhiteColumn(const CRleImage& image, int x, int top, int bottom) {
  const TRun run = ColumnRunAt(image, x, top);
  // The row at bottom is included, hence the strict comparison. Runs are clipped to the height, so
  // bottom has to be a row of the page for a column to pass as white.
  return !run.IsBlack() && run.start <= top && run.end > bottom;
}

bool IsWhiteRow(const CRleImage& image, int y, int left, int right) {
  const TRun run = RowRunAt(image, left, y);
  return !run.IsBlack() && run.start <= left && run.end > right;
}

}  // namespace

int CRleImage::WidenRectToWhiteColumns(TRleRect& rect) const {
  // The column tested is the one beyond the edge, so the white column found stays outside the
  // rectangle. The bound keeps that column on the page.
  while (rect.right < Width() - 1 && !IsWhiteColumn(*this, rect.right + 1, rect.top, rect.bottom)) {
    ++rect.right;
  }
  while (rect.left > 0 && !IsWhiteColumn(*this, rect.left - 1, rect.top, rect.bottom)) --rect.left;
  return 1;
}

// Looks at the row below the rectangle, starting from its left edge. White across the full width
// ends the growth, and so does a single run shorter than minimumRun.
int CRleImage::ExtendRectDown(TRleRect& rect, int minimumRun) const {
  while (rect.bottom < Height() - 1) {
    const int y = rect.bottom + 1;
    TRun run = RowRunAt(*this, rect.left, y);
    if (!run.IsBlack()) {
      if (run.end > rect.right) break;
      run = RowRunAt(*this, run.end, y);
    }
    if (run.Length() < minimumRun) {
      // A short run still carries on when more ink follows within the rectangle. With columns 10
      // to 30 and a minimum of 4, black at 15 to 17 alone stops the growth, but another run
      // starting at 25 lets it go on, whatever its length.
      const TRun next = RowRunAt(*this, run.end, y);
      if (!next.IsBlack() && next.end > rect.right) break;
    }
    ++rect.bottom;
  }
  return 1;
}

// Each side is grown once, in this order. The rows are tested over the widened columns, but the
// columns are not tested again for the rows added.
bool CRleImage::GrowRectToWhiteBorder(TRleRect& rect, int sizeLimit) const {
  while (rect.right - rect.left < sizeLimit && rect.right < Width() - 1 &&
         !IsWhiteColumn(*this, rect.right + 1, rect.top, rect.bottom)) {
    ++rect.right;
  }
  while (rect.right - rect.left < sizeLimit && rect.left > 0 &&
         !IsWhiteColumn(*this, rect.left - 1, rect.top, rect.bottom)) {
    --rect.left;
  }
  while (rect.bottom - rect.top < sizeLimit && rect.top > 0 &&
         !IsWhiteRow(*this, rect.top - 1, rect.left, rect.right)) {
    --rect.top;
  }
  while (rect.bottom - rect.top < sizeLimit && rect.bottom < Height() - 1 &&
         !IsWhiteRow(*this, rect.bottom + 1, rect.left, rect.right)) {
    ++rect.bottom;
  }
  // False means that a side reached the limit; the rectangle then keeps the edges it had grown to.
  return rect.bottom - rect.top < sizeLimit && rect.right - rect.left < sizeLimit;
}

namespace {

struct TStroke {
  int column = 0;
  int top = 0;
  int bottom = 0;  // exclusive
};

// Whether a black run of column x suits as the seed of the stroke in rect.
bool IsSeedRun(const TRleRect& rect, int start, int end) {
  const bool covers = start <= rect.top && end >= rect.bottom;
  const bool startsInside =
      start >= rect.top && start < rect.bottom && rect.bottom - start > end - rect.bottom;
  const bool endsInside = end > rect.top && end <= rect.bottom && rect.top - start < end - rect.top;
  return covers || startsInside || endsInside;
}

// The longest black run of the rectangle's columns that lies mostly inside it.
TStroke FindSeed(const CRleImage& image, const TRleRect& rect) {
  TStroke seed;
  for (int x = rect.left; x < rect.right; ++x) {
    int y = rect.top;
    for (;;) {
      const TRun run = ColumnRunAt(image, x, y);
      // The second test stops the walk at the page's end, where the look-up no longer advances.
      if (run.start >= rect.bottom || run.end <= y) break;
      y = run.end;
      if (!run.IsBlack()) continue;
      // A run reaching far below the rectangle counts half of what lies below.
      int end = run.end;
      // The shortened end is used for the comparison and is also kept as the seed's bottom. With
      // rows 10 to 20, a run from 12 to 32 counts as ending at (20 + 32) / 2 = 26: 8 rows inside
      // against 6 below, so it is accepted.
      if (run.start > rect.top && run.end > rect.bottom) end = (rect.bottom + run.end) / 2;
      // Strictly longer, so the leftmost of equally long runs wins.
      if (end - run.start > seed.bottom - seed.top && IsSeedRun(rect, run.start, end)) {
        seed = TStroke{x, run.start, end};
      }
    }
  }
  return seed;
}

// Joins at most one piece at each end. A gap that reaches the page's edge has no piece behind it:
// the look-up there gives an empty white run and the stroke stays as it is.
void BridgeGaps(const CRleImage& image, TStroke& stroke, int gapTolerance, int unit) {
  const TRun above = ColumnRunAt(image, stroke.column, stroke.top - 1);
  if (!above.IsBlack() && above.Length() < gapTolerance) {
    const TRun piece = ColumnRunAt(image, stroke.column, above.start - 1);
    // The piece must be longer than a quarter of the stroke, or of two units if that is more: for
    // a stroke of 40 rows and a unit of 8, more than 10 rows.
    if (piece.IsBlack() && piece.Length() > std::max(stroke.bottom - stroke.top, 2 * unit) / 4) {
      stroke.top = piece.start;
    }
  }
  // The bottom is exclusive, so this is the first row under the stroke. A piece joined above has
  // already lengthened the stroke, which raises the length asked of the piece below.
  const TRun below = ColumnRunAt(image, stroke.column, stroke.bottom);
  if (!below.IsBlack() && below.Length() < gapTolerance) {
    const TRun piece = ColumnRunAt(image, stroke.column, below.end);
    if (piece.IsBlack() && piece.Length() > std::max(stroke.bottom - stroke.top, 2 * unit) / 4) {
      stroke.bottom = piece.end;
    }
  }
}

struct TCandidate {
  TRun run;
  int shift = 0;  // signed column step
};

// The run one column to the side at row y, or two columns when that one
// reaches more than m further (upwards: starts higher; downwards: ends lower).
TCandidate SideCandidate(const CRleImage& image, int column, int y, int side, int m, bool upwards) {
  TCandidate near{ColumnRunAt(image, column + side, y), side};
  // The second column is reached through the first: if that one is not black at row y, the one
  // behind it is not considered.
  if (!near.run.IsBlack()) return near;
  const TRun far = ColumnRunAt(image, column + 2 * side, y);
  const bool reachesFurther = upwards ? far.start < near.run.start - m : far.end > near.run.end + m;
  if (far.IsBlack() && reachesFurther) return TCandidate{far, 2 * side};
  return near;
}

bool ChooseCandidate(const CRleImage& image, int column, int y, int m, bool upwards,
                     TCandidate& chosen) {
  const TCandidate left = SideCandidate(image, column, y, -1, m, upwards);
  const TCandidate right = SideCandidate(image, column, y, 1, m, upwards);
  if (left.run.IsBlack() && right.run.IsBlack()) {
    // Equal lengths go to the left.
    chosen = right.run.Length() > left.run.Length() ? right : left;
  } else if (left.run.IsBlack()) {
    chosen = left;
  } else if (right.run.IsBlack()) {
    chosen = right;
  } else {
    return false;
  }
  return true;
}

// Steps to neighbouring columns while a long enough run carries the stroke on.
void FollowUp(const CRleImage& image, int& column, int& top, int m) {
  TCandidate c;
  while (ChooseCandidate(image, column, top, m, true, c)) {
    const int needed = c.shift == 1 || c.shift == -1 ? m : 2 * m;
    // The run must reach higher, be longer than needed and share more than a quarter of needed
    // with the stroke. For m = 30 a step of one column takes more than 30 rows with 8 shared, a
    // step of two more than 60 with 16 shared. As top falls at each step, the loop ends.
    if (c.run.start >= top || c.run.Length() <= needed || 4 * (c.run.end - top) <= needed) return;
    column += c.shift;
    top = c.run.start;
  }
}

void FollowDown(const CRleImage& image, int& column, int& bottom, int m) {
  TCandidate c;
  // The bottom is exclusive, so the neighbours are looked up at the row before it, the last one of
  // the stroke.
  while (ChooseCandidate(image, column, bottom - 1, m, false, c)) {
    const int needed = c.shift == 1 || c.shift == -1 ? m : 2 * m;
    if (c.run.end <= bottom || c.run.Length() <= needed || 4 * (bottom - c.run.start) <= needed) {
      return;
    }
    column += c.shift;
    bottom = c.run.end;
  }
}

}  // namespace

int CRleImage::TraceVerticalLine(const TRleRect& rect, int gapTolerance, POINT& topEnd,
                                 POINT& bottomEnd) const {
  const int longLength = m_longLength ? *m_longLength : 0;
  // Three quarters of the long length, rounded up: 50 gives 50 - 12 = 38.
  const int m = longLength - longLength / 4;
  TStroke stroke = FindSeed(*this, rect);
  if (gapTolerance > 0) BridgeGaps(*this, stroke, gapTolerance, Unit());
  int topColumn = stroke.column;
  int top = stroke.top;
  FollowUp(*this, topColumn, top, m);
  // Starts again from the seed's column and not from where the upward walk ended, so the two ends
  // of a slanting line can lie in different columns.
  int bottomColumn = stroke.column;
  int bottom = stroke.bottom;
  FollowDown(*this, bottomColumn, bottom, m);
  topEnd = POINT{topColumn, top};
  bottomEnd = POINT{bottomColumn, bottom};
  return 1;
}
