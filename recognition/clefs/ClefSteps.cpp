// The clef steps of the symbol sequence: the clef at every stave's start,
// and, once the start keys and times are read, a search for clef changes in
// the measures between its barlines.

#include <algorithm>
#include <utility>
#include <vector>

#include "recognition/clefs/ClefReader.h"
#include "recognition/clefs/ClefSearch.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaveTable.h"
#include "recognition/page/WinRect.h"
#include "recognition/symbols/LocPage.h"

// Both passes walk the stave table with one set of work buffers each. The start pass writes one
// code per stave into the page and files each found box with the clef manager. The change pass
// cuts each stave into measures from its entry in musicStarts on, and hands them to the change
// search one by one. The start pass has to run first, because the music starts lie past the clefs
// it finds.
CClefReader::CClefReader(TPageState& page, ClefDotSearch findDot) : m_page(page), m_findDot(std::move(findDot)) {}

std::vector<TClefMeasure> ClefMeasureSpans(const TStaveRecord& stave, const TBarlineRow* block, int start) {
  std::vector<TClefMeasure> measures;
  if (!block || stave.samples[0].count != 5) return measures;
  const TBarlineRow& row = *block;
  const int H = stave.samples[0].y[4] - stave.samples[0].y[0];
  const int count = std::clamp(row.Count(), 0, kBarlineRowEntries);
  int measureStart = start;
  // Entry 0 never ends a measure. With no barline or just one, the loop still runs once and takes
  // the else branch, so the stave from start to xEnd is one measure.
  for (int l = 1; l <= std::max(count, 1); ++l) {
    int end = 0;
    if (l < count) {
      end = row.entries[l].x1;
    } else {
      const int last = count > 1 ? row.entries[count - 1].x1 : start;
      // A stave that stops at its last barline has no measure after it: with H 40 and that barline
      // at 900, xEnd must reach 910.
      if (stave.xEnd < last + H / 4) break;
      end = stave.xEnd;
    }
    if (end - measureStart > H / 4 + H / 2) measures.push_back({measureStart, end, H});
    // A barline at the line start ends where the clef does.
    measureStart = std::max(measureStart, end);
  }
  return measures;
}

void CClefReader::LocateStartClefs(const TStaveTable& staves) {
  const int count = std::clamp(staves.count, 0, kMaxStaves);
  std::vector<int>& codes = m_page.startClefCodes;
  codes.assign(static_cast<size_t>(count), 0);
  TClefBuffers buffers(m_page.bitmap.width, m_page.bitmap.height);
  CLocPage& locPage = *m_page.locPage;
  for (int n = 0; n < count; ++n) {
    TRleRect box;
    const int code = LocateStartClef(box, buffers, staves.staves[n], n);
    codes[static_cast<size_t>(n)] = code;
    // StartClefOf needs both the code and an item for the stave, so a nonzero code must have its
    // box filed here.
    if (code == 0) continue;
    RECT r;
    SetRectFromRleRect(r, box);
    locPage.clefs.AddItem(n, r, code);
  }
}

void CClefReader::LocateClefChanges(const TStaveTable& staves, std::span<const int> musicStarts) {
  const int count = std::min(std::clamp(staves.count, 0, kMaxStaves), static_cast<int>(musicStarts.size()));
  TClefBuffers buffers(m_page.bitmap.width, m_page.bitmap.height);
  for (int n = 0; n < count; ++n) {
    const TStaveRecord& stave = staves.staves[n];
    const std::vector<TClefMeasure> measures =
        ClefMeasureSpans(stave, m_page.GetBarlineBlockOf(n), musicStarts[static_cast<size_t>(n)]);
    if (measures.empty()) continue;
    // Emptied once a stave, not once a measure, so what the list gathers in one measure is still
    // there for the next.
    buffers.ResetFound();
    for (const TClefMeasure& measure : measures) {
      TRleRect span;
      span.Set(measure.start, stave.samples[0].y[0], measure.end, stave.samples[0].y[4]);
      LocateClefChange(span, buffers, stave, n);
    }
  }
}
