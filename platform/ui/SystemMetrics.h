#pragma once
// The sizes of the desktop's window parts that the program's own layouts
// count with (check marks, edges, icons, dialog frames, captions), in one
// table filled from the toolkit at first use, and the desktop's colours.

#include "platform/gfx/GfxTypes.h"

// The entries, numbered as the layouts were written against.
enum ESystemMetric : int {
  SM_CXDLGFRAME = 7,
  SM_CYDLGFRAME = 8,
  SM_CXICON = 11,
  SM_CYICON = 12,
  SM_CYCAPTION = 4,
  SM_CXEDGE = 45,
  SM_CYEDGE = 46,
  SM_CXMENUCHECK = 71,
  SM_CYMENUCHECK = 72,
};

// The size in pixels; 0 for an entry the table does not hold.
int GetSystemMetrics(int index);

// The desktop's colours by their numbers.
enum ESystemColor : int {
  COLOR_WINDOW = 5,
  COLOR_WINDOWTEXT = 8,
  COLOR_HIGHLIGHT = 13,
  COLOR_HIGHLIGHTTEXT = 14,
  COLOR_BTNFACE = 15,
  COLOR_GRAYTEXT = 17,
};

// The colour of the number, as the toolkit's theme gives it.
COLORREF GetSysColor(int index);
