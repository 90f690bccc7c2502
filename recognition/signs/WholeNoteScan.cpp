/*
 * Finds stemless hollow heads inside the boxes AddRect collects and joins them into chords. Run
 * lets its scans fill one vector of records and filters that vector last. The box scan drops boxes
 * lying on rests, merges neighbours into regions, cuts these by stave and has CWholeNoteChecks
 * slide a head-wide window along the lines and spaces it finds there. Ink counts thin the windows
 * out before a net is asked, and only a window the net confirms becomes a record. GroupWholeNotes
 * then takes the same vector, empties it and hands on the chords.
 */
#include "recognition/signs/WholeNoteScan.h"

#include <algorithm>
#include <cstdlib>

#include "recognition/classifiers/Morvane.h"
#include "recognition/page/RleImage.h"
#include "recognition/page/RleRect.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/signs/LateStemLists.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocNote.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStave.h"

namespace {

// The whole-note nets' class of a whole note.
constexpr int kWholeNoteClass = 97;
// The top line's step code.
constexpr int kTopLineCode = 136;
// The most heads one chord of the grouping takes.
constexpr int kMostInGroup = 10;

// Zero stands for a stave without a record. The head window then comes out (3 * 0 + 1) / 2 = 0
// wide, and the checks give up on it.
int Spacing(const CLocStave& stave) {
  const TStaveRecord* record = stave.GetParams().GetStaveRecord();
  return record ? record->lineSpacing : 0;
}

bool LinesAt(const CLocStave& stave, int x, TStaffLines& lines) {
  const TStaveRecord* record = stave.GetParams().GetStaveRecord();
  if (!record || record->sampleCount < 1) return false;
  lines.x = x;
  InterpolateStaffLines(lines, *record);
  return lines.count > 0;
}

// The middle pixel of columns left to left + width - 1, rounded down: left 10 gives 12 for a width
// of 5 and 11 for a width of 4.
int NoteCentreX(const TLocRect& r) { return (2 * r.left + r.width - 1) / 2; }

// Spans that share at least one pixel.
bool SpansOverlap(int a0, int a1, int b0, int b1) { return a0 < b1 && b0 < a1; }

}  // namespace

int CWholeNoteChecks::Black(const TLocRect& r) {
  if (r.width <= 0 || r.height <= 0 || !m_page->IsRectInPage(r)) return 0;
  m_buffer.assign(static_cast<size_t>(std::max(r.width, r.height)) + 1, 0);
  return m_page->GetRleImage()->CountBlackPixels(r, m_buffer.data());
}

int CWholeNoteChecks::StripValue(const TLocRect& w, int a, int b, bool largest, int& sum) {
  sum = 0;
  if (b <= a) return 0;
  std::vector<uint16_t> columns(static_cast<size_t>(b - a) + 1, 0);
  // Multiplying before dividing lets the quarters cover the height with no row lost or counted
  // twice: 10 rows split into 2, 3, 2 and 3.
  for (int f = 0; f < 4; ++f) {
    const int top = w.top + f * w.height / 4;
    const int bottom = w.top + (f + 1) * w.height / 4;
    // Cleared for each quarter, so a slice reaching off the page counts as white instead of
    // repeating the quarter before.
    std::fill(columns.begin(), columns.end(), 0);
    if (bottom > top) {
      TRleRect slice;
      slice.Set(a, top, b, bottom);
      int min = 0, max = 0, mean = 0;
      if (m_page->IsRectInPage(TLocRect{a, top, b - a, bottom - top})) {
        m_page->GetRleImage()->GetColumnProfile(slice, min, max, mean, columns.data());
      }
    }
    int best = b - a >= 2 ? (largest ? 0 : 1 << 30) : columns[0];
    // Each quarter picks its own best pair, so a curved or slanting side is followed as it shifts
    // from column to column.
    for (int x = 0; x + 1 < b - a; ++x) {
      const int pair = columns[static_cast<size_t>(x)] + columns[static_cast<size_t>(x) + 1];
      best = largest ? std::max(best, pair) : std::min(best, pair);
    }
    sum += best;
  }
  // Two columns black over the full height sum to 2 * height, which gives 1000. The shape tests
  // refuse heights of 3 or less, so no quarter lacks a row and the divisor is not zero.
  return sum * 1000 / (2 * w.height);
}

