#pragma once
// A grey page on paper made white: each pixel's level divided by the level
// of the paper around it, so that a page whose paper darkens towards an edge
// or a fold (a scan's shadow, a photograph, a PDF page on tinted paper)
// reads as if printed on white. Thresholded at half the grey scale it keeps
// its lines where the paper is dark and gains no smudges where it is light;
// a page on white paper is left as it was.

struct TImageRec;

// In place, 8-bit grey records only (kImageErrBadArgument for others).
[[nodiscard]] int ImageFlattenPaper(TImageRec* record);
