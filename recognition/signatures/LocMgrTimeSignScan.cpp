/*
 * Finds time signatures on the page image by testing the ink in the spaces between staff lines.
 * Locate passes each usable stave to ScanStave, which collects boxes for digit pairs and for
 * semicircle signs, has the engine classify them and adds the results to a candidate list shared
 * by the whole page. Digit pairs outside the code table get a second reading by shape. The helpers
 * share m_scan, so BeginStaveScan must run for a stave before they are used, and its buffer is
 * scratch space that the ink counts overwrite. Locate finally appends the candidates to the
 * manager and resolves conflicts.
 */
#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

// Must come before the CImg include: it turns off the library's display code, which would
// otherwise need a window system to build.
#define cimg_display 0
#include <CImg.h>

#include "recognition/classifiers/Morvane.h"
#include "recognition/classifiers/RegionGrower.h"
#include "recognition/signatures/TimeDigitReader.h"
#include "recognition/page/PageState.h"
#include "recognition/page/RleImage.h"
#include "recognition/page/StaveTable.h"
#include "recognition/signatures/TimeDigitProfiles.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocMgrTimeSign.h"
#include "recognition/symbols/LocPage.h"

namespace {

// Boxes beyond this count are ignored, while a semicircle that would need more column pairs than
// the limit below is given up altogether.
constexpr int kMaxSemicircleBoxes = 1000;
constexpr int kMaxSemicirclePairs = 10000;

RECT TimeRectOf(const TLocRect& r) { return {r.left, r.top, r.left + r.width, r.top + r.height}; }

bool TimeBoxesOverlap(const TLocRect& a, const RECT& b) {
  return a.left < b.right && b.left < a.left + a.width && a.top < b.bottom && b.top < a.top + a.height;
}

// The boxes that overlap an item of the manager go, later ones moving down.
void DropTimeBoxesOver(std::vector<TLocRect>& boxes, const CLocMgr& manager) {
  // Going from the back, an erase shifts only boxes that have been tested already. The break is
  // needed because index k no longer refers to the erased box.
  for (size_t k = boxes.size(); k-- > 0;) {
    for (int i = 0; i < manager.GetCount(); ++i) {
      if (TimeBoxesOverlap(boxes[k], manager.GetItem(i)->rect)) {
        RemoveBoxAt(boxes, k);
        break;
      }
    }
  }
}

int TimeSignClassOf(morvane::Morvane* engine, bool semicircle, const TLocRect& rect) {
  // Without an engine the -1 matches no digit or semicircle class, so digit pairs fall through to
  // the reading by shape and semicircles are dropped.
  if (!engine) return -1;
  morvane::SymbolData result;
  if (semicircle) return engine->ClassifySemicircleTimeSign(result, rect).classId;
  return engine->ClassifyTimeSignNumber(result, rect).classId;
}

}  // namespace

// Needs a stave record with at least one sample, which Locate checks beforehand. Calling it again
// for the same stave sets the same values, as ScanStave and the two box finders do.
void CLocMgrTimeSign::BeginStaveScan(CLocStave& stave) {
  CLocPage& page = *GetPage();
  m_scan.image = page.GetRleImage();
  m_scan.stave = &stave;
  m_scan.record = stave.GetParams().GetStaveRecord();
  m_scan.spacing = m_scan.record->lineSpacing;
  m_scan.lineCount = std::clamp(m_scan.record->samples[0].count, 1, kMaxStaffLines);
  // The line weight per line and spacing, in thousandths: weight 10 with 5 lines and spacing 20
  // gives 100. IsSpaceFilled picks its threshold by it. The clamp above and the max here keep the
  // divisor from being zero.
  m_scan.ratio = m_scan.record->lineWeight * 1000 / (m_scan.lineCount * std::max(m_scan.spacing, 1));
  // One buffer serves column and row profiles alike, so it is sized for the longer side of the
  // page.
  m_scan.buffer.resize(static_cast<size_t>(std::max(page.GetPageWidth(), page.GetPageHeight())) + 1);
}

