#include "recognition/symbols/LocMgrKinds.h"

#include <array>
#include <vector>

#include "recognition/symbols/LocPageMask.h"

namespace {

// Whether column x holds ink between rows top and bottom that is not a staff
// line's (outside every zone along the lines).
bool HasSymbolInk(const CLocPageMask& mask, int x, int top, int bottom) {
  std::vector<const CLocPageMask::TZone*> lines;
  for (const CLocPageMask::TZone& zone : mask.GetZones()) {
    if (zone.left <= x && x < zone.right) lines.push_back(&zone);
  }
  for (int y = top; y < bottom; ++y) {
    if (mask.IsWhite(x, y)) continue;
    bool onLine = false;
    for (const CLocPageMask::TZone* zone : lines) onLine = onLine || (zone->top <= y && y <= zone->bottom);
    if (!onLine) return true;
  }
  return false;
}

// The clef's box is where its scorer measured it, which may end before the
// clef's ink does (the right side of a G clef's bowl); the ink right of the box
// up to the first column without any would otherwise be read again as a rest.
void GrowOverClefInk(const CLocPageMask& mask, RECT& r) {
  const int limit = r.right + (r.bottom - r.top) / 3;
  while (r.right < limit && HasSymbolInk(mask, r.right, r.top, r.bottom)) ++r.right;
}

}  // namespace

int CLocMgrClef::GetCode(int i) const { return LocMgrValueOf(*this, i); }

void CLocMgrClef::EraseFromMask(CLocPageMask& mask) {
  for (int i = 0; i < GetCount(); ++i) {
    RECT r = GetItem(i)->rect;
    const auto low = static_cast<int8_t>(GetCode(i) & 0xFF);
    if (low >= 0 && (low & 0x0F) == 1) {
      const int grow = (r.bottom - r.top) / 6;
      r.top -= grow;
      r.bottom += grow;
    }
    GrowOverClefInk(mask, r);
    mask.EraseRect(r);
  }
}

int CLocMgrJumps::GetLetter(int i) const { return LocMgrValueOf(*this, i); }

void CLocMgrLongPedal::AddPedal(int stave, const RECT& rect, const std::list<int>& steps) {
  Append(std::make_unique<TLongPedalData>(stave, rect, steps));
}

int CLocMgrFingering::GetDigit(int i) const { return LocMgrValueOf(*this, i); }

void CLocMgrFingering::Sort() {
  std::array<int, 10> perDigit{};
  for (int i = 0; i < GetCount(); ++i) {
    const int digit = GetDigit(i);
    if (digit >= 0 && digit <= 9) ++perDigit[static_cast<size_t>(digit)];
  }
  int frequent = 0;
  for (int digit = 1; digit <= 5; ++digit) frequent += perDigit[static_cast<size_t>(digit)] >= 3;
  if (frequent < 3) Clear();
}

int CLocMgrFingering::GetMeanHeight(int stave) const {
  int sum = 0, count = 0;
  for (int i = 0; i < GetCount(); ++i) {
    const TLocMgrData* item = GetItem(i);
    if (item->stave != stave) continue;
    sum += item->rect.bottom - item->rect.top;
    ++count;
  }
  return count ? sum / count : 0;
}
