// The whole-note scan of the ink beside the staves: with the stems erased
// from a copy of the working mask, the pieces of ink above and below each
// stave are gathered column by column from the stave outwards; ledger
// lines and the gaps between them are tested step by step.

#include <algorithm>
#include <memory>

#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/signs/WholeNoteScan.h"
#include "recognition/stems/StemMarkFinders.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocPageMask.h"
#include "recognition/symbols/LocStave.h"
#include "recognition/symbols/LocStem.h"

namespace {

// The middle pixel, or the left one of the middle two: left 10 gives 12 for width 5 and 11 for
// width 4.
int LedgerCentreX(const TLocRect& r) { return (2 * r.left + r.width - 1) / 2; }
int LedgerCentreY(const TLocRect& r) { return (2 * r.top + r.height - 1) / 2; }

// Fills lines with the stave's lines at column x. On false they are not to be used: the stave has
// no record, no samples or no lines there.
bool LedgerLinesAt(const CLocStave& stave, int x, TStaffLines& lines) {
  const TStaveRecord* record = stave.GetParams().GetStaveRecord();
  if (!record || record->sampleCount < 1) return false;
  lines.x = x;
  InterpolateStaffLines(lines, *record);
  return lines.count > 0;
}

int LedgerSpacing(const CLocStave& stave) {
  const TStaveRecord* record = stave.GetParams().GetStaveRecord();
  return record ? record->lineSpacing : 0;
}

// The working mask's own bitmap back in place however the scan ends.
class CMaskCopy {
 public:
  // Puts a copy in as the mask's bitmap and holds the original until Restore. When there is no
  // bitmap to copy, nothing is swapped and Active stays false.
  explicit CMaskCopy(CLocPage& page) : m_page(page) {
    CLocPageMask& mask = page.GetMask();
    if (!mask.HasBitmap()) return;
    std::unique_ptr<uint8_t[]> copy = mask.CopyBitmap();
    if (!copy) return;
    m_original = mask.SwapBitmap(copy.release());
    m_active = true;
  }
  ~CMaskCopy() { Restore(); }
  CMaskCopy(const CMaskCopy&) = delete;
  CMaskCopy& operator=(const CMaskCopy&) = delete;
  bool Active() const { return m_active; }
  void Restore() {
    if (!m_active) return;
    CLocPageMask& mask = m_page.GetMask();
    // The swap hands back the copy, which is freed at the end of this call. The run-length page
    // has to be rebuilt because it may still show the altered bitmap.
    const std::unique_ptr<uint8_t[]> used(mask.SwapBitmap(m_original));
    mask.RebuildRunLengthPage();
    m_active = false;
  }

 private:
  CLocPage& m_page;
  uint8_t* m_original = nullptr;
  bool m_active = false;
};

// Each piece, then the gap after it: halfway to the next piece, or the
// last piece moved by lastOffset rows.
std::vector<TLocRect> ExpandWithGaps(const std::vector<TLocRect>& column, int lastOffset) {
  std::vector<TLocRect> sequence;
  for (size_t i = 0; i < column.size(); ++i) {
    const TLocRect& p = column[i];
    sequence.push_back(p);
    // Tops 40 and 30 put the gap at row 35; a last piece at 30 with lastOffset -5 has its gap at
    // 25.
    const int gapTop = i + 1 < column.size() ? (p.top + column[i + 1].top) / 2 : p.top + lastOffset;
    sequence.push_back({p.left, gapTop, p.width, 1});
  }
  return sequence;
}

// The step of the first ledger line out from the stave, and the way on.
int FirstLedgerStep(bool above, int lines, int& direction) {
  direction = above ? -1 : 1;
  // Even steps are lines and odd ones spaces, counted downwards from the top line at 0. Five lines
  // end at step 8, so the first ledger line below is 10; the first above is -2.
  return above ? -2 : 2 * lines;
}

}  // namespace

// Only the piece's width and centre matter here: its height is replaced by that of a full band,
// which is why a gap one row high can be tested like a piece of ink.
void CWholeNoteChecks::CheckRegionAtStep(const TLocRect& r, const CLocStave& stave, int step,
                                         std::vector<TWholeNoteRecord>& records) {
  const int sp = LedgerSpacing(stave);
  // Three quarters of the line spacing, rounded: spacing 20 asks for a width of at least 15.
  if (sp <= 0 || r.width < (3 * sp + 2) / 4) return;
  TStaffLines lines;
  if (!LedgerLinesAt(stave, LedgerCentreX(r), lines)) return;
  // Both end rows count: steps at rows 100 and 120 give e = 21, and a centre at row 60 then gives
  // a band from 50 to 70.
  const int e = lines.GetStepY(2) - lines.GetStepY(0) + 1;
  const TLocRect band{r.left, LedgerCentreY(r) - e / 2, r.width, e};
  if (!m_page->IsRectInPage(band)) return;
  // Steps above the stave are negative and -3 % 2 is -1, so the test compares with 0 rather than
  // 1.
  if (step % 2 == 0) {
    CheckOnLine(band, step, stave, records);
  } else {
    CheckOnSpace(band, step, stave, records);
  }
}

