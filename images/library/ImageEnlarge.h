#pragma once
// A grey page made larger: each new pixel the level between the four source
// pixels around its centre, weighted by nearness (bilinear), so that a page
// scanned at a low resolution keeps smooth edges when thresholded again.

struct TImageRec;

// A new 8-bit grey record of the size, its resolution raised in step with
// its width; null for a source that is not 8-bit grey, a size smaller than
// the source's or memory that cannot be had.
TImageRec* ImageEnlargeGrey(const TImageRec* source, int width, int height);
