// The page-image rectangles of a page enlarged before recognition, taken
// back to the pixels of the page image once the page is built: a score file
// keeps them in the image's own pixels, which the image view draws.

#include <cmath>

#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "recognition/emission/ScoreCursor.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/System.h"
#include "score/model/TagCast.h"

namespace {

TPageImageRect Shrunk(const TPageImageRect& rect, double scale) {
  if (!rect.HasRect()) return rect;
  auto back = [scale](int32_t v) { return static_cast<int32_t>(std::lround(v / scale)); };
  TPageImageRect shrunk = rect;
  shrunk.left = back(rect.left);
  shrunk.top = back(rect.top);
  shrunk.right = back(rect.right);
  shrunk.bottom = back(rect.bottom);
  return shrunk;
}

void ShrinkDuration(CDurationChunk* chunk, double scale) {
  if (!chunk) return;
  chunk->SetImageRect(Shrunk(chunk->GetImageRect(), scale));
  if (const auto* chord = DynCast<CStemChunk>(chunk)) {
    for (CNoteChunk* head : chord->GetHeads()) {
      if (head) head->SetImageRect(Shrunk(head->GetImageRect(), scale));
    }
  }
}

}  // namespace

void CScoreCursor::ShrinkPageImageRects(double scale) {
  // The page's bar columns: from its first system's on, the page being the
  // last one built (a barline splits a column into more of them).
  if (m_pageSystems.empty()) return;
  for (CSystem* system = m_pageSystems.front(); system; system = system->GetNextSystem()) {
    for (int32_t k = 0; k < system->GetMeasureCount(); ++k) {
      CMeasure* measure = system->GetMeasure(k);
      if (!measure) continue;
      measure->SetPageImageRectDirect(Shrunk(measure->GetPageImageRect(), scale));
      for (CMeasureChunk* chunk : measure->GetChunks()) {
        // Rests and chords stand in the time columns.
        const auto* column = DynCast<CVerticalEventChunk>(chunk);
        if (!column) continue;
        for (int32_t v = 0; v < CVerticalEventChunk::kVoiceCount; ++v) ShrinkDuration(column->GetVoiceChunk(v), scale);
      }
    }
  }
}