TStaffLines CLocMgrTimeSign::LinesAt(int x) const {
  TStaffLines lines;
  lines.x = x;
  lines.count = m_scan.lineCount;
  InterpolateStaffLines(lines, *m_scan.record);
  return lines;
}

std::pair<int, int> CLocMgrTimeSign::OuterLines(const TStaffLines& lines) const {
  const int first = TopLine(lines);
  const int last = BottomLine(lines);
  if (lines.count <= 3) return {first - lines.extra, last + lines.extra};
  return {first, last};
}

// The right and bottom edges are exclusive. The area is clipped to the page first, and one that
// lies wholly outside counts as no ink.
int CLocMgrTimeSign::CountInk(int left, int top, int right, int bottom) {
  RECT r{left, top, right, bottom};
  m_scan.image->ClipRectToPage(r);
  if (r.left >= r.right || r.top >= r.bottom) return 0;
  TRleRect rect;
  rect.Set(r.left, r.top, r.right, r.bottom);
  int min = 0, max = 0, mean = 0, sum = 0;
  m_scan.image->GetColumnProfile(rect, min, max, mean, m_scan.buffer.data(), &sum);
  return sum;
}

// Steps count half spaces from the top line, so an odd j is a space and j - 1 and j + 1 are the
// lines around it, whose ink is counted too. Two columns by 21 rows make 42 pixels; 12 inked ones
// give density 285, which passes at ratio 120 (threshold 250) but fails at 150 (threshold 350).
bool CLocMgrTimeSign::IsSpaceFilled(const TStaffLines& lines, int x, int j, bool wide) {
  const int left = x;
  const int right = x + (wide ? 3 : 2);
  const int top = lines.GetStepY(j - 1);
  const int bottom = lines.GetStepY(j + 1) + 1;
  if (bottom <= top) return false;
  const int sum = CountInk(left, top, right, bottom);
  if (sum == 0) return false;
  const int density = sum * 1000 / ((right - left) * (bottom - top));
  if (wide) return density > 500;
  int threshold = 450;
  if (m_scan.ratio < 110) {
    threshold = 200;
  } else if (m_scan.ratio < 140) {
    threshold = 250;
  } else if (m_scan.ratio < 230) {
    threshold = 350;
  }
  return density > threshold;
}

// Each space may be filled at a different column within two of x, so slanted or curved strokes
// still pass. A one-line stave has no space to test and returns true, but then FindDigitRun gives
// a run of just one column.
bool CLocMgrTimeSign::IsDigitColumn(const TStaffLines& lines, int x) {
  for (int j = 1; j < 2 * (m_scan.lineCount - 1); j += 2) {
    bool filled = false;
    for (int c = x - 2; c <= x + 2 && !filled; ++c) filled = IsSpaceFilled(lines, c, j, false);
    if (!filled) return false;
  }
  return true;
}

bool CLocMgrTimeSign::IsAnySpaceFilled(const TStaffLines& lines, int x) {
  for (int j = 1; j < 2 * (m_scan.lineCount - 1); j += 2) {
    if (IsSpaceFilled(lines, x, j, false)) return true;
  }
  return false;
}

// Walks outwards from x to the nearest column on each side where no space is filled. Both returned
// ends are inclusive, and x itself is not tested.
std::pair<int, int> CLocMgrTimeSign::FindDigitRun(const TStaffLines& lines, int x) {
  int left = m_scan.record->xStart + 10;
  for (int c = x - 1; c >= m_scan.record->xStart + 10; --c) {
    if (!IsAnySpaceFilled(lines, c)) {
      left = c + 1;
      break;
    }
  }
  int right = m_scan.record->xEnd - 10;
  for (int c = x + 1; c <= m_scan.record->xEnd; ++c) {
    if (!IsAnySpaceFilled(lines, c)) {
      right = c - 1;
      break;
    }
  }
  return {left, right};
}

