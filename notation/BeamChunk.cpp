/*
 * Shows one measure's share of a beam and passes edits back to the beam, which keeps the chords
 * and the line. Dragging an end handle runs the beam's undoable position change and then a new
 * layout; drawing asks the beam for this measure's records and hands them back to it with an
 * origin. Without a beam these methods do nothing.
 */
#include "notation/BeamChunk.h"

#include "notation/BeamChunkData.h"
#include "notation/BeamGeometry.h"
#include "score/layout/ScorePainter.h"
#include "score/model/Measure.h"
#include "score/model/Tags.h"

namespace {

// The hit strip's heights.
constexpr int32_t kStripBottom = 0x800c00;
constexpr int32_t kStripTop = 0x800e00;

}  // namespace

CBeamChunk::CBeamChunk(uint32_t id, CBeamChunkData* beam) : CLongChunk(id, MakeTag("bea~"), beam) {}

CBeamChunkData* CBeamChunk::GetData() const { return static_cast<CBeamChunkData*>(GetSpan()); }

void CBeamChunk::CreateNudgeHandles(TNudgeHandlePool& pool, std::vector<int32_t>& newIndices,
                                    const TDisplayItem* selected) {
  const CBeamChunkData* beam = GetData();
  if (!beam || beam->IsOnTablature()) return;
  // In a beam within one measure the single segment is both first and last, so it offers both
  // handles; segments in between offer none.
  if (IsFirstSegment()) TakeNudgeHandle(pool, newIndices, kHandleStartHeight, 0, beam->GetStartPosition(), selected);
  if (IsLastSegment()) TakeNudgeHandle(pool, newIndices, kHandleEndHeight, 0, beam->GetEndPosition(), selected);
}

void CBeamChunk::Drag(TNudgeHandle& handle, int32_t x, int32_t value, CEditTransaction& transaction) {
  (void)x;
  CBeamChunkData* beam = GetData();
  if (!beam || beam->IsOnTablature()) return;
  if (handle.key == kHandleStartHeight) {
    beam->ChangeStartPosition(transaction, value);
  } else if (handle.key == kHandleEndHeight) {
    beam->ChangeEndPosition(transaction, value);
  } else {
    return;
  }
  // Lays out the whole beam, because moving one end tilts the line under the chords of its other
  // measures too.
  beam->LayoutSegments();
}

void CBeamChunk::CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                                    std::vector<int32_t>& newItems) {
  (void)space;
  if (!GetData()) return;
  const int32_t index = pool.Take();
  pool.Get(index)->Set(this, GetLeftX() + xOffset, kStripBottom, GetRightX() + xOffset, kStripTop, 0);
  newItems.push_back(index);
}

void CBeamChunk::Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) {
  (void)item, (void)extra;
  const CBeamChunkData* beam = GetData();
  const CMeasure* measure = GetMeasure();
  if (!beam || !measure) return;
  const std::vector<TBeamRecord> records = beam->RecordsInMeasure(*measure);
  if (records.empty()) return;
  // The beam unrolled on one line starts this far left of the segment.
  const int32_t origin = GetLeftX() - GetLengthBefore();
  // A left x of 40 with 300 units of beam before it gives origin -260, so x 40 lies 300 units
  // along the line.
  beam->DrawLines(painter, records, origin, measure->GetLayoutLineDistance(), ColorFlags(flags));
}
