/*
 * Searches a manager's items in index order; a miss leaves the box untouched.
 */
#include "recognition/localise/LocSymbol.h"

int CSymbol::FindOverlapping(RECT& box) const {
  for (int i = 0; i < GetCount(); ++i) {
    const RECT& item = GetItem(i)->rect;
    if (WinRectsMeet(item, box)) {
      box = item;
      return i;
    }
  }
  return -1;
}