bool CWholeNoteChecks::OnLineShapeTest(const TLocRect& w) {
  if (w.height <= 3 || w.width <= 1) return false;
  int sum = 0;
  // The outer thirds, rounded: a width of 15 gives columns 0 to 4 here and 10 to 14 on the right.
  const int left = StripValue(w, w.left, w.left + (2 * w.width + 3) / 6, true, sum);
  const int right = StripValue(w, w.left + (4 * w.width + 3) / 6, w.left + w.width, true, sum);
  return left >= 700 && right >= 700;
}

bool CWholeNoteChecks::OnSpaceShapeTest(const TLocRect& w, int& score) {
  if (w.height <= 3 || w.width <= 1) return false;
  int leftSum = 0, middleSum = 0, rightSum = 0;
  const int left = StripValue(w, w.left, w.left + (2 * w.width + 3) / 6, true, leftSum);
  // The middle half, columns 4 to 10 of 15, is judged by its emptiest pair in each quarter, the
  // sides by their fullest.
  const int middle =
      StripValue(w, w.left + (w.width + 2) / 4, w.left + (3 * w.width + 2) / 4, false, middleSum);
  const int right = StripValue(w, w.left + (4 * w.width + 3) / 6, w.left + w.width, true, rightSum);
  if (middle > 499 || left < 700 || right < 700) return false;
  if (middleSum > leftSum || middleSum > rightSum) return false;
  score = (left + right) / 2;
  return true;
}

// Called after each push, with the newest entry last and all windows equally wide. Near means
// closer than the middle third: fewer than 5 columns for a width of 15.
void CWholeNoteChecks::KeepBestNearby(std::vector<TSpaceEntry>& entries) {
  if (entries.size() < 2) return;
  const int w = entries.front().rect.width;
  const int a = (4 * w + 3) / 6 - (2 * w + 3) / 6;
  const TSpaceEntry newest = entries.back();
  const auto near = [&newest, a](const TSpaceEntry& e) { return std::abs(e.rect.left - newest.rect.left) < a; };
  for (size_t i = 0; i + 1 < entries.size(); ++i) {
    const TSpaceEntry& e = entries[i];
    if (!near(e)) continue;
    // On equal scores the emptier middle wins, and on equal middles the earlier entry. At 800
    // each, a newest with middle ink 12 loses to an earlier 12 but beats a 13.
    if (e.score > newest.score || (e.score == newest.score && newest.middleInk >= e.middleInk)) {
      entries.pop_back();
      return;
    }
  }
  // The newest has beaten every entry near it. The range stops one short of the end because the
  // newest is near itself and would go too.
  entries.erase(std::remove_if(entries.begin(), entries.end() - 1, near), entries.end() - 1);
}

void CWholeNoteChecks::NetCheck(const TLocRect& window, int step, const CLocStave& stave, bool onLine,
                                std::vector<TWholeNoteRecord>& records) {
  // The net sees a square about the window's centre, but the record keeps the window, whose left
  // edge and width the wavy-line and chord tests measure.
  const TLocRect square = SquareAroundCentre(window, Spacing(stave));
  morvane::Morvane* engine = m_page->GetEngine();
  if (!engine || !m_page->IsRectInPage(square)) return;
  morvane::SymbolData data;
  if (onLine) {
    engine->ClassifyWholeNoteOnLine(data, square);
  } else {
    engine->ClassifyWholeNoteOnSpace(data, square);
  }
  if (data.classId == kWholeNoteClass) records.push_back({window, kTopLineCode - step, stave.GetNumber()});
}

namespace {

// A band narrower than a head window widened to one about its centre.
TLocRect WidenToWindow(TLocRect band, int b) {
  // An odd pixel goes to the right: 10 widened to 15 moves left by 2 and gains 3 on the other
  // side. The result may leave the page, so callers test it afterwards.
  if (band.width < b) {
    band.left -= (b - band.width) / 2;
    band.width = b;
  }
  return band;
}

}  // namespace

