// A change of key and time right of a barline inside a stave: naturals that
// cancel the key in force, the new key, and the time signature after them.
// A change the naturals and the new key do not agree on is refused.

#include <algorithm>
#include <array>
#include <vector>

#include "recognition/signatures/KeySignatureReader.h"
#include "recognition/signatures/TimeSignatureReader.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocPage.h"

namespace {

constexpr int kExtents = 9;
constexpr int kWork = 8;

int KindOf(int key) { return key > 0 ? (key >> 8) & 0xFF : 0; }

// A key code whose low byte is past 7 (the cancelled key, stored negative)
// holds no signs.
int SignsOf(int key) {
  const int k = key > 0 ? key & 0xFF : 0;
  return k > 7 ? 0 : k;
}

// The naturals agree with the new key: more of the old kind keep their
// signs, a key of another kind (or none) cancels them all.
bool NaturalsAgree(int d, int current, int found) {
  const int k = SignsOf(current);
  return KindOf(found) == KindOf(current) ? d <= k : d == k;
}

}  // namespace

bool CKeySignatureReader::ReadKeyAndTimeAt(int n, int x, std::span<const int> clefs, std::vector<int>& keys,
                                       std::vector<int>& times, std::vector<TRleRect>& extents) {
  TStaveTable* table = m_page->staveTable.get();
  const size_t at = static_cast<size_t>(n);
  if (!table || n < 0 || n >= std::min(table->count, kMaxStaves) || at >= clefs.size() || at >= keys.size() ||
      at >= times.size() || extents.size() < (at + 1) * kExtents) {
    return false;
  }
  const TStaveRecord& stave = table->staves[n];
  const int s = stave.lineSpacing;
  if (stave.sampleCount < 1 || s <= 0) return false;
  const std::span<TRleRect> extent(&extents[at * kExtents], kExtents);
  const TStaffLines lines = CTimeSignatureReader(*m_page).GetLinesAt(stave, x);
  const int y1 = lines.GetLineY(0);
  const int y5 = lines.GetLineY(4);
  extent[0].Set(x, y1, x, y5);
  extent[1] = extent[0];
  const int current = keys[at];
  const int clef = clefs[at];

  TRleRect naturals = extent[1];
  int d = ReadCancelNaturals(clef, current, naturals, stave);
  if (d > 0) {
    extent[0].right = static_cast<int16_t>(naturals.right + s);
    extent[1].right = extent[0].right;
  }
  std::array<TRleRect, 8> row{};
  row[0] = extent[1];
  // The new key's first sign is looked for from the naturals' end, not a
  // space past it: engravers set it less than a space on, and a scan
  // starting past its centre cuts it in half. Without naturals the scan
  // starts half a space past the barline, whose stroke the first sign's
  // box, reaching a unit left of the sign, would otherwise take in.
  row[0].right = static_cast<int16_t>(d > 0 ? naturals.right : x + s / 2);
  const int found = ScanKeySignature(false, clef, row, stave);
  const int signs = found & 0xFF;
  for (int k = 1; k < kExtents; ++k) {
    extent[static_cast<size_t>(k)] = extent[0];
    const int last = std::min(k, signs) - 1;
    if (last >= 0) extent[static_cast<size_t>(k)].right = row[static_cast<size_t>(last)].right;
  }

  const bool sameKind = KindOf(found) == KindOf(current) || KindOf(current) == 0;
  bool accepted = false;
  if (d > 0) {
    accepted = NaturalsAgree(d, current, found);
  } else if (found != 0 && sameKind && signs < SignsOf(current)) {
    // Engravers also set the naturals after the fewer signs of the new key.
    naturals = extent[static_cast<size_t>(signs)];
    naturals.left = naturals.right;
    d = ReadCancelNaturals(clef, current, naturals, stave);
    accepted = d > 0 && NaturalsAgree(d, current, found);
  } else if (found != 0) {
    accepted = sameKind && signs > SignsOf(current);
  }

  TRleRect& work = extent[kWork];
  if (accepted) {
    keys[at] = found != 0 ? found : -d;
    work = extent[static_cast<size_t>(signs)];
    m_page->locPage->keySigns.AddKey(n, found, std::span<const TRleRect>(row.data(), static_cast<size_t>(signs)));
    if (d > 0) m_page->locPage->trash.AddRectItem(n, RECT{naturals.left, y1, naturals.right, y5});
  } else {
    keys[at] = 0;
    work = extent[0];
  }

  std::vector<uint16_t> buffer(static_cast<size_t>(std::max(m_page->bitmap.width, m_page->bitmap.height)) + 1);
  const int savedCurrent = table->current;
  table->current = n;
  TRleRect window = work;
  // After naturals alone the working extent ends a space past them, and
  // the reader looks two spaces past that: engravers set the time
  // signature about a space after the naturals, so it is read from a
  // space before their end, as a key's extent ends at its last sign.
  if (accepted && found == 0 && d > 0) window.right = static_cast<int16_t>(naturals.right - s);
  times[at] = CTimeSignatureReader(*m_page).ReadTimeSignatureAt(window, buffer.data(), stave);
  table->current = savedCurrent;
  if (times[at] != 0) work = window;
  if (accepted || times[at] != 0) return true;
  work = extent[0];
  return false;
}
