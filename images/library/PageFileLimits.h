#pragma once
// What a page file (TIFF or BMP) may hold before it is refused, and the texts
// a user sees when it holds more. A few kilobytes of compressed data can
// declare pages of gigabytes: every size is checked against these before
// anything is allocated for it.
//
// A page: at most 32768 pixels a side and 200 MB of pixels as stored (an A3
// page scanned in colour at 600 dpi takes 199 MB). A file: at most 10000
// pages, and 256 MB of pixels when all its pages are read at once (one page
// read alone is bounded by the page limit only).

#include <cstdint>

constexpr uint32_t kMaxPageSide = 32768;
constexpr uint64_t kMaxPageBytes = uint64_t{200} << 20;
constexpr uint64_t kMaxFileBytes = uint64_t{256} << 20;
constexpr int kMaxFilePages = 10000;

// "The TIFF file cannot be read".
constexpr long kStringTiffUnreadable = 9166;
// "The TIFF file is damaged: %s" (libtiff's first error, at the byte it names).
constexpr long kStringTiffDamaged = 9241;
// "Page %s is larger than is read (at most 32768 pixels a side and 200 MB)".
constexpr long kStringPageTooLarge = 9242;
// "The file has more than 10000 pages, which is more than is read".
constexpr long kStringTooManyPages = 9243;
// "The pages of the file take more than 256 MB together; open them one at a time".
constexpr long kStringPagesTooLarge = 9244;
// "The file has no page %s".
constexpr long kStringNoSuchPage = 9245;