// Copies the ink of the band into a small image, black on white, and grows a region from the first
// black pixel met from the chosen side. An empty box means that the band is off the page or holds
// no ink to grow from.
TLocRect CLocMgrTimeSign::GrowInBand(TLocRect band, bool fromBottom) {
  GetPage()->ClipRectToPage(band);
  if (band.width <= 0 || band.height <= 0) return {};
  cimg_library::CImg<unsigned char> grey(static_cast<unsigned>(band.width), static_cast<unsigned>(band.height), 1, 1,
                                         255);
  for (int x = 0; x < band.width; ++x) {
    for (int y = 0; y < band.height; ++y) {
      const int px = band.left + x, py = band.top + y;
      if (CountInk(px, py, px + 1, py + 1) > 0) grey(static_cast<unsigned>(x), static_cast<unsigned>(y)) = 0;
    }
  }
  const TLocRect whole{0, 0, band.width, band.height};
  const POINT seed = fromBottom ? FindFirstBlackFromBottom(grey, whole) : FindFirstBlackFromTop(grey, whole);
  if (seed.x < 0) return {};
  CRegionGrower grower(grey);
  TLocRect region = grower.GrowRegion(seed.x, seed.y, &whole);
  if (region.IsEmpty()) return {};
  // The region is relative to the band as clipped, so the clipped origin is what brings it back to
  // page coordinates.
  region.left += band.left;
  region.top += band.top;
  return region;
}

// Digits may stick out of the stave, so ink is followed up to about a spacing beyond each end. The
// bands reach a few rows into the box to catch strokes that run on: with spacing 20, top 100 and
// height 81 they cover rows 80 to 102 and 177 to 199. Only the height changes.
void CLocMgrTimeSign::ExtendDigitBox(TLocRect& box) {
  const int s = m_scan.spacing;
  const TLocRect above = GrowInBand({box.left, box.top - s, box.width, s + 3}, true);
  if (!above.IsEmpty() && above.top < box.top) {
    box.height += box.top - above.top;
    box.top = above.top;
  }
  const TLocRect below = GrowInBand({box.left, box.top + box.height - 4, box.width, s + 3}, false);
  if (!below.IsEmpty() && below.top + below.height > box.top + box.height) {
    box.height = below.top + below.height - box.top;
  }
}

// Rejects a box with a hole too wide for a pair of digits, at least four fifths of a spacing: 16
// columns for spacing 20.
bool CLocMgrTimeSign::HasNoDigitGap(const TLocRect& box) {
  const int g = (4 * m_scan.spacing + 2) / 5;
  const int c = box.left + (box.width - 1) / 2;
  const TStaffLines lines = LinesAt(c);
  for (int j = 1; j <= 7; j += 2) {
    int runStart = -1;
    for (int x = box.left; x <= box.left + box.width - 1; ++x) {
      // The last column always counts as closed, so that a run reaching the right edge is still
      // measured.
      const bool open = x <= box.left + box.width - 2 && !IsSpaceFilled(lines, x, j, false);
      if (open) {
        if (runStart < 0) runStart = x;
        continue;
      }
      if (runStart < 0) continue;
      const int runEnd = x - 1;
      // In the upper two spaces a wide gap anywhere rejects the box; in the lower two only a gap
      // across the centre column does, which leaves room beside a narrower lower figure.
      if (x - runStart >= g && (j <= 3 || (runStart <= c && c <= runEnd))) return false;
      runStart = -1;
    }
  }
  return true;
}

// A stem that meets the stave and also covers the height one spacing above the top line, or step
// 10 below, is taken for a note's stem and rejects the box. Shorter ones may be strokes of the
// digits themselves.
bool CLocMgrTimeSign::IsFreeOfLongStems(const TLocRect& box) {
  for (int k = 0; k < m_scan.stave->GetStemCount(); ++k) {
    const RECT& stem = m_scan.stave->GetStem(k)->stemRect;
    if (!TimeBoxesOverlap(box, stem)) continue;
    const TStaffLines lines = LinesAt((stem.left + stem.right) / 2);
    const auto [top, bottom] = OuterLines(lines);
    if (stem.bottom <= top || stem.top >= bottom) continue;
    const auto covers = [&stem](int y) { return stem.top <= y && y < stem.bottom; };
    if (covers(lines.GetStepY(-2)) || covers(lines.GetStepY(10))) return false;
  }
  return true;
}

