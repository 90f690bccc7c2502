#pragma once
// One page job of a recognition worker: what the page recogniser needs of the
// page, filled under the driver's lock. The record is zeroed before it is
// filled.

#include <cstddef>
#include <cstdint>

struct TBitmapInfoHeader;
struct TImageRec;
class CRecogItem;

// Reasons of a failed page.
constexpr int32_t kJobFailed = 0;
constexpr int32_t kJobNoStaves = 1;

struct TRecogJob {
  // Room for any path the system allows.
  static constexpr size_t kPathSize = 4096;
  // Every job carries this kind.
  static constexpr int32_t kKind = 4;

  char path[kPathSize];           // zero-terminated, cut to fit
  int32_t pageNumber;             // within the file, from 1
  TBitmapInfoHeader* pageHeader;  // the 1-bit page; palette and bits follow
  TImageRec* greyRecord;          // the 8-bit grey page
  int16_t paperSizeCode;          // 0 up to 11 inches, 1 up to 11.7, 2 up to 14, 3 longer
  int16_t orientation;            // 1 when the largest page is wider than high
  double paperWidth;              // inches
  double paperHeight;
  int32_t kind;
  int32_t option515;
  int32_t option517;     // tuplets
  int32_t firstAttempt;  // 0 on the rotated retry
  int32_t skewRequest;   // the skew a first attempt found, else 0
  // The skew request unrounded: columns per row that the lines fall (the page
  // is turned by -atan(1 / skew)); 0 when the request gives it whole.
  double skewExact;
  int32_t failure;  // why the page failed, when the recogniser can tell
  // Pixels of the recognised page a pixel of the page image: above 1 for a
  // page of low resolution enlarged before recognition; 0 or 1 otherwise.
  double imageScale;
  CRecogItem* item;      // null once released
  uint8_t newPart;       // entries without a page were skipped just before
};

// Zero-terminated copy, cut to the path field.
void SetJobPath(TRecogJob& job, const char* path);
