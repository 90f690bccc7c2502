// The octave lines' hand-over, each on its stave.

#include "recognition/symbols/LocOctaveLines.h"

#include "recognition/emission/ScoreCursor.h"

void CLocOctaveLines::EmitOctaveLines(CScoreCursor* cursor, int slot) const {
  if (!cursor) return;
  for (const TOctaveLine& line : m_lines) {
    cursor->SelectStave(slot, line.stave);
    cursor->StoreOctaveLine(slot, line.box);
  }
}
