// Play following: the cursor goes to the played item's row and the view
// scrolls so that the item's page line shows.

#include <algorithm>

#include "editing/controller/EditController.h"
#include "editing/controller/ScoreViewServices.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"

namespace {

// A staff row's place and height as the painter gives them, in the same document coordinates as
// the visible rectangle they are compared with.
struct TRowBox {
  int32_t left = 0;
  int32_t top = 0;
  int32_t height = 0;
};

}  // namespace

void CEditController::FollowItem(TDisplayItem* item, bool samePartOnly, const TGfxRect& visibleRect, bool centred) {
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  if (!m_view || !item || !item->row || !item->row->GetLine() || !item->row->GetLine()->GetPage()) return;
  const CPage* page = item->row->GetLine()->GetPage();
  // Tested before the cursor moves, so that an item of another part changes neither cursor nor
  // view. A cursor without a part lets the item pass.
  if (samePartOnly && m_cursor.GetPart() && page->GetPart() != m_cursor.GetPart()) return;
  MoveCursorTo(item);
  CPageLine* line = m_cursor.GetLine();
  CStaffRow* row = m_cursor.GetRow();
  if (!line || !row || line->GetRowCount() == 0) return;

  auto box = [this](CStaffRow* r) {
    const TGfxPoint topLeft = m_painter.GetRowTopLeft(r);
    return TRowBox{topLeft.x, topLeft.y, m_painter.GetRowHeight(r)};
  };
  const TRowBox first = box(line->GetFirstRow());
  const TRowBox last = box(line->GetLastRow());
  const int32_t extentTop = first.top;
  // Two further heights of the last row are kept free below it: a row at 500 with height 40 makes
  // the extent end at 620.
  const int32_t extentBottom = last.top + last.height + 2 * last.height;
  const int32_t extentHeight = extentBottom - extentTop;
  TRowBox reference = first;
  // A page line taller than the view cannot show whole, so the view then aims at the played row
  // instead of the line's first one. With centred set, the first row stays the reference.
  if (!centred && extentHeight > visibleRect.Height()) reference = box(row);

  const TGfxPoint scroll = m_view->GetScrollPosition();
  TGfxPoint wanted = scroll;
  // The target leaves a tenth of the view's width to the left of the item. With the row at 100, a
  // width of 1000 and the item 1500 along it, x is 1500 and the item at 1600 shows 100 from the
  // edge.
  const int32_t x = reference.left - visibleRect.Width() / 10 + m_painter.ToDevice(item->left);
  if (!(x > visibleRect.left && x < visibleRect.right)) wanted.x = x;
  if (extentTop < visibleRect.top || extentBottom > visibleRect.bottom) {
    wanted.y = reference.top;
    // A sixth of the spare height goes above the line: an extent of 400 in a view of 1000 leaves
    // 100.
    if (extentHeight < visibleRect.Height()) wanted.y -= (visibleRect.Height() - extentHeight) / 6;
  }
  if (wanted == scroll) return;
  m_view->ScrollTo({std::max(0, wanted.x), std::max(0, wanted.y)});
}

void CEditController::FollowItemInView(TDisplayItem* item, bool samePartOnly, bool centred) {
  if (!m_view) return;
  const TGfxRect client = m_view->GetClientRect();
  const TGfxPoint scroll = m_view->GetScrollPosition();
  // The client area moved by the scroll position gives the visible part of the document.
  const TGfxRect visible{client.left + scroll.x, client.top + scroll.y, client.right + scroll.x,
                         client.bottom + scroll.y};
  FollowItem(item, samePartOnly, visible, centred);
}