// The run must be one to three spacings wide. The box starts out from step 0 to step 8 and is
// extended before the checks, so box may have been changed even when the result is false.
bool CLocMgrTimeSign::FindDigitBox(const TStaffLines& lines, int x, TLocRect& box) {
  const auto [left, right] = FindDigitRun(lines, x);
  const int d = right - left + 1;
  if (d < m_scan.spacing || d > 3 * m_scan.spacing) return false;
  box = {left, lines.GetStepY(0), d, lines.GetStepY(8) - lines.GetStepY(0) + 1};
  ExtendDigitBox(box);
  return HasNoDigitGap(box) && IsFreeOfLongStems(box);
}

// Looks for the right end of a semicircle that starts at column a, where the ink between the
// second and the middle line falls off sharply from one pair of columns to the next. With a 100
// and spacing 20 the pairs start at 120; the steepest fall after pair 5 puts the exclusive right
// edge at 120 + 10 + 2 = 132, so the width is 32.
TLocRect CLocMgrTimeSign::FindSemicircleExtent(int a) {
  const int s = m_scan.spacing;
  const int i = a + s;
  const int end = std::min(a + 2 * s + 1, m_scan.record->xEnd - 3);
  if (i >= end) return {};
  std::vector<int> sums;
  for (int col = i; col < end - 1; col += 2) {
    if (static_cast<int>(sums.size()) >= kMaxSemicirclePairs) return {};
    const TStaffLines lines = LinesAt(col);
    sums.push_back(CountInk(col, lines.GetStepY(2), col + 2, lines.GetStepY(4)));
  }
  if (sums.size() < 2) return {};
  const int n = static_cast<int>(sums.size()) - 1;
  const auto drop = [&sums](int k) { return sums[static_cast<size_t>(k)] - sums[static_cast<size_t>(k + 1)]; };
  // Ties keep the leftmost fall, and -1 means that no pair is left from that start on.
  const auto largestFrom = [&](int from) {
    int best = -1;
    for (int k = std::max(from, 0); k < n; ++k) {
      if (best < 0 || drop(k) > drop(best)) best = k;
    }
    return best;
  };
  int e = a + (8 * s + 3) / 6;
  if (e >= end - 2) e = i;
  const int u = 2 * ((2 * s + 5) / 10);
  // Falls at about 4/3 of a spacing from a or later are tried first, and the whole range only if
  // none there is steep enough. A fall spread over two steps counts as well.
  for (const int k : {largestFrom((e - i + 1) / 2), largestFrom(0)}) {
    if (k < 0) continue;
    const bool steep = drop(k) >= u || (k >= 1 && sums[static_cast<size_t>(k - 1)] - sums[static_cast<size_t>(k + 1)] >= u);
    if (!steep) continue;
    const int h = i + 2 * k + 2;
    const TStaffLines lines = LinesAt((a + h) / 2);
    return {a, lines.GetStepY(2), h - a, lines.GetStepY(6) - lines.GetStepY(2) + 1};
  }
  return {};
}

// The left edge of a semicircle fills the two middle spaces and leaves the outer two open. One
// filled outer space in any of the five columns is enough to reject x.
TLocRect CLocMgrTimeSign::FindSemicircleBox(const TStaffLines& lines, int x) {
  if (lines.count != 5) return {};
  std::array<bool, 4> filled{};
  for (int c = x - 2; c <= x + 2; ++c) {
    for (int j = 0; j < 4; ++j) filled[static_cast<size_t>(j)] |= IsSpaceFilled(lines, c, 2 * j + 1, true);
  }
  if (filled[0] || !filled[1] || !filled[2] || filled[3]) return {};
  return FindSemicircleExtent(x);
}

// The stroke of a cut time sign may itself be held as a stem, so a stem is tolerated while it
// passes the outer lines by no more than a fifth of a spacing, 4 pixels for spacing 20. The area
// tested also takes in half a spacing to the left.
bool CLocMgrTimeSign::IsFreeOfStemsNearSemicircle(const TLocRect& box) {
  if (m_scan.lineCount != 5) return true;
  TLocRect wide = box;
  wide.left -= m_scan.spacing / 2;
  wide.width += m_scan.spacing / 2;
  const auto [top, bottom] = OuterLines(LinesAt(box.left + (box.width - 1) / 2));
  const int o = (2 * m_scan.spacing + 5) / 10;
  for (int k = 0; k < m_scan.stave->GetStemCount(); ++k) {
    const RECT& stem = m_scan.stave->GetStem(k)->stemRect;
    if (stem.right <= wide.left) break;
    if (!TimeBoxesOverlap(wide, stem)) continue;
    if (top - stem.top > o || stem.bottom - bottom > o) return false;
  }
  return true;
}

