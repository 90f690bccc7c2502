/*
 * Finds a tuplet's number, one digit or two, near a search rectangle and gives the rectangle it
 * fills. ReadAt drives a request: it refuses a time signature, then takes a digit from the region
 * list, then sends boxes built from the ink to the digit reader, and at last moves the search off
 * a staff line and starts again. A first digit goes to AddSecondDigit, which calls ReadAt again
 * for the place on each side. The list of tried boxes runs through the whole request, so no box
 * goes to the reader twice. Size limits come from the stave's line spacing, taken once at
 * construction.
 */
#include "recognition/longmarks/TupletNumberReader.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "recognition/page/RleImage.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocRectUtils.h"
#include "recognition/symbols/LocRegionList.h"
#include "recognition/symbols/StaveParams.h"

namespace {

// A number shifted off a staff line is shifted at most this often.
constexpr int kMaxShifts = 4;

bool IsUnset(const RECT& box) { return box.left == INT_MAX || box.right == INT_MIN; }

// The edges start inside out, so the first run accepted lowers left and raises right, and std::min
// and std::max pass over a part that met no ink.
RECT UnsetBox(int top, int bottom) { return RECT{INT_MAX, top, INT_MIN, bottom}; }

// The product is formed in 64 bits, since callers scale areas by 1000 before dividing.
int64_t TupletRectArea(const RECT& r) {
  return IsWinRectEmpty(r) ? 0 : int64_t{r.right - r.left} * (r.bottom - r.top);
}

// Only the first character counts. A letter O passes because a reader may give it for a zero;
// ReadDigitAt turns it into 0.
bool IsDigitText(const std::string& text) {
  if (text.empty()) return false;
  const char c = text[0];
  return (c >= '0' && c <= '9') || c == 'O' || c == 'o';
}

}  // namespace

// The stave's line weight covers its lines together, so it is divided by their count: 15 over 5
// lines gives a thickness of 3. Without a stave record the spacing is 0 and ReadDigitAt turns down
// every box, which leaves the region list as the only source of digits.
CTupletNumberReader::CTupletNumberReader(const CRleImage& image, const CLocPage& page, const CStaveParams& params,
                                         CLocRegionList* regions, TDigitReader reader)
    : m_image(image), m_page(page), m_params(params), m_regions(regions), m_reader(std::move(reader)) {
  const TStaveRecord* lines = params.GetStaveRecord();
  m_S = lines ? lines->lineSpacing : 0;
  const int count = lines && lines->samples[0].count > 0 ? lines->samples[0].count : 5;
  m_t = lines ? lines->lineWeight / count : 0;
  m_g = static_cast<int>(1.7 * m_S);
}

// The first entry that overlaps enough wins, not the one that overlaps most. The share is in
// thousandths of the smaller area: 120 of 200 gives 600 and matches, 119 gives 595 and does not.
// Measuring by the smaller area lets a small digit match inside a large search. Without a match r
// stays as it was.
int CTupletNumberReader::LookupRegionDigit(CLocRegionList* regions, RECT& r) {
  if (!regions) return -1;
  const TLocRect rect = RectToOriginSize(r.left, r.top, r.right, r.bottom);
  const int64_t area = int64_t{rect.width} * rect.height;
  for (const CLocRegionList::TEntry& entry : regions->Entries()) {
    const int64_t smaller = std::min(area, int64_t{entry.rect.width} * entry.rect.height);
    if (smaller <= 0) continue;
    if (int64_t{RectIntersectionArea(rect, entry.rect)} * 1000 / smaller > 599) {
      r = RectFromOriginSize(entry.rect);
      return entry.kind;
    }
  }
  return -1;
}