void CWholeNoteChecks::CheckOnLine(TLocRect band, int step, const CLocStave& stave,
                                   std::vector<TWholeNoteRecord>& records) {
  // One and a half spacings, rounded: a spacing of 10 gives a window of 31 / 2 = 15 columns.
  const int b = (3 * Spacing(stave) + 1) / 2;
  band = WidenToWindow(band, b);
  if (b <= 0 || !m_page->IsRectInPage(band)) return;
  struct TLineEntry {
    TLocRect rect;
    int black;
  };
  // One entry a window position: the list grows with the band.
  std::vector<TLineEntry> entries;
  for (int x = band.left; x <= band.left + band.width - b; ++x) {
    const TLocRect window{x, band.top, b, band.height};
    entries.push_back({window, Black(window)});
  }
  // Blackest first, so the fullest window over a head claims the place before its neighbours;
  // equal ones stay in order from the left.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TLineEntry& p, const TLineEntry& q) { return p.black > q.black; });
  std::vector<int> accepted;
  for (const TLineEntry& e : entries) {
    const bool blocked =
        std::any_of(accepted.begin(), accepted.end(), [&e, b](int x) { return std::abs(e.rect.left - x) <= b / 2; });
    if (blocked || !OnLineShapeTest(e.rect)) continue;
    // Noted before the net answers: a window the net refuses still blocks those within b / 2 of
    // it, 7 columns for a width of 15.
    accepted.push_back(e.rect.left);
    NetCheck(e.rect, step, stave, true, records);
  }
}

void CWholeNoteChecks::CheckOnSpace(TLocRect band, int step, const CLocStave& stave,
                                    std::vector<TWholeNoteRecord>& records) {
  const int b = (3 * Spacing(stave) + 1) / 2;
  band = WidenToWindow(band, b);
  if (b <= 0 || !m_page->IsRectInPage(band)) return;
  std::vector<TSpaceEntry> entries;
  const int middleLeft = (2 * b + 3) / 6;
  const int middleWidth = (4 * b + 3) / 6 - middleLeft;
  for (int x = band.left; x <= band.left + band.width - b; ++x) {
    const TLocRect window{x, band.top, b, band.height};
    int score = 0;
    if (!OnSpaceShapeTest(window, score)) continue;
    entries.push_back({window, score, Black({x + middleLeft, band.top, middleWidth, band.height})});
    KeepBestNearby(entries);
  }
  // The net waits until the whole band is walked, since a later window may still oust an entry.
  for (const TSpaceEntry& e : entries) NetCheck(e.rect, step, stave, false, records);
}

void CWholeNoteChecks::CheckStaveRegion(const TLocRect& region, std::vector<TWholeNoteRecord>& records) {
  const RECT r = RectFromOriginSize(region);
  const CLocStave* stave = m_page->FindNearestStave(&r, nullptr);
  if (!stave) return;
  const int sp = Spacing(*stave);
  // Judged before the widening: a spacing of 10 asks for 8 columns, then adds 3 on each side and 1
  // row above and below.
  if (sp <= 0 || region.width < (3 * sp + 2) / 4) return;
  const int dx = (sp + 2) / 4, dy = (sp + 4) / 8;
  TLocRect widened{region.left - dx, region.top - dy, region.width + 2 * dx, region.height + 2 * dy};
  m_page->ClipRectToPage(widened);
  if (widened.IsEmpty()) return;
  TStaffLines lines;
  if (!LinesAt(*stave, NoteCentreX(widened), lines)) return;
  // Steps go down from the top line, lines even and spaces odd. For five lines they run from -1,
  // the space above, to 9, the space below.
  for (int i = -1; i <= 2 * lines.count - 1; ++i) {
    const int y = lines.GetStepY(i);
    if (y < widened.top || y >= widened.top + widened.height) continue;
    const int above = lines.GetStepY(i - 1);
    const TLocRect band{widened.left, above, widened.width, lines.GetStepY(i + 1) - above + 1};
    if (!m_page->IsRectInPage(band)) continue;
    // In C++ -1 % 2 is -1, so the test against zero also sends the space above the top line to the
    // right branch.
    if (i % 2 == 0) {
      CheckOnLine(band, i, *stave, records);
    } else {
      CheckOnSpace(band, i, *stave, records);
    }
  }
}

