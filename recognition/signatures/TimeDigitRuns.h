#pragma once
// Run look-ups of the time-signature figure reader: the run of a row or a
// column that holds a pixel, its end exclusive. Off the page a run is white
// and empty.

#include "recognition/page/RleImage.h"

struct TPixelRun {
  bool black = false;
  int start = 0;
  int end = 0;
};

inline TPixelRun RowRunAt(const CRleImage& image, int x, int y) {
  TPixelRun run;
  run.start = x;
  run.black = image.GetRowRun(run.start, run.end, y) == kBlackRun;
  return run;
}

inline TPixelRun ColumnRunAt(const CRleImage& image, int x, int y) {
  TPixelRun run;
  run.start = y;
  run.black = image.GetColumnRun(x, run.start, run.end) == kBlackRun;
  return run;
}

inline bool IsInkAt(const CRleImage& image, int x, int y) { return RowRunAt(image, x, y).black; }
