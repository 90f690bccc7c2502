#pragma once
// What the scan commands do with scanned pages without a window: the check
// of a page's resolution against its staff spacing, the name a scan file is
// saved under, and writing the held pages into one TIFF file. Scanned pages
// keep their background as set bits, in the order they were scanned.

#include <filesystem>
#include <string>
#include <vector>

#include "images/library/ImageRec.h"

using TScannedPages = std::vector<TImageRecPtr>;

// The save dialog's file types (1-based, as the dialog counts them): the page
// writer's format code and the extension the file gets.
struct TScanSaveFormat {
  int formatCode;
  const char* extension;
};
inline constexpr int kScanSaveFormatCount = 2;
inline constexpr int kScanSaveDefaultFormat = 2;
// The table entry of a filter index; an index out of range is taken as the
// default (CCITT Group 4).
TScanSaveFormat ScanSaveFormat(int filterIndex);

// The path a scan is written to: the text from the last dot of the file name
// on is cut (a dot in a folder name is left alone) and extension appended.
std::filesystem::path ScanFilePath(const std::filesystem::path& chosen, const std::string& extension);

// The page's resolution in dots per inch; 0 where the page holds none.
void GetImageResolution(const TImageRec* page, int* xDpi, int* yDpi);
// The most frequent distance in pixels between the staff lines of a bilevel
// page (0 when no staff was found). wantSpacing is kept for the callers that
// pass 1.
void MeasureStaffSpacing(TImageHandle page, int wantSpacing, int* length, int yDpi);
// The resolution to advise for a page scanned at yDpi whose staff lines lie
// spacing pixels apart: 0 when the spacing is unknown or within 4 pixels of
// the best (23), else yDpi * 23 / spacing held to 150..600.
int AdvisedScanResolution(int yDpi, int spacing);
// Makes a page of more than one bit a pixel bilevel at its automatic
// threshold, then measures it: the advised resolution, or 0 when it passes.
int CheckScannedPageResolution(TImageHandle page);

// Writes every page, made bilevel, in order into one TIFF file at path. The
// file is written beside the target under a temporary name and renamed over
// it once complete, so a failure leaves any file at path as it was. On
// success the pages are freed and the list emptied; on failure they are
// kept as they were, with the reason in *error.
[[nodiscard]] bool WriteScanFile(const std::filesystem::path& path, TScannedPages& pages, int formatCode,
                                 std::string* error);

// Frees the pages from the last to the first.
void DiscardScannedPages(TScannedPages& pages);