int CTupletNumberReader::ReadNumberAt(RECT& out, const RECT& search, bool single, std::list<RECT>* tried) {
  std::list<RECT> own;
  std::list<RECT>& boxes = tried ? *tried : own;
  const int number = ReadAt(out, search, single, boxes, 0);
  // ReadAt gives -1 for a time signature too, so the test is repeated here; otherwise the fallback
  // below would read the digits just refused.
  if (number >= 0 || IsTimeSignature(search)) return number;
  // Last, the figure whose strokes break apart: only where every other box
  // has failed, so that a figure read whole is never read from more ink.
  const RECT a = FindInkBox(search);
  if (IsWinRectEmpty(a)) return -1;
  RECT whole{};
  UniteWinRects(whole, GrowInkBox(a, search), WidenToInk(a));
  const RECT bridged = BridgeInkGaps(whole, search);
  if (std::find(boxes.begin(), boxes.end(), bridged) != boxes.end()) return -1;
  // The fallback box is entered in the list as well, so the search for a second digit cannot send
  // it to the reader again.
  boxes.push_back(bridged);
  RECT glyph{};
  const int d = ReadDigitAt(bridged, glyph);
  if (d < 0) return -1;
  if (single) {
    out = glyph;
    return d;
  }
  out = bridged;
  return AddSecondDigit(out, d, boxes, 0);
}

// The search counts as a time signature from half its area on: with an area of 400, an extent of
// 200 gives 500 and passes, 199 gives 497 and does not. An empty search is turned away first,
// which also keeps the division from a zero area.
bool CTupletNumberReader::IsTimeSignature(const RECT& search) const {
  const int64_t area = TupletRectArea(search);
  if (area <= 0) return false;
  const int common = m_page.timeSigns.GetMaxExtent(RectToOriginSize(search.left, search.top, search.right, search.bottom));
  return common != 0 && int64_t{common} * 1000 / area >= 500;
}

// A single read returns its digit at once, without looking for a neighbour or shifting the search.
// This ends the mutual recursion with AddSecondDigit; depth bounds the other recursion, over
// shifted searches.
int CTupletNumberReader::ReadAt(RECT& out, const RECT& search, bool single, std::list<RECT>& tried, int depth) {
  if (IsTimeSignature(search)) return -1;
  // The lookup needs the search in out and replaces it on a match. After a failed read out may
  // therefore hold the search, and only the return value tells whether a number was found.
  out = search;
  if (const int d = LookupRegionDigit(m_regions, out); d >= 0) return single ? d : AddSecondDigit(out, d, tried, depth);
  const RECT a = FindInkBox(search);
  // The boxes run from the tightest to the widest, and the first that reads as a digit wins. With
  // no ink all four are the same empty box, and the tried list skips the repeats.
  RECT candidates[4] = {a, a, a, a};
  if (!IsWinRectEmpty(a)) {
    candidates[1] = GrowInkBox(a, search);
    candidates[2] = WidenToInk(a);
    UniteWinRects(candidates[3], candidates[1], candidates[2]);
  }
  for (const RECT& box : candidates) {
    if (std::find(tried.begin(), tried.end(), box) != tried.end()) continue;
    // The box is entered before it is read, whether or not a digit comes of it. A list carried
    // over into another request thus bars the boxes that succeeded too.
    tried.push_back(box);
    RECT glyph{};
    const int d = ReadDigitAt(box, glyph);
    if (d < 0) continue;
    if (single) {
      out = glyph;
      return d;
    }
    out = box;
    return AddSecondDigit(out, d, tried, depth);
  }
  RECT moved{};
  if (!single && depth < kMaxShifts && ShiftInkBox(search, moved) && !(moved == search) &&
      std::find(tried.begin(), tried.end(), moved) == tried.end()) {
    return ReadAt(out, moved, false, tried, depth + 1);
  }
  return -1;
}

// A digit must stand between one and three line spacings high: with a spacing of 10, boxes of 10
// to 30 rows go to the reader. Of the glyphs returned, the first that starts like a digit and lies
// in the page is taken.
int CTupletNumberReader::ReadDigitAt(const RECT& box, RECT& out) const {
  const int height = box.bottom - box.top;
  if (IsWinRectEmpty(box) || height > static_cast<int>(3 * m_S) || height < m_S || !m_reader) return -1;
  for (const ocr::TTextGlyph& glyph : m_reader(box)) {
    if (!IsDigitText(glyph.text)) continue;
    if (!m_page.IsRectInPage(RectToOriginSize(glyph.left, glyph.top, glyph.right, glyph.bottom))) continue;
    out = RECT{glyph.left, glyph.top, glyph.right, glyph.bottom};
    return glyph.text[0] >= '0' && glyph.text[0] <= '9' ? glyph.text[0] - '0' : 0;
  }
  return -1;
}

