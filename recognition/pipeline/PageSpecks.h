#pragma once
// Specks of a scanned page: the lone dots of ink a scanner scatters on the
// paper and the pinholes it leaves in ink. Left there, a speck beside a stem
// or a head changes what the stroke and head tests measure, and pinholes make
// a filled head look hollow.

#include <cstdint>
#include <span>

#include "recognition/page/PageBitmap.h"

struct TPageSpecks {
  int32_t specks = 0;  // ink pieces taken away
  int32_t holes = 0;   // holes filled
};

// On a speckled page, one with at least one lone speck (a piece of ink of at
// most `largest` pixels) in every 10000 pixels: takes away every piece of ink
// of at most `largest` pixels that touches no other ink (diagonal neighbours
// touch), fills every hole of at most `largestHole` pixels (`largest` when
// not given) whose four-way neighbours are all ink, and then
// smooths the one-pixel spurs and notches on the flat edges of strokes and
// closes the one-pixel gaps in lines one pixel thick. Any other page is left
// as it is, and nothing counted. Nothing is done to a page
// DescribePageBitmap would refuse or whose bits are too short, nor when
// largest is below 1.
TPageSpecks RemovePageSpecks(const TPageBitmap& page, std::span<uint8_t> bits, int largest, int largestHole = -1);

// The largest speck of a page of that resolution: three quarters of the
// square of the page's unit length (12 pixels at 300 dpi, as a phone's
// photograph scatters them), at least one pixel. A printed augmentation or
// staccato dot is two units wide and more, four times that and above.
int LargestSpeckPixels(int unit);
// The largest pinhole filled: a quarter of the square of the unit. The
// inside of a hollow head, cut in two by a staff line, is hardly larger
// than a speck and must stay open.
int LargestHolePixels(int unit);
