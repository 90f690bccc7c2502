// The order of a stem's heads and the boxes around them.

#include <algorithm>

#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocRectUtils.h"
#include "recognition/symbols/LocStem.h"

void CLocStem::OrderNotes() {
  const int held = std::clamp(noteCount, 0, static_cast<int>(kMaxNotes));
  leftCount = static_cast<int>(
      std::count_if(notes.begin(), notes.begin() + held, [](const CLocNote& h) { return h.leftOfStem == 1; }));
  rightCount = held - leftCount;
  // Two runs, each already falling in step: the left heads in the first
  // slots, the right heads behind them.
  int a = 0;
  int b = leftCount;
  int k = 0;
  while (a < leftCount || b < held) {
    const bool takeRight = a >= leftCount || (b < held && notes[b].step >= notes[a].step);
    orderedNotes[k++] = takeRight ? &notes[b++] : &notes[a++];
  }
  for (; k < kMaxNotes; ++k) orderedNotes[k] = nullptr;
}

void CLocStem::UpdateHeadRects() {
  // The stem's rectangle turned inside out is empty, so the union ignores it.
  headsRect = RECT{stemRect.right, stemRect.bottom, stemRect.left, stemRect.top};
  headsAndAccidentalsRect = headsRect;
  const int held = std::clamp(noteCount, 0, static_cast<int>(kMaxNotes));
  for (int i = 0; i < held; ++i) {
    UniteWinRects(headsRect, headsRect, notes[i].rect);
    if (notes[i].accidentalKind != -1) {
      UniteWinRects(headsAndAccidentalsRect, headsAndAccidentalsRect, notes[i].accidentalRect);
    }
  }
  UniteWinRects(headsAndAccidentalsRect, headsAndAccidentalsRect, headsRect);
  bounds = RECT{std::min(bounds.left, headsAndAccidentalsRect.left), std::min(bounds.top, headsAndAccidentalsRect.top),
                std::max(bounds.right, headsAndAccidentalsRect.right),
                std::max(bounds.bottom, headsAndAccidentalsRect.bottom)};
}

void CLocStem::UpdateBounds(bool withHeads) {
  if (withHeads && noteCount > 0) UpdateHeadRects();
  UniteWinRects(bounds, stemRect, headsAndAccidentalsRect);
  if (chordDots > 0) bounds.right = std::max(bounds.right, dotsRight);
  UniteWinRects(bounds, bounds, articulationRects[0]);
  if (flagCount > 0) UniteWinRects(bounds, bounds, flagsRect);
}

void CLocStem::SetArticulationRect(int n, const TRleRect& r) {
  if (static_cast<unsigned>(n) >= static_cast<unsigned>(kArticulations)) throw CLocExc_BadNum(n);
  articulationRects[n] = RECT{r.left, r.top, r.right, r.bottom};
}
