#pragma once
// Hands a grey page to the image arrays that the recognition engine works on.

namespace cimg_library {
template <typename T>
struct CImg;
}

struct TImageRec;

// A new one-channel 8-bit array of the page's size (top row first), owned by
// the caller. -4 for a record that is not 8-bit grey, -1 when memory runs out.
[[nodiscard]] int ImageToCImg(cimg_library::CImg<unsigned char>** out, const TImageRec* record);
