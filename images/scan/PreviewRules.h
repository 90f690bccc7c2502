#pragma once
// The preview window's rules without a window: the reduction of a page into
// the window, the grey densities of a reduced 1-bit page, and the printed area
// of a scanned page.

#include <cstdint>
#include <vector>

struct TImageRec;

struct TPreviewReduction {
  int factor = 1;
  int width = 0;
  int height = 0;
};

// The smallest whole factor (at least 1) by which a w x h page fits a cw x ch
// window, and the preview size. A window without area takes factor 1 and an
// empty preview.
TPreviewReduction ComputeReduction(int width, int height, int clientWidth, int clientHeight);

// Grey levels of the reduced preview, rows top first: each f x f block of a
// 1-bit page counts its clear bits; the densest block is black, an empty one
// white, sparse ones darkened more than in proportion. bits is the bottom row
// first, rows of (width rounded up to 32) bits.
std::vector<uint8_t> MakeDensityGreys(const uint8_t* bits, int width, int height, const TPreviewReduction& reduction);

struct TPreviewRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool IsEmpty() const { return right <= left || bottom <= top; }
};

// Narrows rect (image pixels, inclusive) to where printed columns of 8 pixels
// and runs of more than five printed rows lie. topRow is the top row and
// rowStep the step to the row below. 0 when nothing changed or the result is
// empty; 1 with rect narrowed.
int FindContentBounds(TPreviewRect& rect, const uint8_t* topRow, int rowStep);
// The printed area of a 1-bit page (set bits as the page holds them), grown
// by a 1/32 margin within the page, in preview pixels at the factor. 1 when
// not empty.
int DetectContentRect(const TImageRec* page, int factor, TPreviewRect* out);
