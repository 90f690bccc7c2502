#pragma once
// A page of one system of two staves at 300 dpi (lines 3 pixels, 20 apart,
// top lines at rows 399 and 599, from x 100 to 1100, barlines at 400, 700
// and the end), with notes in every measure. Asked for, a small ossia stave
// (lines 2 pixels, 14 apart) stands three spacings above the first stave over
// its middle measure, with notes of its own.

#include <cstdint>

#include "images/library/ImageRec.h"
#include "recognition/pipeline/TestPage.h"

struct TOssiaPageLayout {
  static constexpr int kFirstTop = 399;
  static constexpr int kSecondTop = 599;
  static constexpr int kOssiaTop = kFirstTop - 3 * 20 - 4 * 14;
  static constexpr int kOssiaLeft = 420;
  static constexpr int kOssiaRight = 690;
};

inline void DrawOssiaPage(TImageRec* page, bool withOssia) {
  CPageDrawer drawer(1200, 1600, 300, [page](int x, int y) {
    ImageGetRow(page, y)[x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
  });
  const TDrawnStave first = drawer.Stave(TOssiaPageLayout::kFirstTop, 20, 3, 100, 1100);
  const TDrawnStave second = drawer.Stave(TOssiaPageLayout::kSecondTop, 20, 3, 100, 1100);
  drawer.Clef(first, 130);
  drawer.Clef(second, 130);
  for (int x : {100, 400, 700}) drawer.Barline(first, second, x, 3);
  drawer.Barline(first, second, 1097, 3);
  for (int x : {220, 300, 480, 580, 780, 900, 1000}) {
    drawer.Note(first, x, 5);
    drawer.Note(second, x, 3, false);
  }
  if (!withOssia) return;
  const TDrawnStave ossia =
      drawer.Stave(TOssiaPageLayout::kOssiaTop, 14, 2, TOssiaPageLayout::kOssiaLeft, TOssiaPageLayout::kOssiaRight);
  drawer.Barline(ossia, ossia, TOssiaPageLayout::kOssiaLeft, 2);
  drawer.Barline(ossia, ossia, TOssiaPageLayout::kOssiaRight - 2, 2);
  for (int x : {470, 530, 590, 640}) drawer.Note(ossia, x, 4);
}