// Changes the working mask itself, so it must run while a CMaskCopy is active. The run-length page
// is rebuilt once, after the stems of all staves are gone.
void CWholeNoteScan::EraseStemsFromMask() {
  CLocPageMask& mask = m_page->GetMask();
  for (int n = 0; n < m_page->GetStaveCount(); ++n) {
    CLocStave* stave = m_page->GetStave(n);
    if (!stave) continue;
    for (int i = 0; i < stave->GetStemCount(); ++i) stave->GetStem(i)->EraseFromMask(mask, 0, &stave->GetParams());
  }
  mask.RebuildRunLengthPage();
}

void CWholeNoteScan::ScanMaskPieces(std::vector<TWholeNoteRecord>& records) {
  const int count = m_page->GetStaveCount();
  std::vector<std::vector<TLedgerStack>> columns(static_cast<size_t>(count));
  {
    // This scope covers only the gathering. The original mask is back before any column is
    // checked, so the checks do not run on the mask with erased stems.
    CMaskCopy copy(*m_page);
    if (!copy.Active()) return;
    EraseStemsFromMask();
    for (int n = 0; n < count; ++n) {
      const CLocStave* stave = m_page->GetStave(n);
      const TStaveRecord* record = stave ? stave->GetParams().GetStaveRecord() : nullptr;
      if (!record || record->sampleCount < 1) continue;
      const int a = record->samples[0].x, b = LastSample(*record).x;
      CollectStavePieces(*m_page, a, b, true, stave->GetParams(), columns[static_cast<size_t>(n)]);
      CollectStavePieces(*m_page, a, b, false, stave->GetParams(), columns[static_cast<size_t>(n)]);
    }
  }
  // Columns are indexed by stave, and a stave skipped above has an empty list here.
  for (int n = 0; n < count; ++n) {
    for (const TLedgerStack& column : columns[static_cast<size_t>(n)]) CheckLedgerColumn(column, n, records);
  }
}

void CWholeNoteScan::CheckLedgerColumn(const std::vector<TLocRect>& column, int n,
                                       std::vector<TWholeNoteRecord>& records) {
  const CLocStave* stave = m_page->GetStave(n);
  TStaffLines lines;
  if (column.empty() || !stave || !LedgerLinesAt(*stave, LedgerCentreX(column.front()), lines)) return;
  const int top = TopLine(lines), bottom = BottomLine(lines);
  const int cy = LedgerCentreY(column.front());
  const bool above = cy < top;
  // The first piece's distance from the stave is halved to place the gap after the last piece.
  // With top 100 and cy 79 the offset is -(22) / 2 = -11, further up; below the stave it is
  // positive.
  const std::vector<TLocRect> sequence = ExpandWithGaps(column, above ? -(top - cy + 1) / 2 : (cy - bottom + 1) / 2);
  int direction = 0;
  int step = FirstLedgerStep(above, lines.count, direction);
  for (const TLocRect& element : sequence) {
    // The step moves on with each element, whether or not a note is found, so two pieces above the
    // stave take steps -2 and -4 and their gaps -3 and -5.
    CutOutNotes({element}, *stave, step, records);
    step += direction;
  }
}

// Works through a growing list: a piece that meets a stem's note head is replaced by what is left
// on either side, and these remainders are tested against all heads in their turn.
void CWholeNoteScan::CutOutNotes(std::vector<TLocRect> list, const CLocStave& stave, int step,
                                 std::vector<TWholeNoteRecord>& records) {
  const int t = (3 * LedgerSpacing(stave) + 2) / 4;
  for (size_t i = 0; i < list.size(); ++i) {
    // Taken by value, because push_back below may move the list's storage.
    const TLocRect p = list[i];
    bool covered = false;
    for (int k = 0; k < stave.GetStemCount() && !covered; ++k) {
      const CLocStem& stem = *stave.GetStem(k);
      for (int h = 0; h < std::clamp(stem.noteCount, 0, CLocStem::kMaxNotes) && !covered; ++h) {
        const RECT& head = stem.GetNote(h)->rect;
        const TLocRect r = RectToOriginSize(head.left, head.top, head.right, head.bottom);
        if (!RectsOverlap(r, p)) continue;
        covered = true;
        // With spacing 20, t is 15: a piece from 100, 60 wide, and a head from 120, 22 wide, leave
        // 20 columns on the left and 18 on the right, so both stay. Narrower remainders would fail
        // the width test in CheckRegionAtStep anyway.
        if (r.left - p.left >= t) list.push_back({p.left, p.top, r.left - p.left, p.height});
        const int right = p.left + p.width - (r.left + r.width);
        if (right >= t) list.push_back({r.left + r.width, p.top, right, p.height});
      }
    }
    if (!covered) m_checks.CheckRegionAtStep(p, stave, step, records);
  }
}