// The neighbour is sought in a box of the same size, a quarter width away. For a digit at columns
// 100 to 120 the left box is 75 to 95 and the right one 125 to 145. The left is tried first and
// counts as tens: a 2 with a 1 on its left gives 2 + 10 * 1 = 12. A neighbour must read above 0,
// so a zero or a failed read leaves the number as it is.
int CTupletNumberReader::AddSecondDigit(RECT& r, int d, std::list<RECT>& tried, int depth) {
  const int w = r.right - r.left;
  const int width = m_page.GetPageWidth();
  RECT left{0, r.top, r.left - w / 4, r.bottom};
  left.left = left.right - w;
  if (left.left >= 0 && left.right <= width) {
    RECT found{};
    if (const int d2 = ReadAt(found, left, true, tried, depth); d2 > 0) {
      UniteWinRects(r, r, found);
      return d + 10 * d2;
    }
  }
  const RECT right{r.right + w / 4, r.top, r.right + w / 4 + w, r.bottom};
  if (right.left >= 0 && right.right <= width) {
    RECT found{};
    if (const int d2 = ReadAt(found, right, true, tried, depth); d2 > 0) {
      UniteWinRects(r, r, found);
      return d2 + 10 * d;
    }
  }
  return d;
}

bool CTupletNumberReader::IsBlack(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_page.GetPageWidth() || y >= m_page.GetPageHeight()) return false;
  int start = x, end = 0;
  return m_image.GetRowRun(start, end, y) == kBlackRun;
}

TStaffLines CTupletNumberReader::LinesAt(int x) const {
  TStaffLines lines;
  lines.x = x;
  lines.count = 5;
  lines.extra = 0;
  if (const TStaveRecord* record = m_params.GetStaveRecord()) InterpolateStaffLines(lines, *record);
  return lines;
}

// From white, the nearer end of the white run decides and a tie goes right: at x = 10 in white
// from 4 to 13 the distances are 6 and 3, so the run starting at 13 is taken. When that side is
// the page's edge the result is false, and the other side is not tried. s and e are overwritten
// even then.
bool CTupletNumberReader::FindRunNear(int x, int row, int& s, int& e) const {
  const int width = m_page.GetPageWidth();
  if (row < 0 || row >= m_page.GetPageHeight() || x < 0 || x >= width) return false;
  s = x;
  if (m_image.GetRowRun(s, e, row) == kBlackRun) return true;
  const int whiteStart = s, whiteEnd = e;
  int probe = x - whiteStart < whiteEnd - x ? whiteStart - 1 : whiteEnd;
  if (probe < 0 || probe >= width) return false;
  s = probe;
  return m_image.GetRowRun(s, e, row) == kBlackRun;
}

bool CTupletNumberReader::AcceptRun(RECT& box, int s, int e, int row, int searchLeft, int searchRight) const {
  // A run too long for a digit that lies on a staff line keeps the row but leaves the box alone,
  // so a figure crossed by the line is not cut in two or widened to the line's length.
  if (e - s > m_g) {
    const TStaffLines lines = LinesAt((searchLeft + searchRight) / 2);
    for (int l = 0; l < lines.count && l < kMaxStaffLines; ++l) {
      if (std::abs(lines.y[l] - row) <= m_t) return true;
    }
  }
  const bool startsInside = s >= searchLeft && s < searchRight;
  const bool endsInside = e > searchLeft && e <= searchRight && e - s <= m_g;
  if (!startsInside && !endsInside) return false;
  // Taken before either edge moves, so the first run sets both. It also stands ahead of the width
  // tests, which would overflow on the INT_MAX and INT_MIN edges.
  const bool unset = IsUnset(box);
  // Later runs move an edge only while the box stays within m_g. With m_g = 17 and a box from 100
  // to 110, a run starting at 93 moves the left edge, while one at 92 would make it 18 wide and
  // does not. The row is accepted either way.
  if (s < box.left && (unset || box.right - s <= m_g)) box.left = s;
  if (e > box.right && (unset || e - box.left <= m_g)) box.right = e;
  return true;
}

