// The figures of a time signature read from their shapes: the box is cut
// at the middle line, each half trimmed to its ink and classified; a half
// that is no single digit may be a 1 beside one.

#include "recognition/signatures/TimeDigitReader.h"

#include <algorithm>

#include "recognition/page/PageState.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/signatures/TimeDigitProfiles.h"
#include "recognition/signatures/TimeDigitRuns.h"

namespace {

// A figure wider than this share of its height holds more than one digit.
constexpr double kWideFigure = 1.15;

bool IsWiderThanFigure(int width, int height) { return width >= kWideFigure * height; }

}  // namespace

bool AcceptTimeSignatureNumbers(int& upper, int& lower) {
  if (upper > kMostTimeBeats) upper = 0;
  // A 3, 6 or 9 below is an 8 whose loops were not both seen closed.
  if (lower == 3 || lower == 6 || lower == 9) lower = 8;
  if (lower > 0 && !IsInShortList(kLowerTimeNumbers, lower)) {
    lower = 0;
    return false;
  }
  return upper != 0 && lower != 0;
}

bool CTimeDigitReader::ReadTimeSignatureNumbers(TRleRect& box, int& upper, int& lower, uint16_t* buffer) const {
  TRleRect top, bottom;
  int lines[5] = {};
  SplitTimeSignatureBox(box, top, bottom, lines);
  upper = ReadTimeSignatureNumber(top, buffer, lines[0], lines[1], lines[2]);
  lower = ReadTimeSignatureNumber(bottom, buffer, lines[2], lines[3], lines[4]);
  // Two figures that name no note (a 3 and a 2 set close pass for a 1 and a
  // 2): the last figure names the note.
  if (lower == 0 || (lower > 9 && !IsInShortList(kLowerTimeNumbers, lower))) {
    lower = ReadLowerByUnits(bottom, buffer, lines[2], lines[3], lines[4]);
  }
  return AcceptTimeSignatureNumbers(upper, lower);
}

void CTimeDigitReader::SplitTimeSignatureBox(const TRleRect& box, TRleRect& upper, TRleRect& lower,
                                            int lines[5]) const {
  const TStaveTable* table = m_page->staveTable.get();
  TStaffLines left, right;
  left.x = box.left;
  right.x = box.right - 1;
  if (table && table->current >= 0 && table->current < table->count) {
    InterpolateStaffLines(left, table->staves[table->current]);
    InterpolateStaffLines(right, table->staves[table->current]);
  }
  for (int i = 0; i < 5; ++i) lines[i] = (left.GetLineY(i) + right.GetLineY(i)) / 2;
  upper.Set(box.left, box.top, box.right, lines[2] + 1);
  lower.Set(box.left, lines[2], box.right, box.bottom);
  for (TRleRect* half : {&upper, &lower}) {
    TrimEmptyColumns(*half);
    TrimLineRows(*half);
  }
}

void CTimeDigitReader::TrimEmptyColumns(TRleRect& box) const {
  const int l = box.left, t = box.top, r = box.right, b = box.bottom;
  const int H = b - t, W = r - l;
  if (W <= 0 || H <= 0) return;
  const int y1 = t + H / 4, y3 = b - H / 4, ym = (t + b) / 2;
  const int h8 = (H + 4) / 8, w5 = (W + 2) / 5;
  const int pageRight = m_page->bitmap.width - 1;
  const auto emptyAbove = [&](int x) {
    const TPixelRun run = ColumnRunAt(m_page->rleImage, x, y1);
    return !run.black && run.start < t + h8 && run.end > ym - h8;
  };
  const auto emptyBelow = [&](int x) {
    const TPixelRun run = ColumnRunAt(m_page->rleImage, x, y3);
    return !run.black && run.start < ym + h8 && run.end > b - h8;
  };
  // The walks keep to the page: a column off it reads as empty.
  const auto inPage = [pageRight](int x) { return x >= 0 && x <= pageRight; };
  int x = l, xr = r - 1, n = 0;
  while (inPage(x) && emptyAbove(x)) ++x, --n;
  while (inPage(x) && emptyBelow(x)) ++x, --n;
  while (inPage(x - 1) && !emptyAbove(x - 1)) --x, ++n;
  while (inPage(x - 1) && !emptyBelow(x - 1)) --x, ++n;
  while (inPage(xr) && emptyAbove(xr)) --xr, --n;
  while (inPage(xr) && emptyBelow(xr)) --xr, --n;
  while (inPage(xr + 1) && !emptyAbove(xr + 1)) ++xr, ++n;
  while (inPage(xr + 1) && !emptyBelow(xr + 1)) ++xr, ++n;
  if ((n >= -w5 && n <= w5) || (n > 0 && xr - x < H)) box.Set(x, t, xr + 1, b);
}

void CTimeDigitReader::TrimLineRows(TRleRect& box) const {
  const int l = box.left, t = box.top, r = box.right, b = box.bottom;
  const int H = b - t;
  if (r <= l || H <= 0) return;
  const int centre = (l + r) / 2;
  const auto full = [&](int y) {
    if (y < t || y >= b) return false;
    const TPixelRun run = RowRunAt(m_page->rleImage, centre, y);
    return run.black && run.start <= l && run.end >= r;
  };
  const int first = (H + 5) / 10;
  int y = t, fromTop = 0;
  while (full(y) && fromTop < first) ++y, ++fromTop;
  if (full(y + 1)) ++y;
  while (full(y)) ++y, ++fromTop;
  int y2 = b - 1, fromBottom = 0;
  while (full(y2) && fromBottom < first) --y2, ++fromBottom;
  if (full(y2 - 1)) --y2;
  while (full(y2)) --y2, ++fromBottom;
  if (std::max(fromTop, fromBottom) < (H + 3) / 6 && y <= y2) box.Set(l, y, r, y2 + 1);
}

