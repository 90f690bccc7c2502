#pragma once
// Single-page BMP files: uncompressed ones are read into a one-page list; the
// first page of a list is written.

#include "platform/io/LoadResult.h"

struct TImageList;
struct TImagePageInfo;
struct TImageRec;

// Format codes the BMP loader reports.
constexpr int kFormatBmp = 1024;
constexpr int kFormatBmpCompressed = 1025;  // refused, no image
constexpr int kFormatBmpDamaged = 1026;     // refused, no image: header or pixels do not fit the file

// The text of a file that is neither kind of page file.
constexpr long kStringNotImageFile = 9165;
// The text of a bitmap whose pixels are of a kind that is not read.
constexpr long kStringBmpPixelsUnread = 9163;

// Null when the file is not a BMP the library reads; formatCode receives 1024
// once the file has been read, 1025 or 1026 when it is refused.
TImageList* LoadBmp(const char* path, int* formatCode);
// As LoadBmp, the list into *list, answering how the load ended: a file that
// cannot be opened or read (with the system's reason), one that is not a
// bitmap (kWrongFormat), or a refused one with the offset of the field found
// wrong or where the file breaks off (compressed: kUnsupported).
TLoadResult LoadBmpChecked(const char* path, TImageList** list, int* formatCode);
// The header of a bitmap file checked as LoadBmpChecked checks it (the
// pixels must be there), without reading the pixels.
TLoadResult CheckBmpPage(const char* path, TImagePageInfo& info, int* formatCode);
// As LoadBmp, with a grey page thresholded at its automatic level; other
// non-bilevel pages are refused.
TImageList* LoadBmpBilevel(const char* path, int* formatCode);
// Writes the first page: 0, -2 when the file cannot be created or written
// (the old file stays), -4 for an empty list.
[[nodiscard]] int SaveBmp(const char* path, const TImageList* list);
// Writes the page as SaveBmp writes a list's first page.
[[nodiscard]] int SaveBmpPage(const char* path, const TImageRec* page);