int CLocMgrTimeSign::CountInkedRows(int left, int top, int right, int bottom) {
  RECT r{left, top, right, bottom};
  m_scan.image->ClipRectToPage(r);
  if (r.left >= r.right || r.top >= r.bottom) return 0;
  TRleRect rect;
  rect.Set(r.left, r.top, r.right, r.bottom);
  int min = 0, max = 0, mean = 0;
  m_scan.image->GetRowProfile(rect, min, max, mean, m_scan.buffer.data());
  const int rows = static_cast<int>(r.bottom - r.top);
  // Only the first entries, one for each row, belong to this profile; the rest of the buffer is
  // left over from earlier counts.
  return static_cast<int>(std::count_if(m_scan.buffer.begin(), m_scan.buffer.begin() + rows,
                                        [](uint16_t ink) { return ink >= 3; }));
}

// With spacing 20 and the top line at 100, the ranges are rows 110 to 115 and 165 to 170, six
// each, and three inked rows make a space count as reached. Staves without five lines pass
// untested.
bool CLocMgrTimeSign::ReachesOuterSpacesAlike(const TLocRect& box) {
  if (m_scan.lineCount != 5) return true;
  const TStaffLines lines = LinesAt(box.left + (box.width - 1) / 2);
  // The outer spaces from their middles to a fifth of a spacing off the
  // second and fourth lines, clear of those lines and of the sign's own
  // rounding over them.
  const int o = (2 * m_scan.spacing + 5) / 10;
  const int right = box.left + box.width;
  const int topFrom = lines.GetStepY(1), topTo = lines.GetStepY(2) - o;
  const int bottomFrom = lines.GetStepY(6) + o + 1, bottomTo = lines.GetStepY(7) + 1;
  // Speckle inks a row here and there; a hook or a tail inks most of them.
  const auto reaches = [&](int from, int to) {
    return to > from && 2 * CountInkedRows(box.left, from, right, to) >= to - from;
  };
  // A cut time sign's stroke crosses both alike.
  return reaches(topFrom, topTo) == reaches(bottomFrom, bottomTo);
}

void RemoveBoxAt(std::vector<TLocRect>& boxes, size_t k) { boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(k)); }

// Tests against the clefs the page holds at the time of the call, so clefs must be located first
// to have an effect; the same goes for key signatures below.
void CLocMgrTimeSign::DropBoxesOverClefs(std::vector<TLocRect>& boxes) const { DropTimeBoxesOver(boxes, GetPage()->clefs); }

void CLocMgrTimeSign::DropBoxesOverKeySignatures(std::vector<TLocRect>& boxes) const {
  DropTimeBoxesOver(boxes, GetPage()->keySigns);
}

// Each half gets a margin of about a quarter spacing, and the halves overlap around the middle
// line so that neither figure is cut. With spacing 20, box rows 100 to 180 and middle 140, they
// are rows 95 to 145 and 135 to 185.
std::pair<TLocRect, TLocRect> SplitDigitBox(const TLocRect& box, int spacing, int middleY) {
  const int a = (spacing + 1) / 4;
  const TLocRect upper{box.left - a, box.top - a, box.width + 2 * a, middleY + 2 * a - box.top + 1};
  const TLocRect lower{box.left - a, middleY - a, box.width + 2 * a, 2 * a + (box.top + box.height) - middleY};
  return {upper, lower};
}

