#pragma once
// A 300-dpi letter page of songs as they are printed: systems of a voice over
// a braced piano pair, and piano systems alone, with barlines, notes on stems
// and lyrics, drawn turned by the drawer's angle. Noise adds what scans carry:
// speckle and white nicks in the staff lines.

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "recognition/pipeline/TestPage.h"

struct TSongSystem {
  int staves = 0;
  bool voice = false;
};

// The systems drawn, top to bottom.
inline std::vector<TSongSystem> SongPageSystems() { return {{3, true}, {2, false}, {2, false}, {3, true}}; }

inline void DrawSongPage(CPageDrawer& drawer, bool noisy) {
  constexpr int kSpacing = 22;
  constexpr int kWeight = 3;
  constexpr int kLeft = 230;
  constexpr int kRight = 2330;
  int top = 260;
  std::mt19937 random(11);
  for (const TSongSystem& system : SongPageSystems()) {
    std::vector<TDrawnStave> staves;
    for (int s = 0; s < system.staves; ++s) {
      staves.push_back(drawer.Stave(top, kSpacing, kWeight, kLeft, kRight));
      top += 250;
    }
    const TDrawnStave& first = staves.front();
    const TDrawnStave& last = staves.back();
    const TDrawnStave& pianoTop = staves[system.voice ? 1 : 0];
    drawer.Brace(pianoTop, last, kLeft - 12);
    for (int bar = 0; bar < 5; ++bar) {
      const int x = bar == 4 ? kRight - drawer.Unit() : kLeft + bar * 525;
      if (system.voice && bar > 0) {
        drawer.Barline(first, first, x);
        drawer.Barline(pianoTop, last, x);
      } else {
        drawer.Barline(first, last, x);
      }
    }
    for (size_t s = 0; s < staves.size(); ++s) {
      for (int x = kLeft + 90; x < kRight - 60; x += 75) {
        if ((x - kLeft) % 525 < 40) continue;
        drawer.Note(staves[s], x, static_cast<int>((x / 75 + s) % 9), (x / 75) % 2 == 0);
      }
    }
    if (system.voice) drawer.Text(kLeft + 80, first.Bottom() + 70, 40, 28);
    top += 170;
  }
  if (!noisy) return;
  drawer.Speckle(4000, 3);
  for (const TDrawnStave& stave : drawer.Staves()) {
    for (int line = 0; line < stave.lines; ++line) {
      for (int x = stave.x0 + 40 + static_cast<int>(random() % 150); x < stave.x1 - 40;
           x += 150 + static_cast<int>(random() % 150)) {
        drawer.Gap(stave, line, x, x + 1 + static_cast<int>(random() % 3));
      }
    }
  }
}

// The faded left edge of a photographed page, in the image's own columns:
// black at the edge, thinning out over 40 pixels, reaching further in
// towards the bottom (to 230 columns, where the staves start).
inline void DrawFadedMargin(int height, const std::function<void(int x, int y)>& set) {
  std::mt19937 random(5);
  for (int y = 0; y < height; ++y) {
    const double edge = 60 + 170.0 * y / height;
    for (int x = 0; x < edge; ++x) {
      if (random() % 1000 < std::min(1.0, (edge - x) / 40) * 1000) set(x, y);
    }
  }
}
