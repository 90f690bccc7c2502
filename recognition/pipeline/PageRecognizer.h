#pragma once
// The page recogniser: turns one prepared page into a recognised page. So far
// it holds the page bitmap and clips rectangles to it.

#include "recognition/pipeline/PageBitmap.h"

struct TRleRect;

class CPageRecognizer {
 public:
  const TPageBitmap& GetPageBitmap() const { return m_pageBitmap; }
  void SetPageBitmap(const TPageBitmap& page) { m_pageBitmap = page; }

  // False for an empty input; else out is the input clipped to the page and the
  // result tells whether it is non-empty.
  bool ClipRleRect(TRleRect& out, const TRleRect& in) const;
  // Grows the rectangle by dx and dy on each side, clipped to the page; true
  // when the clipping changed nothing.
  bool InflateRleRect(TRleRect& rect, int dx, int dy) const;

 private:
  TPageBitmap m_pageBitmap;
};