TStrokeColumns MeasureStrokeColumns(const CLocPage& page, const TLocRect& window, int x0, int x1, int spacing) {
  TStrokeColumns columns;
  const CRleImage* rle = page.GetRleImage();
  // A strip reaching off the page reports no ink at all, so ThinStrokeCrosses fails beside the
  // page's edge.
  if (!rle || x1 <= x0 || x0 < 0 || x1 > page.GetPageWidth()) return columns;
  const int y0 = std::max(window.top, 0);
  const int y1 = std::min(window.top + window.height, page.GetPageHeight());
  // A staff or ledger line runs on far longer than a zigzag's stroke is
  // wide; a sign's stroke or a head's side stands taller than it.
  const int longRow = (3 * spacing + 1) / 2;
  const int tallColumn = (spacing + 1) / 2;
  for (int x = x0; x < x1; ++x) {
    int ink = 0;
    for (int y = y0; y < y1;) {
      int start = x, end = x;
      if (rle->GetRowRun(start, end, y) != kBlackRun || end <= start || end - start >= longRow) {
        ++y;
        continue;
      }
      // The column run is measured whole, through any line it crosses and beyond the window's
      // rows, so a stroke standing on a staff line keeps its full height.
      int top = y, bottom = y;
      if (rle->GetColumnRun(x, top, bottom) != kBlackRun) {
        ++y;
        continue;
      }
      ink = std::max(ink, bottom - top);
      y = std::max(bottom, y + 1);
    }
    columns.inked += ink > 0;
    columns.tall += ink > tallColumn;
  }
  return columns;
}

bool ThinStrokeCrosses(const CLocPage& page, const TLocRect& window, int x0, int x1, int spacing) {
  // In a strip of 5 columns, 4 inked ones are enough (20 >= 20) and 3 are not; a single tall
  // column fails it.
  const TStrokeColumns columns = MeasureStrokeColumns(page, window, x0, x1, spacing);
  // A turn of the zigzag may leave a column or two of the strip white.
  return x1 > x0 && 5 * columns.inked >= 4 * (x1 - x0) && columns.tall == 0;
}

bool IsWavyLineWindow(const CLocPage& page, const TLocRect& window, int spacing) {
  if (spacing <= 0 || window.width <= 0) return false;
  const int left = window.left, right = window.left + window.width;
  // A head's sides stand taller than a zigzag's stroke over a good part of
  // its width, the line's few taller columns only at its turns.
  const TStrokeColumns inside = MeasureStrokeColumns(page, window, left, right, spacing);
  // For a window of 15 columns this means at most 3 tall ones and at least 10 inked.
  if (4 * inside.tall < window.width && 3 * inside.inked >= 2 * window.width) return true;
  const int reach = std::max(spacing / 2, 2);
  return ThinStrokeCrosses(page, window, left - reach, left, spacing) &&
         ThinStrokeCrosses(page, window, right, right + reach, spacing);
}

CWholeNoteScan::CWholeNoteScan(CLocPage* page, const TPageBitmap* pageInfo)
    : m_page(page), m_pageInfo(pageInfo), m_checks(page) {}

void CWholeNoteScan::AddRect(TLocRect r) {
  m_page->ClipRectToPage(r);
  m_rects.push_back(r);
}

// The filter comes last because a chain of turns shows only once the records stand together.
// Records the caller already had in the vector are filtered as well.
void CWholeNoteScan::Run(std::vector<TWholeNoteRecord>& records) {
  ScanCandidateRects(records);
  ScanMaskPieces(records);
  DropWavyLineWindows(records);
}

