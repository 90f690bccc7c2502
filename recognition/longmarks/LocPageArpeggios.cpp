// The signs pass hands its arpeggio strokes to the page's arpeggio table.

#include "recognition/symbols/ArpeggioCollector.h"
#include "recognition/symbols/LocPage.h"

int CLocPage::AddArpeggioCandidate(int s, int left, int top, int right, int bottom) {
  return arpeggios.AddSegment(left, top, right, bottom, s) ? 1 : 0;
}
