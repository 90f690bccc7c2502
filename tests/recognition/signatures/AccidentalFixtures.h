#pragma once
// Accidentals drawn pixel by pixel beside a stave of spacing 20 at 300 dpi
// (stave height 80), shaped like the printed signs: a sharp's right stroke
// rises higher and its left one reaches lower, its bars climb to the right;
// a flat is a stem with a bowl at its foot; a double sharp is an x; a
// grace note is a small head with a short stem and a flag.

#include <algorithm>
#include <cmath>
#include <vector>

#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/pipeline/SystemPage.h"

namespace accidentals {

constexpr int kSpacing = 20;
constexpr int kStaveTop = 200;  // drawn top line; its centre row is 201
constexpr int kWeight = 3;

// The centre row of staff step s (0 the top line, one more a half space
// down).
inline int StepRow(int s) { return kStaveTop + 1 + s * kSpacing / 2; }

struct AccidentalPage {
  AccidentalPage() : drawn(1400, 600) {
    stave = drawn.drawer.Stave(kStaveTop, kSpacing, kWeight, 40, 1360);
  }
  void Pixel(int x, int y) { drawn.drawer.Rect(x, y, x + 1, y + 1); }
  void Box(int left, int top, int right, int bottom) { drawn.drawer.Rect(left, top, right, bottom); }

  // The sign's left column and centre row. rightTop, leftTop: how far above
  // the row each stroke begins.
  void Sharp(int left, int y, int leftTop = 23, int rightTop = 28) {
    Box(left + 5, y - leftTop, left + 8, y + 28);
    Box(left + 13, y - rightTop, left + 16, y + 23);
    for (int c = 0; c < 20; ++c) {
      const int rise = c * 6 / 20;
      for (int centre : {y - 7, y + 13}) Box(left + c, centre - 3 - rise, left + c + 1, centre + 4 - rise);
    }
  }
  void Natural(int left, int y) {
    Box(left, y - 27, left + 3, y + 10);
    Box(left + 11, y - 10, left + 14, y + 27);
    for (int c = 0; c < 14; ++c) {
      const int rise = c * 4 / 14;
      for (int centre : {y - 7, y + 9}) Box(left + c, centre - 3 - rise, left + c + 1, centre + 3 - rise);
    }
  }
  void Flat(int left, int y) {
    Box(left, y - 35, left + 3, y + 10);
    // The bowl: a ring between two ellipses, thick at its upper right.
    for (int yy = y - 10; yy <= y + 11; ++yy) {
      for (int xx = left + 3; xx < left + 19; ++xx) {
        const double ox = (xx + 0.5 - (left + 7)) / 11.0, oy = (yy + 0.5 - (y + 1)) / 9.0;
        const double ix = (xx + 0.5 - (left + 6)) / 6.5, iy = (yy + 0.5 - (y + 3)) / 5.5;
        if (ox * ox + oy * oy <= 1 && ix * ix + iy * iy > 1) Pixel(xx, yy);
      }
    }
  }
  void DoubleSharp(int left, int y) {
    for (int t = 0; t < 20; ++t) {
      Box(left + t - 1, y - 10 + t - 1, left + t + 2, y - 10 + t + 2);
      Box(left + t - 1, y + 9 - t - 1, left + t + 2, y + 9 - t + 2);
    }
  }
  // A grace note as engraved before a head: a small head whose centre lies
  // below row y by `below` rows, its thin stem at column x rising two
  // spacings above y, and a flag from the stem's top that swings right and
  // ends about the row y, a spacing right of the stem.
  void GraceNote(int x, int y, int below) {
    const int top = y - 40;
    Box(x, top, x + 2, y + below);
    for (int yy = top; yy <= y + 8; ++yy) {
      const double t = std::min(1.0, (yy - top) / 40.0);
      const int c = x + 1 + static_cast<int>(12 * t * (2 - t));
      Box(c, yy, c + 3, yy + 1);
    }
    for (int yy = y + below - 6; yy < y + below + 6; ++yy) {
      for (int xx = x - 16; xx < x + 1; ++xx) {
        const double ex = (xx + 0.5 - (x - 8)) / 8.5, ey = (yy - (y + below) + 0.5) / 6.0;
        if (ex * ex + ey * ey <= 1) Pixel(xx, yy);
      }
    }
  }
  // A filled head: its box, left..left + 26, rows y - 10 to y + 10.
  TRleRect Head(int left, int y) {
    for (int yy = y - 10; yy < y + 10; ++yy) {
      for (int xx = left; xx < left + 26; ++xx) {
        const double ex = (xx + 0.5 - (left + 13)) / 13.0, ey = (yy - y + 0.5) / 10.0;
        if (ex * ex + ey * ey <= 1) Pixel(xx, yy);
      }
    }
    TRleRect box;
    box.Set(left, y - 10, left + 26, y + 10);
    return box;
  }
  void Barline(int x) { Box(x, kStaveTop, x + 4, kStaveTop + 4 * kSpacing + kWeight); }

  // The run-length page with the stave's table.
  TPageState& Load() {
    TStaveTable table{};
    table.count = 1;
    table.staves[0] = fixtures::MakeStave(kStaveTop + 1, 5, kSpacing, 40, 1360);
    table.staves[0].lineWeight = kWeight;
    drawn.Load(table);
    buffer.assign(2000, 0);
    return drawn.pageRun.State();
  }
  const TStaveRecord& StaveRecord() { return drawn.pageRun.State().staveTable->staves[0]; }

  SystemPage drawn;
  TDrawnStave stave;
  std::vector<uint16_t> buffer;
};

}  // namespace accidentals
