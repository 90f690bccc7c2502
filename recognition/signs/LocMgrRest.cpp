#include <algorithm>

#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocMgrKinds.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocRectUtils.h"

namespace {

bool IsBlockRestCode(int code) { return code == 112 || code == 113; }
bool IsQuarterShape(int code) { return code == 114 || code == 197 || code == 198; }
bool IsEighthShape(int code) { return code == 115 || code == 199 || code == 200; }

bool OverlapStrictlyX(const RECT& a, const RECT& b) { return a.left < b.right && b.left < a.right; }
bool OverlapStrictlyY(const RECT& a, const RECT& b) { return a.top < b.bottom && b.top < a.bottom; }
// The white columns (rows) between two rectangles; 0 when they overlap.
int GapX(const RECT& a, const RECT& b) { return std::max({0, b.left - a.right, a.left - b.right}); }
int GapY(const RECT& a, const RECT& b) { return std::max({0, b.top - a.bottom, a.top - b.bottom}); }

}  // namespace

CLocMgrRest::TRestData& CLocMgrRest::GetRest(int i) const { return static_cast<TRestData&>(*GetItem(i)); }

void CLocMgrRest::AddRest(int stave, const RECT& rect, int kind, int code) {
  const TStaveRecord* lines = GetPage()->GetOrCreateStave(stave).GetParams().GetStaveRecord();
  const int s = lines ? lines->lineSpacing : 0;
  for (int i = 0; i < GetCount(); ++i) {
    TRestData& held = GetRest(i);
    if (IsBlockRestCode(code) && (held.kind == 2 || held.kind == 3) && OverlapStrictlyY(held.rect, rect) &&
        GapX(held.rect, rect) <= s) {
      if (held.rect.right - held.rect.left <= (s + 1) / 2) UniteWinRects(held.rect, held.rect, rect);
      return;
    }
    const bool sameShape = (IsQuarterShape(code) && IsQuarterShape(held.code)) ||
                           (IsEighthShape(code) && IsEighthShape(held.code));
    if (sameShape && OverlapStrictlyX(held.rect, rect) && GapY(held.rect, rect) <= (s + 1) / 2) {
      UniteWinRects(held.rect, held.rect, rect);
      return;
    }
    RECT common;
    if (held.kind == kind && IntersectWinRects(common, held.rect, rect)) return;
  }
  Append(std::make_unique<TRestData>(stave, rect, kind, code));
}

bool CLocMgrRest::IsInFermataZone(const RECT& r) const {
  for (int i = 0; i < GetCount(); ++i) {
    const RECT& f = GetRest(i).fermata;
    if (IsWinRectEmpty(f)) continue;
    const int dx = (f.right - f.left) / 2;
    const int dy = (f.bottom - f.top) / 2;
    const RECT zone{f.left - dx, f.top - dy, f.right + dx, f.bottom + dy};
    if (IsPointInWinRect(zone, r.left, r.top) && IsPointInWinRect(zone, r.right, r.bottom)) return true;
  }
  return false;
}

void CLocMgrRest::FindAllRestMarks() {
  for (int i = 0; i < GetCount(); ++i) SeekRestMarks(GetRest(i));
}

void CLocMgrRest::SeekRestMarks(TRestData& rest) {
  rest.marksSought = true;
  if (rest.stave < 0 || rest.stave >= CLocPage::kStaveSlots) return;
  CLocStave& stave = GetPage()->GetOrCreateStave(rest.stave);
  const auto x = static_cast<int16_t>((rest.rect.left + rest.rect.right) / 2);
  int dots = 0;
  try {
    rest.fermataBits = FindRestMarks(rest, stave, x, dots);
  } catch (const CLocExc&) {
    // Local to this rest: a stave without its work buffers cannot be
    // searched, and the rest stands without marks.
    dots = 0;
  }
  // Ink right of an undotted rest is not taken for a dot: the next note's
  // head or accidental, a barline or a flag stands there as often; only a
  // dot the net confirmed counts.
  rest.dots = dots;
}
