// The accidentals of a stem's heads, asked of the page recogniser's finder
// and kept in the head records.

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

#include "recognition/barlines/WavyLine.h"
#include "recognition/signatures/HeadAccidentals.h"
#include "recognition/page/PageState.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStem.h"
#include "recognition/symbols/StaveParams.h"

namespace {

// Whether the accidental's box meets an item of the manager's: the curves
// of a clef change just before a head pass for a sharp or natural, and so
// do the figures of a time signature that a chord's search (which reaches
// several spacings left, for signs standing in columns) comes upon.
bool MeetsAnItem(const CLocMgr& items, const TRleRect& a) {
  for (int i = 0; i < items.GetCount(); ++i) {
    const RECT& c = items.GetItem(i)->rect;
    if (a.left <= c.right && c.left <= a.right && a.top <= c.bottom && c.top <= a.bottom) return true;
  }
  return false;
}

// Whether the accidental's columns hold an arpeggio's wavy line reaching
// over the chord's heads: the hook at its lower end, beside the lowest
// head, passes for a flat (a C under an arpeggio read C flat). The signs
// pass that finds arpeggios runs after the heads take their accidentals.
bool IsOnArpeggio(const TPageState& state, const TRleRect& a, int chordTop, int chordBottom) {
  const int width = a.right - a.left;
  const int top = std::min<int>(a.top, chordTop);
  const int bottom = std::max<int>(a.bottom, chordBottom);
  if (width <= 0 || bottom - top < 2 * width) return false;
  // The sign's box, found from the head leftwards, may hold only the right
  // half of the line's swing and the ledger line's end beside the head.
  RECT line{a.left - width, top, a.right - width / 3, bottom};
  std::vector<int16_t> work(static_cast<size_t>(2 * (bottom - top)) + 2);
  const bool wavy = CWavyLineTest(state).IsWavyVerticalLine(line, work, INT_MAX / 4, (bottom - top) / 5);
  if (!wavy) return false;
  // A chord of two heads is no taller than a flat: the line must reach
  // well beyond the sign. And a sign standing between an arpeggio and its
  // head begins right of the line, where the hook's box holds the line's
  // right part.
  return line.bottom - line.top > (a.bottom - a.top) * 3 / 2 && a.left < line.right - (line.right - line.left) / 4;
}

}  // namespace

int CLocStem::FindAccidentals(CStaveParams* params, int param) {
  const TPageState* state = page ? page->GetPageState() : nullptr;
  if (!state || !params || !params->GetStaveRecord()) return 0;
  const int count = std::clamp(noteCount, 0, kMaxNotes);
  if (count == 0) return 0;
  std::array<TRleRect, kMaxNotes> rects{};
  std::array<uint16_t, kMaxNotes> values{};
  int chordTop = INT_MAX;
  int chordBottom = INT_MIN;
  for (int k = 0; k < count; ++k) {
    const CLocNote* head = orderedNotes[static_cast<size_t>(k)];
    if (!head) continue;
    const RECT& r = head->rect;
    // A head right of the stem has the stem in front of it: the search
    // starts left of the stem.
    const int left = head->leftOfStem ? r.left : stemRect.left;
    rects[static_cast<size_t>(k)].Set(left, r.top, r.right, r.bottom);
    chordTop = std::min<int>(chordTop, r.top);
    chordBottom = std::max<int>(chordBottom, r.bottom);
    values[static_cast<size_t>(k)] = static_cast<uint16_t>((r.top + r.bottom) / 2);
  }
  if (!CHeadAccidentals(*state).FindHeadAccidentals(rects.data(), values.data(), count, params->GetTrBuf(5),
                                                    *params->GetStaveRecord())) {
    return 0;
  }
  int given = 0;
  for (int k = 0; k < count; ++k) {
    CLocNote* head = orderedNotes[static_cast<size_t>(k)];
    const int code = values[static_cast<size_t>(k)];
    if (!head || code == kAccidentalNone) continue;
    const TRleRect& a = rects[static_cast<size_t>(k)];
    if (MeetsAnItem(page->clefs, a) || MeetsAnItem(page->timeSigns, a)) continue;
    if (count > 1 && IsOnArpeggio(*state, a, chordTop, chordBottom)) continue;
    head->SetAccidental(code, a, param);
    bounds.left = std::min<int>(bounds.left, a.left);
    bounds.top = std::min<int>(bounds.top, a.top);
    bounds.bottom = std::max<int>(bounds.bottom, a.bottom);
    ++given;
  }
  return given;
}
