#include "recognition/pipeline/PageRecognizer.h"

#include <algorithm>

#include "recognition/pipeline/RleRect.h"

bool CPageRecognizer::ClipRleRect(TRleRect& out, const TRleRect& in) const {
  if (in.IsEmpty()) return false;
  out.Set(std::max<int>(in.left, 0), std::max<int>(in.top, 0),
          std::min<int>(in.right, m_pageBitmap.width), std::min<int>(in.bottom, m_pageBitmap.height));
  return !out.IsEmpty();
}

bool CPageRecognizer::InflateRleRect(TRleRect& rect, int dx, int dy) const {
  const int left = rect.left - dx;
  const int top = rect.top - dy;
  const int right = rect.right + dx;
  const int bottom = rect.bottom + dy;
  const int clippedLeft = std::max(left, 0);
  const int clippedTop = std::max(top, 0);
  const int clippedRight = std::min<int>(right, m_pageBitmap.width);
  const int clippedBottom = std::min<int>(bottom, m_pageBitmap.height);
  rect.Set(clippedLeft, clippedTop, clippedRight, clippedBottom);
  return clippedLeft == left && clippedTop == top && clippedRight == right &&
         clippedBottom == bottom;
}
