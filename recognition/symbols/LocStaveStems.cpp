// The stem table of a stave: get, add in order, insert, remove and reset,
// the import of the vertical line finders' lists, and the queries of the
// stave's lines at a column.

#include <algorithm>

#include "recognition/page/RleImage.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStave.h"

namespace {

bool IsListEntryEmpty(const TRleRect& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

CLocStem* CLocStave::GetStem(int n) {
  // As unsigned, a negative n becomes a huge value, so one comparison rejects both ends of the
  // range.
  if (static_cast<unsigned>(n) >= static_cast<unsigned>(kMaxStems)) throw CLocExc_BadNumStem(n);
  return &m_stems[static_cast<size_t>(n)];
}

const CLocStem* CLocStave::GetStem(int n) const {
  if (static_cast<unsigned>(n) >= static_cast<unsigned>(kMaxStems)) throw CLocExc_BadNumStem(n);
  return &m_stems[static_cast<size_t>(n)];
}

// Slides smaller left edges up one slot until the new stem fits. With edges 90, 60, 60, 30 and a
// new 60, only the 30 moves, to slot 4, and the new stem lands at 3, behind its equals.
int CLocStave::AddStem(const RECT& r) {
  if (m_stemCount >= kMaxStems) throw CLocExc_BadNumStem(m_stemCount);
  int at = m_stemCount++;
  // Stems of a smaller left edge make room from the end; equal edges keep
  // their arrival order.
  while (at > 0 && m_stems[static_cast<size_t>(at - 1)].stemRect.left < r.left) {
    m_stems[static_cast<size_t>(at)] = m_stems[static_cast<size_t>(at - 1)];
    --at;
  }
  // After a shift the slot still holds the stem that moved up, so a whole new record is written
  // over it instead of just the two rectangles.
  CLocStem stem(m_page);
  stem.stemRect = r;
  stem.bounds = r;
  m_stems[static_cast<size_t>(at)] = stem;
  return at;
}

// Puts the stem at the position the caller chose, without comparing left edges, so keeping the
// table ordered is up to the caller. n equal to the stem count appends.
void CLocStave::InsertStem(int n, const CLocStem& stem) {
  if (n < 0 || n > std::min(m_stemCount, kMaxStems - 1) || m_stemCount >= kMaxStems) throw CLocExc_BadNumStem(n);
  // Moves from the end downwards, so no stem is overwritten before it has been copied up. The new
  // stem is read only after this, so it must not be one of the slots being moved.
  for (int i = m_stemCount; i > n; --i) m_stems[static_cast<size_t>(i)] = m_stems[static_cast<size_t>(i - 1)];
  m_stems[static_cast<size_t>(n)] = stem;
  ++m_stemCount;
}

void CLocStave::InsertStemOrdered(CLocStem& stem) {
  // Leaves quietly, one slot earlier than AddStem throws. The original is then not marked as
  // shared either, since the mark is set further down.
  if (m_stemCount >= kMaxStems - 1 || m_stemCount < 0) return;
  int at = m_stemCount++;
  while (at > 0 && m_stems[static_cast<size_t>(at - 1)].stemRect.left < stem.stemRect.left) {
    m_stems[static_cast<size_t>(at)] = m_stems[static_cast<size_t>(at - 1)];
    --at;
  }
  // Set before the copy, so that the copy carries the mark too.
  stem.shared = 1;
  m_stems[static_cast<size_t>(at)] = stem;
}

void CLocStave::RemoveStem(int n) {
  if (n < 0 || n >= m_stemCount) throw CLocExc_BadNumStem(n);
  for (int i = n; i + 1 < m_stemCount; ++i) m_stems[static_cast<size_t>(i)] = m_stems[static_cast<size_t>(i + 1)];
  --m_stemCount;
  // AddStemsFromList writes only the two rectangles of a free slot, so heads left behind here
  // would pass to the next stem put in it.
  m_stems[static_cast<size_t>(m_stemCount)].Reset();
}

// Resets all the slots, not just those in use, and the stave's parameters with them. The stroke
// rectangles and the added stems stay.
void CLocStave::ResetStems() {
  m_stemCount = 0;
  m_params.Reset();
  for (CLocStem& stem : m_stems) stem.Reset();
}

void CLocStave::AddStrokeRects(std::span<const TRleRect> list) {
  for (const TRleRect& entry : list) {
    const int width = entry.right - entry.left, height = entry.bottom - entry.top;
    if (width <= 0 || height <= 0) continue;
    // Strokes beyond the table are dropped without a report, where a full stem table in
    // AddStemsFromList throws.
    if (m_strokeCount >= kMaxStrokes) return;
    m_strokes[static_cast<size_t>(m_strokeCount++)] = TLocRect{entry.left, entry.top, width, height};
  }
}

// Appends the entries in list order, with no sorting by left edge as in AddStem. If the table
// fills up midway, the stems already taken stay in it.
void CLocStave::AddStemsFromList(std::span<const TRleRect> list) {
  for (const TRleRect& entry : list) {
    if (IsListEntryEmpty(entry)) continue;
    if (m_stemCount >= kMaxStems - 1) throw CLocExc_NoEmptyStem();
    CLocStem& stem = m_stems[static_cast<size_t>(m_stemCount++)];
    SetRectFromRleRect(stem.stemRect, entry);
    stem.bounds = stem.stemRect;
  }
}

void CLocStave::TraceAllStemEnds(int mode) {
  for (int i = 0; i < m_stemCount; ++i) {
    try {
      m_stems[static_cast<size_t>(i)].RefineEnds(&m_params, mode);
    } catch (const CLocExc& fault) {
      // Local to this stem: it keeps the ends it had.
      NoteDroppedElement(fault);
    }
  }
}

void CLocStave::FindAllHeads() {
  // Runs outside the try below, so a failure here leaves before the first head search.
  for (int i = 0; i < m_stemCount; ++i) m_stems[static_cast<size_t>(i)].PrepareCandidates(&m_params);
  for (int i = 0; i < m_stemCount; ++i) {
    try {
      m_stems[static_cast<size_t>(i)].FindHeadsFull(&m_params);
    } catch (const CLocExc& fault) {
      // Local to this stem: it keeps the heads found before the failure.
      NoteDroppedElement(fault);
    }
  }
}

bool CLocStave::IsInStemArea(const RECT& r) const {
  for (int i = 0; i < m_stemCount; ++i) {
    if (m_stems[static_cast<size_t>(i)].IsInFermataZone(POINT{r.left, r.top}, POINT{r.right, r.bottom})) return true;
  }
  return false;
}

// Answers 0 without a stave record, where LinesAt throws.
int CLocStave::Spacing() const {
  const TStaveRecord* lines = m_params.GetStaveRecord();
  return lines ? lines->lineSpacing : 0;
}

TStaffLines CLocStave::LinesAt(int x) const {
  TStaffLines lines;
  lines.x = x;
  lines.count = 5;
  const TStaveRecord* table = m_params.GetStaveRecord();
  // Without a record or a single sample there is nothing to interpolate from. GetOuterLinesAt and
  // IsWithinLines pass this exception on to their callers.
  if (!table || table->sampleCount < 1) throw CLocExc_BadStaveParamsCut();
  InterpolateStaffLines(lines, *table);
  return lines;
}

std::pair<int, int> CLocStave::GetOuterLinesAt(int x) const {
  const TStaffLines lines = LinesAt(x);
  return {TopLine(lines), BottomLine(lines)};
}

bool CLocStave::IsStrokeAt(int x, int y) const {
  if (!m_page || !m_page->GetRleImage()) return false;
  // start goes in as the row asked about; after the call, start and end give the length of the
  // run.
  int start = y, end = 0;
  if (m_page->GetRleImage()->GetColumnRun(x, start, end) != kBlackRun) return false;
  const int s = Spacing();
  const int length = end - start;
  // The half is rounded down: at a spacing of 9, runs of 4 to 90 rows pass.
  return length >= s / 2 && length <= 10 * s;
}

bool CLocStave::IsWithinLines(const RECT& r, int m) const {
  // The lines are read at one column only, the middle of r. With outer lines at 200 and 240 and m
  // of 5, r passes if its top is at least 195 and its bottom at most 245.
  const auto [first, last] = GetOuterLinesAt((r.left + r.right) / 2);
  return r.top >= first - m && r.bottom <= last + m;
}
