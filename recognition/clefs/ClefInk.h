#pragma once
// Ink queries of the clef scorers over the run-length page: pixels, the
// ends of a row's ink between two columns, and profiles that read a part
// outside the page as white.

#include <cstdint>

#include "recognition/page/RleImage.h"
#include "recognition/page/RleRect.h"

class CClefInk {
 public:
  CClefInk(const CRleImage& image, int width, int height) : m_image(image), m_width(width), m_height(height) {}
  bool Black(int x, int y) const;
  // The first (last) black column of row y in [from, to), or -1.
  int FirstBlack(int y, int from, int to) const;
  int LastBlack(int y, int from, int to) const;
  // The black runs of row y in [from, to) as (start, end) pairs, at most
  // max of them: how many there are, counted past max.
  int RowRuns(int y, int from, int to, int* starts, int* ends, int max) const;
  // The black run of column x through row y, clipped to [top, bottom): its
  // length, 0 on white.
  int ColumnRunThrough(int x, int y, int top, int bottom) const;
  // Entry i: the black pixels of row rect.top + i (column rect.left + i) of
  // the rectangle; rows or columns off the page count 0.
  void RowProfile(const TRleRect& rect, uint16_t* out) const;
  void ColumnProfile(const TRleRect& rect, uint16_t* out) const;

 private:
  const CRleImage& m_image;
  int m_width;
  int m_height;
};