void CWholeNoteScan::DropWavyLineWindows(std::vector<TWholeNoteRecord>& records) const {
  std::vector<bool> wavy(records.size(), false);
  // Three windows or more at one step, each from half to one and a quarter
  // of its width after the one before: a zigzag's turns, where two heads on
  // one step never stand so close and one head found twice stands closer.
  std::vector<size_t> order(records.size());
  // Only indexes are sorted. The records keep their order, from which GroupWholeNoteRecords picks
  // the first head of each chord.
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&records](size_t p, size_t q) {
    const TWholeNoteRecord& a = records[p];
    const TWholeNoteRecord& b = records[q];
    if (a.stave != b.stave) return a.stave < b.stave;
    return a.code != b.code ? a.code < b.code : a.rect.left < b.rect.left;
  });
  for (size_t first = 0; first < order.size();) {
    size_t last = first;
    while (last + 1 < order.size()) {
      const TWholeNoteRecord& a = records[order[last]];
      const TWholeNoteRecord& b = records[order[last + 1]];
      const int apart = b.rect.left - a.rect.left;
      // At a width of 15 the next left edge must lie 8 to 18 columns on. Each window is measured
      // against the one before it, so a chain may grow to any length.
      if (a.stave != b.stave || a.code != b.code || 2 * apart < a.rect.width || 4 * apart > 5 * a.rect.width) break;
      ++last;
    }
    if (last - first >= 2) {
      for (size_t k = first; k <= last; ++k) wavy[order[k]] = true;
    }
    first = last + 1;
  }
  for (size_t i = 0; i < records.size(); ++i) {
    const CLocStave* stave = m_page->GetStave(records[i].stave);
    if (!wavy[i] && stave) wavy[i] = IsWavyLineWindow(*m_page, records[i].rect, Spacing(*stave));
  }
  size_t kept = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    if (!wavy[i]) records[kept++] = records[i];
  }
  records.resize(kept);
}

std::vector<TLocRect> CWholeNoteScan::DropRestOverlaps(const std::vector<TLocRect>& rects) const {
  std::vector<TLocRect> kept;
  for (const TLocRect& r : rects) {
    const long area = static_cast<long>(r.width) * r.height;
    // A box of area 200 goes once the extent reaches 80, since 80 * 1000 / 200 = 400; at 79 it
    // stays. Testing the area first keeps an empty box out of the division.
    if (area > 0 && m_page->rests.GetMaxExtent(r) * 1000L / area > 399) continue;
    kept.push_back(r);
  }
  return kept;
}

bool CWholeNoteScan::BarlineBetween(const TLocRect& m, const TLocRect& r) const {
  const int x0 = std::min(m.left, r.left), x1 = std::max(m.left + m.width, r.left + r.width);
  const int y0 = std::min(m.top, r.top), y1 = std::max(m.top + m.height, r.top + r.height);
  const auto parts = [&](const TLocRect& b) {
    // The barline must lie wholly within the columns the two boxes span together, but need only
    // touch their rows. One sticking out to the side does not part them.
    return b.left >= x0 && b.left + b.width <= x1 && SpansOverlap(b.top, b.top + b.height, y0, y1);
  };
  const CLocMgrBarline& barlines = m_page->barlines;
  for (int i = 0; i < barlines.GetCount(); ++i) {
    const RECT& b = barlines.GetBarline(i).rect;
    if (parts(RectToOriginSize(b.left, b.top, b.right, b.bottom))) return true;
  }
  for (const TBarlineGroup& group : barlines.GetGroups()) {
    const int count = std::clamp(group.count, 0, TBarlineGroup::kMaxRects);
    for (int k = 0; k < count; ++k) {
      if (!group.rects[k].IsEmpty() && parts(group.rects[k])) return true;
    }
  }
  return false;
}

std::vector<TLocRect> CWholeNoteScan::ClusterRects(const std::vector<TLocRect>& rects) {
  std::vector<TLocRect> members;
  members.reserve(static_cast<size_t>(std::max(m_page->GetStaveCount(), 1)) * 100);
  for (const TLocRect& r : rects) {
    const RECT box = RectFromOriginSize(r);
    const CLocStave* stave = m_page->FindNearestStaveChecked(&box, nullptr);
    if (!stave) break;
    const int sp = Spacing(*stave);
    // Widened sideways only: boxes up to a spacing apart can join, while boxes one above the other
    // must share a row.
    const TLocRect wide{r.left - sp, r.top, r.width + 2 * sp, r.height};
    int first = -1;
    for (size_t i = 0; i < members.size();) {
      const TLocRect& m = members[i];
      const bool meets = SpansOverlap(m.left, m.left + m.width, wide.left, wide.left + wide.width) &&
                         SpansOverlap(m.top, m.top + m.height, wide.top, wide.top + wide.height);
      if (!meets || BarlineBetween(m, r)) {
        ++i;
        continue;
      }
      if (first < 0) {
        first = static_cast<int>(i);
        members[i].Unite(r);
        ++i;
      } else {
        // The box bridges two regions, so the later one is folded into the first it met. The
        // erased index is always above first, which stays valid, and i stays put because the next
        // member has moved into its place.
        members[static_cast<size_t>(first)].Unite(m);
        members.erase(members.begin() + static_cast<long>(i));
      }
    }
    if (first < 0) members.push_back(r);
  }
  return members;
}

