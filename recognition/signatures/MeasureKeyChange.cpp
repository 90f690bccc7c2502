// A key change right of a barline inside a stave: the signs of a new key, or
// naturals alone that cancel the old one. A change of two or more signs is
// also found by the key recognisers, which look for pairs of signs; a key of
// one sign and a return to a key without signs are found only here.

#include <algorithm>
#include <array>

#include "recognition/signatures/KeySignatureReader.h"
#include "recognition/signatures/TimeSignatureReader.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocPage.h"

namespace {

// A black run of column x between top and bottom at least length long.
bool ColumnHasStroke(const CRleImage& image, int x, int top, int bottom, int length) {
  for (int y = top; y < bottom;) {
    int start = y, end = y;
    const int kind = image.GetColumnRun(x, start, end);
    if (end <= y) return false;
    if (kind == kBlackRun && end - start >= length) return true;
    y = end;
  }
  return false;
}

int KindOfKey(int key) { return key > 0 ? (key >> 8) & 0xFF : 0; }

// The count of a key code's signs, 1 to 7 (0 for none).
int SignsOfKey(int key) { return key > 0 ? std::clamp(key & 0xFF, 0, 7) : 0; }

// The last space of a row of naturals, which holds the last of them.
TRleRect LastSpaceOf(const TRleRect& naturals, const TStaveRecord& stave) {
  TRleRect last = naturals;
  last.left = static_cast<int16_t>(std::max<int>(last.left, last.right - stave.lineSpacing));
  return last;
}

}  // namespace

bool CKeySignatureReader::BelongsToANote(const TRleRect& sign, const TStaveRecord& stave) const {
  const int S = stave.lineSpacing;
  if (S <= 0) return false;
  // A key's sign is less than a space and a quarter wide; a whole note's
  // head, which the sharp test may pass, is wider.
  if (4 * (sign.right - sign.left) > 5 * S) return true;
  const CRleImage& image = m_page->rleImage;
  const int W = m_page->bitmap.width;
  const int top = std::max(sign.top - S, 0), bottom = std::min<int>(sign.bottom + S, m_page->bitmap.height);
  const int length = (S + 1) / 2;
  // The sign's own strokes may reach past its box by a few columns.
  int x = sign.right + 1;
  const int own = std::min(x + S / 4, W);
  while (x < own && ColumnHasStroke(image, x, top, bottom, length)) ++x;
  for (const int end = std::min(x + S / 2, W); x < end; ++x) {
    if (ColumnHasStroke(image, x, top, bottom, length)) return true;
  }
  return false;
}

int CKeySignatureReader::ReadMeasureKeyChange(int n, int x, int clef, int key, const TStaveRecord& stave) {
  if (stave.sampleCount < 1 || stave.lineSpacing <= 0) return key;
  const TStaffLines lines = CTimeSignatureReader(*m_page).GetLinesAt(stave, x);
  std::array<TRleRect, 8> row{};
  // The scan starts half a space on: a sign's box reaches a unit left of
  // the sign and would otherwise take in the barline's stroke.
  const int from = x + stave.lineSpacing / 2;
  row[0].Set(from, lines.GetLineY(0), from, lines.GetLineY(4));
  const TRleRect start = row[0];
  const int found = ScanKeySignature(false, clef, row, stave);
  if (found != 0) {
    // More signs of the kind in force, or signs of the other kind, are a
    // new key (engravers may leave out the naturals before a key of the
    // other kind); fewer of the kind in force are one only with the
    // naturals that cancel the rest after them; as many, none.
    if (KindOfKey(found) != KindOfKey(key) || SignsOfKey(found) > SignsOfKey(key)) {
      row[0] = start;
      int next = key;
      return LocateKeyChange(n, clef, row, next, stave) != 0 ? next : key;
    }
    if (SignsOfKey(found) == SignsOfKey(key)) return key;
    TRleRect naturals = row[static_cast<size_t>(SignsOfKey(found) - 1)];
    naturals.left = naturals.right;
    const int d = ReadCancelNaturals(clef, key, naturals, stave);
    if (d <= 0 || BelongsToANote(LastSpaceOf(naturals, stave), stave)) return key;
    m_page->locPage->keySigns.AddKey(n, found, row);
    m_page->locPage->trash.AddRectItem(n, RECT{naturals.left, naturals.top, naturals.right, naturals.bottom});
    return found;
  }
  if (SignsOfKey(key) == 0) return key;
  // Naturals first: alone they return to a key without signs; a key of the
  // other kind may follow them.
  TRleRect naturals = start;
  naturals.left = naturals.right = static_cast<int16_t>(x);
  const int d = ReadCancelNaturals(clef, key, naturals, stave);
  if (d <= 0 || BelongsToANote(LastSpaceOf(naturals, stave), stave)) return key;
  row.fill(TRleRect{});
  row[0] = naturals;
  const int after = ScanKeySignature(false, clef, row, stave);
  const bool agree = after != 0 && (KindOfKey(after) == KindOfKey(key) ? d <= SignsOfKey(key) : d == SignsOfKey(key));
  if (agree && !BelongsToANote(row[static_cast<size_t>(SignsOfKey(after) - 1)], stave)) {
    m_page->locPage->keySigns.AddKey(n, after, row);
    m_page->locPage->trash.AddRectItem(n, RECT{naturals.left, naturals.top, naturals.right, naturals.bottom});
    return after;
  }
  if (d != SignsOfKey(key)) return key;
  m_page->locPage->keySigns.AddCancellingNaturals(n, naturals);
  return 0;
}
