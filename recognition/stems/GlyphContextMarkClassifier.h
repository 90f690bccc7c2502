#pragma once
// The mark the page's region analysis sees at one end of a chord: for now
// the zigzag ornaments beyond a stem's free end (kind 2 for one with a
// stroke through its middle, 0 for a plain one).

#include "recognition/page/WinRect.h"

class CRleImage;
class CStaveParams;
struct TPageBitmap;

struct TGlyphContextMark {
  bool found = false;
  int kind = 0;
  // 1 when the mark lies above the chord.
  int above = 0;
  RECT rect{};
};

class GlyphContextMarkClassifier {
 public:
  GlyphContextMarkClassifier(const CRleImage& image, const TPageBitmap& pageSize);

  // One mark looked for beyond the stem (side -1 above, +1 below, 0 either
  // way) and, failing that, beyond the chord's edge on that side.
  TGlyphContextMark Classify(const CStaveParams& params, const RECT& stem, const RECT& chord, int side) const;

 private:
  const CRleImage& m_image;
  const TPageBitmap& m_pageSize;
};