std::vector<TLocRect> CWholeNoteScan::SplitByStaves(const std::vector<TLocRect>& members) const {
  std::vector<TLocRect> parts;
  for (const TLocRect& m : members) {
    for (int n = 0; n < m_page->GetStaveCount(); ++n) {
      const CLocStave* stave = m_page->GetStave(n);
      TStaffLines lines;
      if (!stave || !LinesAt(*stave, NoteCentreX(m), lines)) continue;
      // The stave's reach is one spacing beyond its outer lines, steps -2 to 10 for five lines. A
      // region spanning two staves gives a part for each, and one that no stave reaches gives
      // none.
      const int y0 = lines.GetStepY(-2);
      const int y1 = lines.GetStepY(2 * lines.count);
      const int bottomRow = m.top + m.height - 1;
      if (bottomRow <= y0 || m.top >= y1) continue;
      const int top = std::max(m.top, y0);
      parts.push_back({m.left, top, m.width, std::min(y1, bottomRow) - top + 1});
    }
  }
  return parts;
}

void CWholeNoteScan::ScanCandidateRects(std::vector<TWholeNoteRecord>& records) {
  // Rests go first, so that a rest's box cannot bridge two regions. The cut by staves comes after
  // the joining, which can run regions together across staves.
  const std::vector<TLocRect> regions = SplitByStaves(ClusterRects(DropRestOverlaps(m_rects)));
  for (const TLocRect& r : regions) m_checks.CheckStaveRegion(r, records);
}

std::vector<std::vector<TWholeNoteRecord>> GroupWholeNoteRecords(std::vector<TWholeNoteRecord>& records) {
  std::vector<std::vector<TWholeNoteRecord>> groups;
  if (records.empty()) return groups;
  const int w = records.front().rect.width;
  while (!records.empty()) {
    const TWholeNoteRecord first = records.front();
    std::vector<size_t> members{0};
    for (size_t i = 1; i < records.size() && members.size() < kMostInGroup; ++i) {
      const TWholeNoteRecord& r = records[i];
      // Distance is taken from the chord's first head, not from head to head, so a chord cannot
      // creep sideways: with a width of 15 and a first left edge of 100, heads from 85 to 115
      // join.
      if (r.stave != first.stave || std::abs(r.rect.left - first.rect.left) > w) continue;
      // One head a step: a second head on a step already taken is another note.
      const bool stepTaken =
          std::any_of(members.begin(), members.end(), [&](size_t k) { return records[k].code == r.code; });
      if (!stepTaken) members.push_back(i);
    }
    std::vector<TWholeNoteRecord>& group = groups.emplace_back();
    for (size_t k : members) group.push_back(records[k]);
    // Erased from the back so that the smaller indexes still hold. Index 0 is always a member, so
    // each round shortens the list and the loop ends.
    for (size_t k = members.size(); k-- > 0;) records.erase(records.begin() + static_cast<long>(members[k]));
  }
  return groups;
}

int GroupWholeNotes(std::vector<TWholeNoteRecord>& records, TLateStemLists* collector) {
  // Counted now because the grouping empties the list. The number includes chords the collector
  // refuses, and is the same without a collector.
  const int handed = static_cast<int>(records.size());
  for (const std::vector<TWholeNoteRecord>& chord : GroupWholeNoteRecords(records)) {
    TNoteGroup group;
    for (const TWholeNoteRecord& r : chord) group.push_back({RectFromOriginSize(r.rect), r.code});
    if (!collector) continue;
    try {
      collector->AddNoteGroup(chord.front().stave, group);
    } catch (const CLocExc& fault) {
      // Local to this chord: the collector refuses it, the other chords go on.
      NoteDroppedElement(fault);
    }
  }
  return handed;
}