RECT CTupletNumberReader::FindInkBox(const RECT& search) const {
  const int c = (search.left + search.right) / 2;
  const int m = (search.top + search.bottom) / 2;
  int s = 0, e = 0;
  // Downward from the middle row, then upward from the row above it; a
  // part that finds no ink on its first row gives that row up.
  RECT down = UnsetBox(m, search.bottom);
  for (int j = m; j < search.bottom; ++j) {
    if (FindRunNear(c, j, s, e) && AcceptRun(down, s, e, j, search.left, search.right)) continue;
    if (j == down.top) {
      down.top = j + 1;
      continue;
    }
    down.bottom = j;
    break;
  }
  RECT up = UnsetBox(search.top, m);
  for (int j = m - 1; j >= search.top; --j) {
    if (FindRunNear(c, j, s, e) && AcceptRun(up, s, e, j, search.left, search.right)) continue;
    if (j == up.bottom - 1) {
      up.bottom = j;
      continue;
    }
    up.top = j + 1;
    break;
  }
  RECT box{};
  // Both parts touch the middle row only when the ink runs through it without a break, and then
  // they are one figure. Otherwise blank rows lie between them and the taller part is kept, the
  // upper one on a tie.
  if (down.top == m && up.bottom == m) {
    box = RECT{std::min(up.left, down.left), up.top, std::max(up.right, down.right), down.bottom};
  } else {
    box = down.bottom - down.top > up.bottom - up.top ? down : up;
  }
  if (IsUnset(box)) return RECT{};
  return box;
}

// Only a side where the ink box reached the search's edge is carried on, as ink that ended inside
// the search is complete there. Rows beyond the edge are still judged by the search's columns.
RECT CTupletNumberReader::GrowInkBox(const RECT& box, const RECT& search) const {
  RECT grown = box;
  const int c = (search.left + search.right) / 2;
  int s = 0, e = 0;
  if (grown.top == search.top) {
    while (grown.top > 0 && FindRunNear(c, grown.top - 1, s, e) &&
           AcceptRun(grown, s, e, grown.top - 1, search.left, search.right)) {
      --grown.top;
    }
  }
  if (grown.bottom == search.bottom) {
    while (grown.bottom < m_page.GetPageHeight() && FindRunNear(c, grown.bottom, s, e) &&
           AcceptRun(grown, s, e, grown.bottom, search.left, search.right)) {
      ++grown.bottom;
    }
  }
  return grown;
}

// Ink cut by the box's side columns is followed outwards row by row. Both width tests use the box
// as widened so far, so gains on the left and right share the one limit m_g.
RECT CTupletNumberReader::WidenToInk(const RECT& r) const {
  RECT wide = r;
  const int width = m_page.GetPageWidth();
  for (int y = r.top; y < r.bottom; ++y) {
    int s = r.left, e = 0;
    if (IsBlack(r.left, y) && m_image.GetRowRun(s, e, y) == kBlackRun && s < wide.left && wide.right - s <= m_g) {
      wide.left = s;
    }
    if (r.right - 1 < 0 || r.right - 1 >= width) continue;
    s = r.right - 1;
    int colour = m_image.GetRowRun(s, e, y);
    // Ink just past a white gap that closes at the right edge counts too.
    if (colour != kBlackRun && e <= r.right && e < width) {
      s = e;
      colour = m_image.GetRowRun(s, e, y);
    }
    if (colour == kBlackRun && e > wide.right && e - wide.left <= m_g) wide.right = e;
  }
  return wide;
}