void CTimeDigitReader::TrimWideBox(TRleRect& box, int middle) const {
  const int l = box.left, t = box.top, r = box.right, b = box.bottom;
  const int H = b - t;
  const int f = (H + 5) / 10;
  int nl = r - 1, nr = l;
  for (int y = t + f + 1; y < b - f; ++y) {
    const bool counts = (y < middle - f) || (y > middle + f);
    if (!counts) continue;
    const TPixelRun left = RowRunAt(m_page->rleImage, l, y);
    if (!left.black && left.start <= l) nl = std::min(nl, left.end);
    const TPixelRun right = RowRunAt(m_page->rleImage, r - 1, y);
    if (!right.black && right.end >= r) nr = std::max(nr, right.start);
  }
  if (nl < nr) box.Set(nl, t, nr + 1, b);
}

int CTimeDigitReader::ReadTimeSignatureNumber(TRleRect& box, uint16_t* buffer, int above, int middle,
                                             int below) const {
  if (box.IsEmpty()) return 0;
  if (IsWiderThanFigure(box.right - box.left, box.bottom - box.top)) TrimWideBox(box, middle);
  const int W = box.right - box.left, H = box.bottom - box.top;
  if (W <= kWideFigure * H) {
    const int d = ClassifyDigit(box, buffer, above, middle, below);
    if (d > 0) return d;
  }
  const int teen = ReadLeadingOneNumber(box, buffer, above, middle, below);
  return teen > 0 ? teen : ReadTwoFigureNumber(box, buffer, above, middle, below);
}

int CTimeDigitReader::ReadLeadingOneNumber(const TRleRect& box, uint16_t* buffer, int above, int middle,
                                          int below) const {
  const int W = box.right - box.left, H = box.bottom - box.top;
  // A 1 beside the digit: a column nearly as tall as the half in its left
  // third, a gap right of it, and a digit from the gap on.
  int min = 0, max = 0, mean = 0;
  m_page->rleImage.GetColumnProfile(box, min, max, mean, buffer);
  const CTimeProfile columns(buffer, W);
  const int k = (W + 1) / 3;
  const TProfilePick stroke = columns.ProfileMax(0, k);
  if (stroke.value < (4 * H + 2) / 5) return 0;
  const TProfilePick gap = columns.ProfileMin(stroke.index, stroke.index + k);
  if (gap.value > H / 2) return 0;
  TRleRect rest;
  rest.Set(box.left + gap.index, box.top, box.right, box.bottom);
  if (rest.IsEmpty() || IsWiderThanFigure(rest.right - rest.left, H)) return 0;
  const int d = ClassifyDigit(rest, buffer, above, middle, below);
  return d > 0 ? d + 10 : d;
}

int CTimeDigitReader::ReadLowerByUnits(const TRleRect& box, uint16_t* buffer, int above, int middle,
                                      int below) const {
  const int W = box.right - box.left, H = box.bottom - box.top;
  if (H <= 0 || !IsWiderThanFigure(W, H)) return 0;
  int min = 0, max = 0, mean = 0;
  m_page->rleImage.GetColumnProfile(box, min, max, mean, buffer);
  const CTimeProfile columns(buffer, W);
  // Engravers set 32 and 64 close, their figures touching: the cut goes
  // where the ink is thinnest between the figures.
  const TProfilePick cut = columns.ProfileMin(W / 3, (2 * W) / 3);
  TRleRect units;
  units.Set(box.left + cut.index, box.top, box.right, box.bottom);
  const int width = units.right - units.left;
  if (width < H / 4 || IsWiderThanFigure(width, H)) return 0;
  switch (ClassifyDigit(units, buffer, above, middle, below)) {
    case 6:
      return 16;
    case 2:
      return 32;
    case 4:
      return 64;
    default:
      return 0;
  }
}

int CTimeDigitReader::ReadTwoFigureNumber(const TRleRect& box, uint16_t* buffer, int above, int middle,
                                         int below) const {
  const int W = box.right - box.left, H = box.bottom - box.top;
  if (W <= 0 || H <= 0) return 0;
  int min = 0, max = 0, mean = 0;
  m_page->rleImage.GetColumnProfile(box, min, max, mean, buffer);
  const CTimeProfile columns(buffer, W);
  // Between two figures only the staff line through the half is inked (and
  // where the engraver set them close, the join of two curves): the
  // thinnest column of the middle half, no more than a fifth of the height.
  // Each figure ends where its columns rise above that.
  const TProfilePick gap = columns.ProfileMin(W / 4, (3 * W) / 4);
  if (gap.value > (H + 2) / 5) return 0;
  const int clear = gap.value + 2;
  int leftEnd = gap.index;
  while (leftEnd > 0 && columns.At(leftEnd - 1) <= clear) --leftEnd;
  int rightStart = gap.index + 1;
  while (rightStart < W && columns.At(rightStart) <= clear) ++rightStart;
  TRleRect first, second;
  first.Set(box.left, box.top, box.left + leftEnd, box.bottom);
  second.Set(box.left + rightStart, box.top, box.right, box.bottom);
  for (const TRleRect* figure : {&first, &second}) {
    const int width = figure->right - figure->left;
    if (width < H / 8 || IsWiderThanFigure(width, H)) return 0;
  }
  const int tens = ClassifyDigit(first, buffer, above, middle, below);
  if (tens <= 0) return 0;
  const int units = ClassifyDigit(second, buffer, above, middle, below);
  return units > 0 ? 10 * tens + units : 0;
}
