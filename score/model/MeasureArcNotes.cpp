// The notes that a recognised tie reaches: the heads whose page-image
// rectangles lie beside the arc's ends.

#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/ArcRecord.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"

namespace {

// A tie starts right of its first head and ends left of its second; a tie
// bowing downwards leaves the heads below them.
std::pair<bool, int64_t> ArcEndDistance(const CNoteChunk& note, const TArcRecord& arc, bool start) {
  return note.ImageDistance(start ? arc.startX : arc.endX, start ? arc.startY : arc.endY, start, arc.down);
}

bool ClaimedByOtherArc(const CNoteChunk& note, const TArcRecord& arc, bool start, int64_t distance,
                       const std::vector<TArcRecord>& arcs) {
  for (const TArcRecord& other : arcs) {
    if (&other == &arc) continue;
    const auto [near, d] = ArcEndDistance(note, other, start);
    if (near && d < distance) return true;
  }
  return false;
}

}  // namespace

CNoteChunk* CMeasure::FindArcNote(const TArcRecord& arc, bool start, bool neighbours, int64_t& distance,
                                  const std::vector<TArcRecord>& arcs) const {
  const CMeasure* measures[] = {this, neighbours ? GetPrevMeasureInStaff() : nullptr,
                                neighbours ? GetNextMeasureInStaff() : nullptr};
  CNoteChunk* best = nullptr;
  for (const CMeasure* measure : measures) {
    if (!measure) continue;
    for (CMeasureChunk* chunk : measure->GetChunks()) {
      const auto* column = DynCast<CVerticalEventChunk>(chunk);
      if (!column) continue;
      for (int32_t voice = 0; voice < CVerticalEventChunk::kVoiceCount; ++voice) {
        const auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(voice));
        if (!chord) continue;
        for (CNoteChunk* note : chord->GetHeads()) {
          const auto [near, d] = ArcEndDistance(*note, arc, start);
          if (!near || (best && d >= distance) || ClaimedByOtherArc(*note, arc, start, d, arcs)) continue;
          best = note;
          distance = d;
        }
      }
    }
  }
  return best;
}
