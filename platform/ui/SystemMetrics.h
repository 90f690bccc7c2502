#pragma once
// The sizes of the desktop's window parts that the program's own layouts
// count with (check marks, edges, icons, dialog frames, captions), in one
// table filled from the toolkit at first use.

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
