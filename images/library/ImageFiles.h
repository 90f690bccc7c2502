#pragma once
// Loading and saving page files by format code. The code a loader reports is
// the one a saver takes back:
//   1 or 40            TIFF, no compression
//   4 or 262184        TIFF, CCITT Group 4
//   5 or 524328        TIFF, LZW
//   32773 or 65576     TIFF, PackBits
//   1024               BMP (first page only when saving)
//   1025, 1026         BMP refused on loading (compressed, damaged)
// On loading a TIFF reports its Compression tag as stored.

#include <functional>
#include <vector>

#include "images/library/ImageRec.h"
#include "platform/io/LoadResult.h"

struct TImageList;

// What a page's header says, read without its pixels: the record a read of
// the page makes has these sides, bits a pixel and resolution.
struct TImagePageInfo {
  int width = 0;
  int height = 0;
  int bitCount = 0;
  int xPixelsPerMetre = 0;
  int yPixelsPerMetre = 0;
};

constexpr int kFormatTiffNone = 40;
constexpr int kFormatTiffGroup4 = 262184;
constexpr int kFormatTiffLzw = 524328;
constexpr int kFormatTiffPackBits = 65576;

// The TIFF compression a format code asks for, or 0 when it names none.
int TiffCompressionOfFormat(int formatCode);

// Every page as stored, from a BMP or a TIFF file; null on any failure.
TImageList* LoadImageFile(const char* path, int* formatCode);
// As LoadImageFile, the pages into *list, answering how the load ended: a
// file that cannot be opened or read, one of neither kind, a refused bitmap
// with the offset where it is damaged, or a TIFF file the TIFF library does
// not read.
TLoadResult LoadImageFileChecked(const char* path, TImageList** list, int* formatCode);
// One page (from 0) of a BMP or TIFF file into out, as stored when ask is
// below 0, else made bilevel (ask lets the user pick the threshold of grey
// TIFF pages); no other page's pixels are read. pageCount receives the
// file's number of pages (0 when it is not known).
TLoadResult LoadImagePage(const char* path, int page, int ask, TImageRecPtr& out, int* pageCount, int* formatCode);
// The header of every page of a BMP or TIFF file, each checked as reading
// the page checks it (its sides and bytes within the limits of
// PageFileLimits.h), without reading any page's pixels: a file of many
// pages is looked at in the time of a few. The first page refused, and
// why, ends it.
TLoadResult ListImagePages(const char* path, std::vector<TImagePageInfo>& pages, int* formatCode);
// One page's header (from 0) in the same way; pageCount receives the
// file's number of pages (0 when it is not known).
TLoadResult CheckImagePage(const char* path, int page, TImagePageInfo& info, int* pageCount, int* formatCode);
// Every page made bilevel (ask lets the user pick the threshold of grey pages).
TImageList* LoadImageFileBilevel(const char* path, int* formatCode, int ask);
// TIFF only, every page bilevel.
TImageList* LoadTiffFileBilevel(const char* path, int ask);

// Saves a list by format code: 0, the first failure, or -4 for an unknown code.
// Every save writes a temporary file renamed over the target once complete.
[[nodiscard]] int SaveImageList(const char* path, const TImageList* list, int formatCode);
// A page to save, asked for in order: the record, which stays the caller's,
// or one it reads for the save into keep, which the save frees once the page
// is written. Null fails the save.
using TPageSupplier = std::function<const TImageRec*(int index, TImageRecPtr& keep)>;
// Saves count pages by format code as SaveImageList does, holding no more
// than one page it was handed at a time: 0, the first failure, -4 for an
// unknown code or a null path, -1 for a page the supplier did not give.
[[nodiscard]] int SaveImagePages(const char* path, int count, int formatCode, const TPageSupplier& supplier);
// Copies the records into a list and saves it. -4 for a null path or array.
[[nodiscard]] int SaveImages(const char* path, const TImageRec* const* records, int count, int formatCode);
// One page: code 40 uncompressed, any other code Group 4.
[[nodiscard]] int SaveImageTiff(const char* path, const TImageRec* record, int formatCode);
// Every page of the list in order. -1 (Group 4) or -5 (others) when the file
// cannot be created, else 0 or the first failed page's status.
[[nodiscard]] int SaveTiffPages(const char* path, const TImageList* list, int compression);
// One page; -5 when the file cannot be created.
[[nodiscard]] int WriteTiffFile(const char* path, const TImageRec* record, int compression);
