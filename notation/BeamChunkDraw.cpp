/*
 * Collects one measure's chords as records and paints the beam lines they call for.
 * RecordsInMeasure sets the measure's own chords between two edge records that stand for the
 * neighbouring chords outside it; DrawLines has BeamStrokes turn such records into strokes and
 * paints each as a piece of the same sloped line. The neighbours are found by position in the
 * list, so the chords must be in beam order.
 */
#include <vector>

#include "notation/BeamChunkData.h"
#include "notation/BeamGeometry.h"
#include "notation/StemChunk.h"
#include "score/model/Measure.h"
#include "score/layout/ScorePainter.h"

void CBeamChunkData::DrawLines(IScorePainter& painter, const std::vector<TBeamRecord>& records, int32_t origin,
                               int32_t spacing, uint32_t flags) const {
  const bool small = IsOnTablature() || IsFirstGrace();
  int32_t stub = 9 * spacing / 8;
  if (small) stub /= 2;
  const bool down = IsFirstStemDown();
  painter.PushColor(flags, GetVoice(), 0);
  for (const TBeamStroke& stroke : BeamStrokes(records, stub)) {
    painter.DrawBeams(stroke.lines, GetTotalLength(), m_endPosition - m_startPosition, origin, stroke.fromX, stroke.toX,
                      m_startPosition, down, small);
  }
  painter.PopColor(1);
}

std::vector<TBeamRecord> CBeamChunkData::RecordsInMeasure(const CMeasure& measure) const {
  std::vector<TBeamRecord> records(1);
  const CStemChunk* before = nullptr;
  const CStemChunk* after = nullptr;
  for (const CStemChunk* chord : m_chords) {
    if (chord->GetMeasure() == &measure) {
      const uint8_t stubLeft = chord->GetHalfBeamDirection() == 0 ? 1 : 0;
      records.push_back({chord->GetStemX(-1), 0, 0, BeamLinesOf(chord->GetDurationCode()), stubLeft});
    } else if (records.size() == 1) {
      // Overwritten until the measure's first chord turns up, so the nearest earlier chord
      // remains. For chords in measures 1, 1, 2, 3, 3 and measure 2, before is the second chord
      // and after the fourth.
      before = chord;
    } else if (!after) {
      after = chord;
    }
  }
  if (records.size() == 1) return {};
  if (before) records[0].count = BeamLinesOf(before->GetDurationCode());
  TBeamRecord last;
  last.x = measure.GetColumnWidth();
  if (after) last.count = BeamLinesOf(after->GetDurationCode());
  records.push_back(last);
  CountBeamLines(records);
  return records;
}
