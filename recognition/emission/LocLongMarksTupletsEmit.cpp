// The tuplets' hand-over: each emittable tuplet of a kind, its box turned by
// half the stave's height to the side of the notes its number stands on.

#include <algorithm>

#include "recognition/emission/ScoreCursor.h"
#include "recognition/longmarks/LocLongMarks.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/StaveParams.h"

void CLocLongMarks::EmitTuplets(CScoreCursor* cursor, int slot, int kind) {
  for (size_t i = 0; i < m_tuplets.size(); ++i) {
    const CTuplet& t = *m_tuplets[i];
    if (t.kind != kind || !IsEmittable(i) || !cursor->SelectStave(slot, t.stave)) continue;
    const CStaveParams* params = TupletStaveParams(*m_page, t.stave);
    const int H = params ? params->GetStaveHeight() : 0;
    RECT rect = t.rect;
    // The builder reads a rectangle turned upside down as one below the
    // notes; one as tall as half the stave would not turn by the half.
    if (t.direction > 0) {
      if (rect.bottom < rect.top) std::swap(rect.top, rect.bottom);
      rect.bottom = std::min(rect.bottom - H / 2, rect.top - 1);
    } else {
      rect.bottom += H / 2;
    }
    cursor->StoreTuplet(slot, rect, t.number);
  }
}
