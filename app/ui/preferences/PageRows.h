#pragma once
// A property page laid out from its declared grid: a control the toolkit
// draws taller than the grid gave it (a drop-down list is) would cover the
// row below, and a group whose lines run past its box would cover the next
// group. The rows below move down as far as needed, each group box grows
// around its controls, and the groups below it move down in turn.

#include <vector>

class wxWindow;

struct TPageGroup {
  wxWindow* box = nullptr;
  // The group's controls, placed at their declared places.
  std::vector<wxWindow*> controls;
};

// Returns the bottom of the page's lowest window afterwards.
int SpreadPageRows(const std::vector<TPageGroup>& groups);
