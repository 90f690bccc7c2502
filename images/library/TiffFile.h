#pragma once
// TIFF page files over libtiff: one page into a record, one record into a page,
// and the walk over the pages of a multi-page file. libtiff's errors and
// warnings are routed to the library's message hook (levels 1 and 2).

#include <cstdint>
#include <string>

#include "platform/hooks/ProgramHook.h"

struct TImageRec;
struct TImageList;
struct tiff;

struct TTiffFile {
  tiff* handle;
  int mode;  // 0 read, 1 write
  // Written as the Software tag of every page, at most 256 characters of it.
  std::string software;
};

// The Software tag of saved pages ("KADRO" unless the program installs
// another); a save takes it once and hands it to the file it writes.
CProgramHook<std::string>& TiffSoftwareName();
void SetSoftwareName(const char* name);

// Installs the library's libtiff handlers; every entry point below does it.
void TiffInstallHandlers();

// Null when the file cannot be opened.
TTiffFile* TiffOpenRead(const char* path);
// Writing goes into an open file (a temporary file made exclusively, never
// a path that could be a planted link); the descriptor stays the caller's.
TTiffFile* TiffOpenWriteDescriptor(int fd, const char* name, std::string software);
void TiffCloseFile(TTiffFile* file);
// The current page's Compression tag (1 when absent).
uint16_t TiffGetCompression(TTiffFile* file);

// Reads the current page into an empty record. -4 for a page whose layout the
// record cannot hold, -1 when its pixels cannot be read.
[[nodiscard]] int ReadTiffPage(TImageRec* record, TTiffFile* file);
// The pixels of the current page into a created record.
[[nodiscard]] int LoadTiff(TTiffFile* file, TImageRec* record, int orientation, int samplesPerPixel, int planarConfig);
// 1 when the next page was reached, 0 at the end, -4 for a file open for writing.
int NextTIFFImage(TTiffFile* file);
// Every page as stored; null when any page cannot be read.
TImageList* ReadTiffPages(TTiffFile* file);
// Every page made bilevel; grey and colour pages are thresholded at their
// automatic level (or the level the user picks when ask is set).
TImageList* ReadTiffPagesBilevel(TTiffFile* file, int ask);

// Writes the record as the current page's tags and rows: bilevel pages with
// Photometric 0 (set bit = black), grey pages with Photometric 1. -4 for other
// types, -1 when a row cannot be written.
[[nodiscard]] int CompressTIFF(const TImageRec* record, TTiffFile* file, int compression);
// CompressTIFF, then the page's directory; the first failure is returned.
[[nodiscard]] int TiffWritePage(const TImageRec* record, TTiffFile* file, int compression);
// Local time as "YYYY:MM:DD HH:MM:SS".
std::string TiffDateTime();
