/*
 * Picks the boxes to be tested for hollow heads around one stem, and leaves the testing to the
 * base search. Run sizes the search area from the stem's own tries, then hands that area and the
 * result list first to the scan of free steps and then to the scan of ledger rows. Both scans
 * therefore work with the same probe size.
 */
#include "recognition/stems/HeadCandidateFinder.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/stems/NoteHeadInRect.h"
#include "recognition/stems/StemMarkFinders.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/StaveParams.h"

namespace {

// The most tries the median is taken over.
constexpr int kMedianTries = 56;

// A ledger line's centre row.
int LedgerCentre(const TLocRect& line) { return line.top + (line.height - 1) / 2; }

}  // namespace

CHeadCandidateFinder::CHeadCandidateFinder(CLocStem* stem, const TLocHeadTry* first, const TLocHeadTry* last,
                                           CStaveParams* params)
    : m_stem(stem), m_params(params) {
  // m_tries only views the caller's array, which must outlive this object; a null or empty range
  // leaves it empty.
  if (first && last > first) m_tries = std::span<const TLocHeadTry>(first, last);
  Init(stem, first, last, params);
}

void CHeadCandidateFinder::Run(TStemNoteList& found) {
  const TStemNoteArea area = InitSearch();
  ScanStaveRows(area, found);
  ScanBeyondStave(area, found);
}

TStemNoteArea CHeadCandidateFinder::InitSearch() const {
  const auto [width, height] = MedianTrySize();
  return MakeArea(width, height);
}

// Widths and heights are ranked apart, so the pair need not be the size of one real try. An even
// count takes the upper middle value: widths 10, 12, 14 and 20 give 14.
std::pair<int, int> CHeadCandidateFinder::MedianTrySize() const {
  const size_t count = std::min(m_tries.size(), static_cast<size_t>(kMedianTries));
  if (count == 0) return {0, 0};
  std::vector<int> widths, heights;
  for (size_t i = 0; i < count; ++i) {
    widths.push_back(m_tries[i].rect.right - m_tries[i].rect.left);
    heights.push_back(m_tries[i].rect.bottom - m_tries[i].rect.top);
  }
  std::nth_element(widths.begin(), widths.begin() + static_cast<ptrdiff_t>(count / 2), widths.end());
  std::nth_element(heights.begin(), heights.begin() + static_cast<ptrdiff_t>(count / 2), heights.end());
  return {widths[count / 2], heights[count / 2]};
}

void CHeadCandidateFinder::ScanBeyondStave(const TStemNoteArea& area, TStemNoteList& found) {
  const TStaveRecord* record = m_params ? m_params->GetStaveRecord() : nullptr;
  CLocPage* page = m_stem ? m_stem->page : nullptr;
  if (!record || !page) return;
  const int a = (3 * GetSpacing() + 1) / 2;
  const RECT& stem = m_stem->stemRect;
  const int x = (stem.left + stem.right) / 2;
  // The whole band must lie on the page: a spacing of 10 makes a 15, so a stem centred on column
  // 14 is passed over.
  if (x < a || page->GetPageWidth() < a + x + 1) return;
  TStaffLines lines;
  lines.x = x;
  lines.count = 5;
  InterpolateStaffLines(lines, *record);
  if (lines.count < 1) return;
  std::vector<TLedgerStack> groups;
  // A side is searched only if the stem reaches the outer staff line there.
  if (lines.y[0] >= stem.top) CollectStavePieces(*page, x - a, x + a + 1, true, *m_params, groups);
  if (stem.bottom >= lines.y[lines.count - 1]) CollectStavePieces(*page, x - a, x + a + 1, false, *m_params, groups);
  for (const TLedgerStack& group : groups) AddLedgerRows(group, lines, area, found);
}

// Indices follow a line's place in the group, not its measured distance, so the group must run
// outwards without gaps. With five lines, the last at row 140, ledger lines at 150 and 160 test
// row 150 as index 10, 155 as 11, 160 as 12 and 165 as 13.
void CHeadCandidateFinder::AddLedgerRows(const TLedgerStack& group, const TStaffLines& lines,
                                         const TStemNoteArea& area, TStemNoteList& found) {
  if (group.empty() || lines.count < 1) return;
  const int firstLine = lines.y[0];
  const int lastLine = lines.y[lines.count - 1];
  const int first = LedgerCentre(group.front());
  // Line index j counts half spacings down from the top line; d leads away
  // from the stave.
  const bool below = first > firstLine;
  const int d = below ? 1 : -1;
  int c = below ? 2 * lines.count - 1 : -1;
  const int halfGap = below ? (first + 1 - lastLine) / 2 : (firstLine - first + 1) / 2;
  for (size_t k = 0; k < group.size(); ++k) {
    const int centre = LedgerCentre(group[k]);
    const int e = c + d;
    c = e + d;
    TestRow(e, centre, area, found);
    // The last line has no successor to measure, so half the distance from the stave to the first
    // ledger line is used.
    const int gap = k + 1 < group.size() ? std::abs(LedgerCentre(group[k + 1]) - centre) / 2 : halfGap;
    TestRow(c, centre + d * gap, area, found);
  }
}

bool CHeadCandidateFinder::TestTry(const TLocHeadTry& probe, TStemNoteList& found) {
  TNoteHeadFinder finder;
  finder.page = m_stem ? m_stem->page : nullptr;
  return TestCandidate(probe, finder, found);
}
