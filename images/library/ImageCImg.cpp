/*
 * Copies an 8-bit page row by row into a new CImg array and turns exceptions into status codes.
 */
#include "images/library/ImageCImg.h"

// Must precede the include: 0 builds CImg without display support.
#define cimg_display 0
#include <CImg.h>

#include <cstring>
#include <new>

#include "images/library/ImageRec.h"

int ImageToCImg(cimg_library::CImg<unsigned char>** out, const TImageRec* record) {
  if (!out || ImageBitCountOf(record) != 8) return kImageErrBadArgument;
  const int w = ImageGetWidth(record);
  const int h = ImageGetHeight(record);
  try {
    auto* image = new cimg_library::CImg<unsigned char>(static_cast<unsigned>(w), static_cast<unsigned>(h), 1, 1);
    // Copies only the w pixels of each row, leaving out the record's row padding.
    for (int y = 0; y < h; ++y) std::memcpy(image->data(0, static_cast<unsigned>(y)), ImageGetRow(record, y), static_cast<size_t>(w));
    *out = image;
  } catch (const std::bad_alloc&) {
    return kImageErrGeneral;
  } catch (const cimg_library::CImgException&) {
    return kImageErrGeneral;
  }
  return kImageOk;
}