// Picks the box whose right edge most later boxes share within 2 pixels, the earliest on a tie.
// Right edges 130, 131, 131 and 140 score 2, 1, 0 and 0, so the first wins. count must be at least
// 1.
TLocRect PickClusterBox(const TLocRect* boxes, int count) {
  int best = 0, bestCount = -1;
  for (int k = 0; k < count; ++k) {
    const int right = boxes[k].left + boxes[k].width;
    int n = 0;
    for (int m = k + 1; m < count; ++m) n += std::abs(boxes[m].left + boxes[m].width - right) <= 2;
    if (n > bestCount) best = k, bestCount = n;
  }
  return boxes[best];
}

// Joins neighbours in the list that overlap the union so far, which relies on raw being in scan
// order, and reduces each group to one box. The last group is still open when the loop ends and is
// added after it.
std::vector<TLocRect> ClusterSemicircleBoxes(const std::vector<TLocRect>& raw) {
  std::vector<TLocRect> grouped;
  size_t first = 0;
  size_t last = 0;
  TLocRect unionBox{};
  for (size_t k = 0; k < raw.size(); ++k) {
    if (k > 0 && RectsOverlap(raw[k], unionBox)) {
      unionBox.Unite(raw[k]);
      last = k;
      continue;
    }
    if (k > 0) grouped.push_back(PickClusterBox(&raw[first], static_cast<int>(last - first + 1)));
    first = last = k;
    unionBox = raw[k];
  }
  if (!raw.empty()) grouped.push_back(PickClusterBox(&raw[first], static_cast<int>(last - first + 1)));
  return grouped;
}

TLocRect SquareSemicircleBox(const TLocRect& box, int staveTop, int staveBottom) {
  TLocRect square{box.left, staveTop, box.width, staveBottom - staveTop + 1};
  if (square.height > square.width) {
    const int h = square.height - square.width;
    square.left -= h / 2;
    square.width = square.height;
  } else if (square.width > square.height) {
    const int h = square.width - square.height;
    square.top -= h / 2;
    square.height = square.width;
  }
  return square;
}

std::vector<TLocRect> CLocMgrTimeSign::FindSemicircleBoxes(CLocStave& stave) {
  BeginStaveScan(stave);
  std::vector<TLocRect> raw;
  int lastRight = -1;
  // A step of 3 leaves no column out, as each test looks two columns to either side.
  for (int x = m_scan.record->xStart + 10; x < m_scan.record->xEnd; x += 3) {
    const TLocRect box = FindSemicircleBox(LinesAt(x), x);
    if (box.width == 0 || box.height == 0) continue;
    const int right = box.left + box.width;
    if (right != lastRight && IsFreeOfStemsNearSemicircle(box) && ReachesOuterSpacesAlike(box) &&
        static_cast<int>(raw.size()) < kMaxSemicircleBoxes) {
      raw.push_back(box);
    }
    // Set for rejected boxes too, so that the following columns with the same right edge are not
    // checked again.
    lastRight = right;
  }
  std::vector<TLocRect> grouped = ClusterSemicircleBoxes(raw);
  DropBoxesOverClefs(grouped);
  DropBoxesOverKeySignatures(grouped);
  return grouped;
}

std::vector<TLocRect> CLocMgrTimeSign::FindDigitBoxes(CLocStave& stave) {
  BeginStaveScan(stave);
  std::vector<TLocRect> boxes;
  for (int x = m_scan.record->xStart + 10; x < m_scan.record->xEnd; x += 3) {
    const TStaffLines lines = LinesAt(x);
    TLocRect box;
    if (!IsDigitColumn(lines, x) || !FindDigitBox(lines, x, box)) continue;
    if (boxes.empty() || !(boxes.back() == box)) boxes.push_back(box);
  }
  return boxes;
}

