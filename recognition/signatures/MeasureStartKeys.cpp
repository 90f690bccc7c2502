// The key at each measure start of the staves, under the clef in force
// there, which the clef change search found before.

#include "recognition/signatures/MeasureStartKeys.h"

#include <algorithm>
#include <vector>

#include "recognition/clefs/ClefSearch.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaveTable.h"
#include "recognition/signatures/KeySignatureReader.h"
#include "recognition/symbols/LocPage.h"

namespace {

// The clef of stave n whose box begins last at or before x: its code (the
// change bit cleared) and its right edge; code 0 when none.
struct TClefAt {
  int code = 0;
  int left = 0;
  int right = 0;
};

TClefAt ClefBefore(const CLocMgrClef& clefs, int n, int x) {
  TClefAt at;
  for (int i = 0; i < clefs.GetCount(); ++i) {
    const CLocMgr::TLocMgrData* item = clefs.GetItem(i);
    if (!item || item->stave != n || item->rect.left > x || (at.code != 0 && item->rect.left < at.left)) continue;
    at = {clefs.GetCode(i) & 0x7F, static_cast<int>(item->rect.left), static_cast<int>(item->rect.right)};
  }
  return at;
}

// The key in force from a measure that starts at the barline ending at x:
// a clef changed right after the barline comes before the key. The clefs
// of the stave's later measures all begin past x + H / 2, as a measure the
// search looks into is longer than that.
int ReadKeyAtMeasureStart(TPageState& page, const TStaveRecord& stave, int n, int x, int H, int key) {
  const TClefAt clef = ClefBefore(page.locPage->clefs, n, x + H / 2);
  if (clef.code == 0) return key;
  const int from = clef.left >= x ? std::max(x, clef.right - stave.lineSpacing / 2) : x;
  return CKeySignatureReader(page).ReadMeasureKeyChange(n, from, clef.code, key, stave);
}

}  // namespace

void ReadMeasureStartKeys(TPageState& page, const TStaveTable& staves, std::span<const int> musicStarts,
                          std::span<const int> startKeys) {
  const int count = std::min({std::clamp(staves.count, 0, kMaxStaves), static_cast<int>(musicStarts.size()),
                              static_cast<int>(startKeys.size())});
  for (int n = 0; n < count; ++n) {
    const size_t i = static_cast<size_t>(n);
    const TStaveRecord& stave = staves.staves[n];
    const int start = musicStarts[i];
    int key = std::max(startKeys[i], 0);
    for (const TClefMeasure& measure : ClefMeasureSpans(stave, page.GetBarlineBlockOf(n), start)) {
      if (measure.start > start) key = ReadKeyAtMeasureStart(page, stave, n, measure.start, measure.H, key);
    }
  }
}
