#pragma once
// Stave tables as stave detection leaves them, for the steps after it.

#include <initializer_list>

#include "recognition/page/StaveTable.h"

namespace fixtures {

// A stave of the lines at the spacing, its top line at y, from x0 to x1, with
// a sample at each end.
inline TStaveRecord MakeStave(int y, int lines = 5, int spacing = 20, int x0 = 100, int x1 = 1000) {
  TStaveRecord stave{};
  stave.lineSpacing = spacing;
  stave.xStart = x0;
  stave.xEnd = x1;
  stave.sampleCount = 2;
  for (int s = 0; s < 2; ++s) {
    TStaffLines& sample = stave.samples[s];
    sample.x = s == 0 ? x0 : x1;
    sample.count = lines;
    for (int l = 0; l < lines; ++l) sample.y[l] = y + l * spacing;
  }
  return stave;
}

// Systems of the given numbers of five-line staves, 200 pixels apart.
inline void FillSystems(TStaveTable& table, std::initializer_list<int> systems, int firstY = 200) {
  table.count = 0;
  int y = firstY;
  for (int size : systems) {
    for (int i = 0; i < size; ++i) {
      TStaveRecord stave = MakeStave(y);
      if (i + 1 < size) stave.groupFlags |= kGroupContinued;
      if (i > 0) stave.groupFlags |= kGroupContinues;
      table.staves[table.count++] = stave;
      y += 200;
    }
  }
}

}  // namespace fixtures
