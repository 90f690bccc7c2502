// The clef steps of the symbol sequence: the clef at every stave's start,
// and, once the start keys and times are read, a search for clef changes in
// the measures between its barlines and for a key change at each measure's
// start.

#include <algorithm>
#include <vector>

#include "recognition/clefs/ClefSearch.h"
#include "recognition/localise/KeySignatureReader.h"
#include "recognition/page/StaveTable.h"
#include "recognition/page/WinRect.h"
#include "recognition/pipeline/PageRecognizer.h"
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
// a clef changed right after the barline comes before the key.
int ReadKeyAtMeasureStart(CPageRecognizer& recogniser, const TStaveRecord& stave, int n, int x, int H, int key) {
  const TClefAt clef = ClefBefore(recogniser.GetLocPage().clefs, n, x + H / 2);
  if (clef.code == 0) return key;
  const int from = clef.left >= x ? std::max(x, clef.right - stave.lineSpacing / 2) : x;
  return CKeySignatureReader(recogniser.GetPageState()).ReadMeasureKeyChange(n, from, clef.code, key, stave);
}

// The measures of stave n between its barlines, from where its clef, key
// and time end (a flat of the key beside the clef is no clef change): each
// long enough to hold a clef is searched for a change.
void LocateStaveClefChanges(CPageRecognizer& recogniser, const TStaveRecord& stave, int n, int start, int key,
                            TClefBuffers& buffers) {
  const TBarlineRow* block = recogniser.GetBarlineBlockOf(n);
  if (!block || stave.samples[0].count != 5) return;
  const TBarlineRow& row = *block;
  const int H = stave.samples[0].y[4] - stave.samples[0].y[0];
  const int count = std::clamp(row.Count(), 0, kBarlineRowEntries);
  buffers.ResetFound();
  int measureStart = start;
  for (int l = 1; l <= std::max(count, 1); ++l) {
    int end = 0;
    if (l < count) {
      end = row.entries[l].x1;
    } else {
      const int last = count > 1 ? row.entries[count - 1].x1 : start;
      if (stave.xEnd < last + H / 4) break;
      end = stave.xEnd;
    }
    if (end - measureStart > H / 4 + H / 2) {
      TRleRect span;
      span.Set(measureStart, stave.samples[0].y[0], end, stave.samples[0].y[4]);
      recogniser.LocateClefChange(span, buffers, stave, n);
      if (measureStart > start) key = ReadKeyAtMeasureStart(recogniser, stave, n, measureStart, H, key);
    }
    // A barline at the line start ends where the clef does.
    measureStart = std::max(measureStart, end);
  }
}

}  // namespace

void LocateStartClefs(CPageRecognizer& recogniser, const TStaveTable& staves) {
  const int count = std::clamp(staves.count, 0, kMaxStaves);
  std::vector<int>& codes = recogniser.GetPageState().startClefCodes;
  codes.assign(static_cast<size_t>(count), 0);
  const TPageBitmap& page = recogniser.GetPageBitmap();
  TClefBuffers buffers(page.width, page.height);
  CLocPage& locPage = recogniser.GetLocPage();
  for (int n = 0; n < count; ++n) {
    TRleRect box;
    const int code = recogniser.LocateStartClef(box, buffers, staves.staves[n], n);
    codes[static_cast<size_t>(n)] = code;
    if (code == 0) continue;
    RECT r;
    SetRectFromRleRect(r, box);
    locPage.clefs.AddItem(n, r, code);
  }
}

void LocateClefChanges(CPageRecognizer& recogniser, const TStaveTable& staves, std::span<const int> musicStarts,
                       std::span<const int> startKeys) {
  const int count = std::min({std::clamp(staves.count, 0, kMaxStaves), static_cast<int>(musicStarts.size()),
                              static_cast<int>(startKeys.size())});
  const TPageBitmap& page = recogniser.GetPageBitmap();
  TClefBuffers buffers(page.width, page.height);
  for (int n = 0; n < count; ++n) {
    const size_t i = static_cast<size_t>(n);
    LocateStaveClefChanges(recogniser, staves.staves[n], n, musicStarts[i], std::max(startKeys[i], 0), buffers);
  }
}
