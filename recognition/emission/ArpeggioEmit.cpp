// The arpeggio strokes' hand-over: each stroke goes to the chord column whose
// heads the page showed beside it, one system and stave at a time.

#include "recognition/symbols/ArpeggioCollector.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "recognition/emission/ScoreCursor.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/TagCast.h"

namespace {

// The heads of the column's chords as the page showed them; empty when none
// came from the page.
RECT ColumnHeadsRect(const CVerticalEventChunk& column) {
  constexpr int32_t kNone = std::numeric_limits<int32_t>::max();
  RECT r{kNone, kNone, 0, 0};
  for (int32_t v = 0; v < CVerticalEventChunk::kVoiceCount; ++v) {
    const CStemChunk* chord = DynCast<CStemChunk>(column.GetVoiceChunk(v));
    if (!chord) continue;
    for (const CNoteChunk* head : chord->GetHeads()) {
      const TPageImageRect& image = head->GetImageRect();
      if (!image.HasRect()) continue;
      r.left = std::min(r.left, image.left);
      r.top = std::min(r.top, image.top);
      r.right = std::max(r.right, image.right);
      r.bottom = std::max(r.bottom, image.bottom);
    }
  }
  if (r.left == kNone) return RECT{0, 0, 0, 0};
  return r;
}

}  // namespace

int TArpeggioCollector::EmitAll(CScoreCursor* cursor, int slot) {
  if (!cursor || !cursor->SetSystem(slot, 0)) {
    Reset();
    return 0;
  }
  int counter = 0;
  for (bool system = true; system; system = cursor->SetSystem(slot, CScoreCursor::kNext)) {
    const int32_t staves = cursor->GetStaveGroupSize(slot);
    for (int32_t k = 0; k < staves; ++k, ++counter) {
      if (cursor->SetStaff(slot, k)) {
        std::vector<CMeasureChunk*> chunks;
        cursor->CollectStaffChunks(chunks, slot);
        for (CMeasureChunk* chunk : chunks) {
          auto* column = DynCast<CVerticalEventChunk>(chunk);
          if (!column) continue;
          const int i = FindForChord(counter, ColumnHeadsRect(*column));
          if (i < 0) continue;
          const auto n = static_cast<size_t>(i);
          if (CArpeggioChunk* made = cursor->StoreArpeggio(slot, column, GetSegment(i), m_chunks[n])) m_chunks[n] = made;
          m_used[n] = 1;
        }
      }
      std::fill(m_used.begin(), m_used.end(), uint8_t{0});
    }
  }
  Reset();
  return 1;
}
