/*
 * Shows one segment of a two-chord tremolo: a display item in a fixed band, and strokes drawn from
 * the count, extents and stem direction kept by the tremolo's data. Without that data both do
 * nothing.
 */
#include "notation/LongTremoloChunk.h"

#include "notation/LongTremoloChunkData.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/ScorePainter.h"

namespace {

// The band of fine positions a tremolo's display item covers.
constexpr int32_t kTremoloStripBottom = 0x800f00;
constexpr int32_t kTremoloStripTop = 0x801000;

}  // namespace

CLongTremoloChunk::CLongTremoloChunk(uint32_t id, CLongTremoloChunkData* tremolo) : CLongChunk(id, kTag, tremolo) {}

CLongTremoloChunkData* CLongTremoloChunk::GetData() const { return static_cast<CLongTremoloChunkData*>(GetSpan()); }

void CLongTremoloChunk::CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                                           std::vector<int32_t>& newItems) {
  (void)space;
  // The band is the same for every tremolo; the chords' heights do not move it.
  if (GetData()) AddDisplayStrip(pool, xOffset, kTremoloStripBottom, kTremoloStripTop, newItems);
}

void CLongTremoloChunk::Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) {
  (void)item, (void)extra;
  const CLongTremoloChunkData* tremolo = GetData();
  if (!tremolo) return;
  painter.PushColor(ColorFlags(flags), tremolo->GetVoice(), 0);
  // The second extent is passed as a difference: extents 10 and 14 give 4 here and 10 further on.
  // Both date from the last LayoutSegments.
  painter.DrawTremoloStrokes(tremolo->GetCount(), tremolo->GetTotalLength(),
                             tremolo->GetSecondExtent() - tremolo->GetFirstExtent(), GetLeftX() - GetLengthBefore(),
                             GetLeftX(), GetRightX(), tremolo->GetFirstExtent(), tremolo->IsStemDown());
  painter.PopColor(1);
}
