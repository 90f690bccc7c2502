#pragma once
// Where a symbol of the score stands in the score view's window, for clicks
// that go through the X server as the user's do.

#include <wx/gdicmn.h>

#include <cstdint>

#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditController.h"
#include "notation/StemChunk.h"
#include "platform/gfx/GfxTypes.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"

// The first staff's row on the first line of the first page.
inline CStaffRow* FirstViewRow(CVarentolio4View& view) {
  CEditController& c = *view.GetController();
  c.SetCursor(0, 0, 0);
  CPage* page = c.GetCurrentPage();
  CPageLine* line = page ? page->GetLine(0) : nullptr;
  return line ? line->GetRow(0) : nullptr;
}

// A point of the row at a layout x from the row's start and a fine staff
// position, in the view window's pixels.
inline wxPoint ViewWindowPoint(CVarentolio4View& view, CStaffRow* row, int32_t rowX, int32_t fine) {
  CEditController& c = *view.GetController();
  c.GetPainter().SetCurrentObject(row);
  const TGfxPoint scroll = view.GetScrollPosition();
  const int32_t x = TruncToInt((row->GetStartX() + rowX) * c.GetZoom() / 100.0);
  const int32_t y = c.GetPainter().FinePositionToY(fine);
  return {x - scroll.x + CVarentolio4View::kMargin, y - scroll.y + CVarentolio4View::kMargin};
}

// The middle of a drawn item.
inline wxPoint ViewItemMiddle(CVarentolio4View& view, const TDisplayItem& item) {
  return ViewWindowPoint(view, item.row, (item.left + item.right) / 2,
                         static_cast<int32_t>((int64_t{item.top} + item.bottom) / 2));
}

// The first drawn chord of the row's first voice.
inline CStemChunk* FirstDrawnChord(CStaffRow& row) {
  for (CMeasure* measure : row.GetMeasures()) {
    for (CMeasureChunk* chunk = measure->FindFirstChunk(tags::kVertical); chunk;
         chunk = measure->FindNextChunk(chunk, tags::kVertical)) {
      auto* chord = DynCast<CStemChunk>(static_cast<CVerticalEventChunk*>(chunk)->GetVoiceChunk(0));
      if (chord && chord->GetFirstDrawItem()) return chord;
    }
  }
  return nullptr;
}