RECT CTupletNumberReader::BridgeInkGaps(const RECT& box, const RECT& search) const {
  // A figure printed at 150 dpi keeps strokes of one pixel: read at twice
  // the size, a stroke's slant leaves rows without ink inside the figure.
  const int gap = std::max(2, m_S / 4);
  const int margin = std::max(1, m_S / 3);
  RECT bridged = box;
  // The ink of row y between the box's columns widened by the margin, runs
  // as long as a line's left out; false for none.
  const auto rowInk = [&](int y, int& left, int& right) {
    bool any = false;
    // The columns come from the box as given, not from the bridged one, so a row that widens the
    // result does not widen the window for the next and the box cannot creep sideways into other
    // ink.
    const int from = std::max(0, static_cast<int>(box.left) - margin);
    const int to = std::min(m_page.GetPageWidth(), static_cast<int>(box.right) + margin);
    for (int x = from; x < to;) {
      int s = x, e = 0;
      const int colour = m_image.GetRowRun(s, e, y);
      // A run that does not get past x would keep the loop from ending.
      if (e <= x) break;
      if (colour == kBlackRun && e - s <= m_g) {
        left = any ? std::min(left, s) : s;
        right = any ? std::max(right, e) : e;
        any = true;
      }
      x = e;
    }
    return any;
  };
  const int lowest = std::min(m_page.GetPageHeight(), static_cast<int>(search.bottom) + m_S);
  // Up to gap blank rows in a row are crossed: with a spacing of 10 the gap is 2, so ink after two
  // blank rows is joined and the third ends the walk. The bottom moves only on rows with ink, so
  // blank rows at the end are not taken in. The walk stops one spacing below the search.
  for (int y = bridged.bottom, blank = 0; y < lowest && blank <= gap; ++y) {
    int left = 0, right = 0;
    if (!rowInk(y, left, right)) {
      ++blank;
      continue;
    }
    blank = 0;
    bridged.bottom = y + 1;
    bridged.left = std::min(static_cast<int>(bridged.left), left);
    bridged.right = std::max(static_cast<int>(bridged.right), right);
  }
  const int highest = std::max(0, static_cast<int>(search.top) - m_S);
  for (int y = bridged.top - 1, blank = 0; y >= highest && blank <= gap; --y) {
    int left = 0, right = 0;
    if (!rowInk(y, left, right)) {
      ++blank;
      continue;
    }
    blank = 0;
    bridged.top = y;
    bridged.left = std::min(static_cast<int>(bridged.left), left);
    bridged.right = std::max(static_cast<int>(bridged.right), right);
  }
  return bridged;
}

// Only the first and the fifth line are looked at, the first one before the other. The search
// keeps its height and is laid against the line's outer side, then pushed on while a run spans its
// full width, which carries it past the line's thickness.
bool CTupletNumberReader::ShiftInkBox(const RECT& search, RECT& moved) const {
  const int c = (search.left + search.right) / 2;
  const TStaffLines lines = LinesAt(c);
  const int h = search.bottom - search.top;
  int s = 0, e = 0;
  const auto spans = [&](int row, const RECT& r) {
    return row >= 0 && row < m_page.GetPageHeight() && FindRunNear(c, row, s, e) && s <= r.left && e >= r.right;
  };
  const int first = lines.y[0];
  if (search.top < first && first < search.bottom) {
    // A search from row 90 to 120 crossed by a line at 100 becomes 70 to 100, before the loop
    // steps it over further rows of the line.
    moved = RECT{search.left, first - h, search.right, first};
    while (moved.bottom > 0 && spans(moved.bottom - 1, moved)) --moved.top, --moved.bottom;
    // At the top of the page the moved search loses height instead of reaching above row 0.
    moved.top = std::max(moved.top, 0);
    return true;
  }
  if (lines.count >= 5) {
    const int fifth = lines.y[4];
    if (search.top < fifth && fifth < search.bottom) {
      moved = RECT{search.left, fifth, search.right, fifth + h};
      while (moved.top < m_page.GetPageHeight() - 1 && spans(moved.top, moved)) ++moved.top, ++moved.bottom;
      moved.bottom = std::min(moved.bottom, m_page.GetPageHeight() - 1);
      return true;
    }
  }
  return false;
}
