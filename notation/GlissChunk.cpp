/*
 * Draws one measure's segment of a glissando and registers the strip it occupies. The span behind
 * GetData() holds the two notes and the insets, and each draw asks for them afresh, so the line
 * follows its notes. If the span, the measure or either note is missing, nothing is drawn.
 */
#include "notation/GlissChunk.h"

#include "notation/GlissChunkData.h"
#include "notation/NoteChunk.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/ScorePainter.h"
#include "score/model/Measure.h"

namespace {

// The band of fine positions a glissando's display item covers.
constexpr int32_t kStripBottom = 0x801000;
constexpr int32_t kStripTop = 0x801100;

}  // namespace

CGlissChunk::CGlissChunk(uint32_t id, CGlissChunkData* glissando) : CLongChunk(id, kTag, glissando) {}

CGlissChunkData* CGlissChunk::GetData() const { return static_cast<CGlissChunkData*>(GetSpan()); }

void CGlissChunk::CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                                     std::vector<int32_t>& newItems) {
  (void)space;
  if (GetData()) AddDisplayStrip(pool, xOffset, kStripBottom, kStripTop, newItems);
}

void CGlissChunk::Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) {
  (void)item, (void)flags, (void)extra;
  const CGlissChunkData* glissando = GetData();
  const CMeasure* measure = GetMeasure();
  if (!glissando || !measure) return;
  const CNoteChunk* first = glissando->GetFirstNote();
  const CNoteChunk* second = glissando->GetSecondNote();
  if (!first || !second) return;
  // The insets scale with the measure's line distance: at 10, the factors 0.3 and 1.3 give 3 and
  // 13. Position 5 becomes 5 * 256 - 256 = 1024, so position 1 lies at 0.
  const int32_t spacing = measure->GetLayoutLineDistance();
  // The line is laid on the whole slide unrolled; this segment shows its part.
  painter.DrawGlissando(GetLeftX() - GetLengthBefore() + glissando->GetStartInset(spacing),
                        first->GetPosition() * 256 - 256,
                        GetRightX() + GetLengthAfter() - glissando->GetEndInset(spacing),
                        second->GetPosition() * 256 - 256, GetLeftX(), GetRightX());
}