// Gives {0, 0} unless both figures are settled and the lower is in kLowerTimeNumbers. For 16 over
// 4, net -1 with shape 16 gives 16 and net 4 with shape 4 gives 4; net 6 with shape 8 gives 0 and
// drops the pair.
std::pair<int, int> CLocMgrTimeSign::ReadFiguresByShape(const TLocRect& digits, int netNumerator,
                                                        int netDenominator) {
  const TPageState* state = GetPage()->GetPageState();
  if (!state || !m_scan.record) return {0, 0};
  TRleRect box;
  box.Set(digits.left, digits.top, digits.left + digits.width, digits.top + digits.height);
  int upper = 0, lower = 0;
  CTimeDigitReader(*state).ReadTimeFiguresAt(box, m_scan.buffer.data(), *m_scan.record, upper, lower);
  // The two readers must not disagree: a number the net read stands when
  // the shapes read it too or leave it unread (this face's 3); one the net
  // left unread is the shapes' only when it is beyond the net's figures (a
  // 1 or two figures), as a half of a pair cut in two reads as some other
  // single figure.
  const auto agreed = [](int net, int shape) {
    if (net > 0) return shape == 0 || shape == net ? net : 0;
    return shape == 1 || shape > 9 ? shape : 0;
  };
  const int numerator = agreed(netNumerator, upper);
  const int denominator = agreed(netDenominator, lower);
  if (numerator == 0 || !IsInShortList(kLowerTimeNumbers, denominator)) return {0, 0};
  return {numerator, denominator};
}

void CLocMgrTimeSign::ScanStave(CLocStave& stave, std::vector<TTimeSignRecord>& list) {
  CLocPage& page = *GetPage();
  BeginStaveScan(stave);
  const int n = stave.GetNumber();
  // The scan meets one pair of digits at several columns: each box is read
  // once.
  for (const TLocRect& digits : FindDigitBoxes(stave)) {
    const TStaffLines centre = LinesAt(digits.left + (digits.width - 1) / 2);
    const auto [upper, lower] = SplitDigitBox(digits, m_scan.spacing, centre.GetStepY(4));
    const int numerator = TimeSignDigitFromClass(TimeSignClassOf(page.GetEngine(), false, upper));
    const int denominator = TimeSignDigitFromClass(TimeSignClassOf(page.GetEngine(), false, lower));
    // An unread half is -1 here and gives code 0, which sends the pair on to the reading by shape.
    const int code = TimeSignCodeFromDigits(numerator, denominator);
    if (code != 0) {
      const auto [num, den] = TimeSignFromCode(code);
      AddCandidate(num, den, TimeRectOf(digits), n, list);
      continue;
    }
    // The net knows only the metres of the code table (and numbers up to
    // 19): any other pair the figure reader reads, 16 over 4 or 3 over 32,
    // is the metre printed.
    const auto [beats, note] = ReadFiguresByShape(digits, numerator, denominator);
    if (beats > 0) AddCandidate(beats, note, TimeRectOf(digits), n, list);
  }
  for (const TLocRect& box : FindSemicircleBoxes(stave)) {
    const auto [top, bottom] = OuterLines(LinesAt(box.left + (box.width - 1) / 2));
    // The classifier sees a square over the full stave height, while the candidate keeps the
    // narrow box, so the overlap tests work on the sign's own extent.
    TLocRect square = SquareSemicircleBox(box, top, bottom);
    page.ClipRectToPage(square);
    if (square.width <= 0 || square.height <= 0) continue;
    const int cls = TimeSignClassOf(page.GetEngine(), true, square);
    // Numerator 0 marks a sign without digits, which ChooseBetween relies on to recognise common
    // and cut time.
    if (cls == 125) AddCandidate(0, 4, TimeRectOf(box), n, list);
    if (cls == 126) AddCandidate(0, 2, TimeRectOf(box), n, list);
  }
}

void CLocMgrTimeSign::Locate() {
  CLocPage& page = *GetPage();
  std::vector<TTimeSignRecord> list;
  for (int n = 0; n < page.GetStaveCount(); ++n) {
    CLocStave& stave = page.GetOrCreateStave(n);
    const TStaveRecord* record = stave.GetParams().GetStaveRecord();
    // BeginStaveScan reads the record and its first sample unchecked, so staves lacking them are
    // skipped here.
    if (!record || record->sampleCount < 1 || record->lineSpacing <= 0) continue;
    ScanStave(stave, list);
  }
  // Appending waits until the list is complete, because AddCandidate still adds boxes from later
  // staves to earlier candidates. Conflicts come last, so that records the manager already held
  // are compared as well.
  for (TTimeSignRecord& candidate : list) Append(std::make_unique<TTimeSignRecord>(std::move(candidate)));
  ResolveConflicts();
}
