#include <vector>

#include "notation/BeamChunkData.h"
#include "notation/BeamGeometry.h"
#include "score/layout/ScorePainter.h"

void CBeamChunkData::DrawLines(IScorePainter& painter, const std::vector<TBeamRecord>& records, int32_t origin,
                               int32_t spacing, uint32_t flags) const {
  const bool small = IsOnTablature() || IsFirstGrace();
  int32_t stub = 9 * spacing / 8;
  if (small) stub /= 2;
  const bool down = IsFirstStemDown();
  painter.PushColor(flags, GetVoice(), 0);
  for (const TBeamStroke& stroke : BeamStrokes(records, stub)) {
    painter.DrawBeams(stroke.lines, m_totalLength, m_endPosition - m_startPosition, origin, stroke.fromX, stroke.toX,
                      m_startPosition, down, small);
  }
  painter.PopColor(1);
}
