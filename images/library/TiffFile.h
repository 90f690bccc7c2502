#pragma once
// TIFF page files over libtiff: one page into a record, one record into a page,
// and the walk over the pages of a multi-page file. libtiff's errors and
// warnings are routed to the library's message hook (levels 1 and 2).

#include <cstdint>
#include <string>
#include <vector>

#include "images/library/ImageRec.h"
#include "platform/hooks/ProgramHook.h"
#include "platform/io/LoadResult.h"

struct TImageList;
struct TImagePageInfo;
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
// Reading from an open file (a temporary one without a name); the descriptor
// stays the caller's.
TTiffFile* TiffOpenReadDescriptor(int fd, const char* name);
// Writing goes into an open file (a temporary file made exclusively, never
// a path that could be a planted link); the descriptor stays the caller's.
TTiffFile* TiffOpenWriteDescriptor(int fd, const char* name, std::string software);
void TiffCloseFile(TTiffFile* file);
// The current page's Compression tag (1 when absent).
uint16_t TiffGetCompression(TTiffFile* file);

// While one lives, libtiff's errors and warnings on this thread are kept here
// (the first of each) instead of going to the message hook.
class TTiffMessages {
 public:
  TTiffMessages();
  ~TTiffMessages();
  TTiffMessages(const TTiffMessages&) = delete;
  TTiffMessages& operator=(const TTiffMessages&) = delete;
  // The byte the first message names: its offset, the start of the strip it
  // names, or else the directory being read; -1 without a file.
  int64_t OffsetIn(TTiffFile* file) const;

  std::string error;
  std::string warning;

 private:
  TTiffMessages* m_outer;
};

// How the current page fits what is read (PageFileLimits.h).
enum class ETiffPageFit { kFits, kTooLarge, kDamaged, kUnreadLayout };
// Looks at the current page's tags without reading its pixels; bytes is the
// size of its pixels as stored.
ETiffPageFit TiffCheckPage(TTiffFile* file, uint32_t* width, uint32_t* height, uint64_t* bytes = nullptr);
// The pages of the file, walked without reading them: kMaxFilePages + 1 for
// any number beyond the limit.
int TiffCountPages(TTiffFile* file);
// Makes the page (from 0) the current one; false when it cannot be reached.
bool TiffSelectPage(TTiffFile* file, int index);

// Reads the current page into an empty record. -4 for a page whose layout the
// record cannot hold, -1 when its pixels cannot be read.
[[nodiscard]] int ReadTiffPage(TImageRec* record, TTiffFile* file);
// The pixels of the current page into a created record.
[[nodiscard]] int LoadTiff(TTiffFile* file, TImageRec* record, int orientation, int samplesPerPixel, int planarConfig);
// 1 when the next page was reached, 0 at the end, -4 for a file open for writing.
int NextTIFFImage(TTiffFile* file);
// Makes one page bilevel in place: grey and colour pages are thresholded at
// their automatic level (or the level the user picks when ask is set); false
// for types that cannot be.
bool MakePageBilevel(TImageRec* record, int ask);
// One page (from 0) into out, as stored when ask is below 0, else made
// bilevel; only its directory and pixels are read. pageCount receives the
// file's number of pages.
TLoadResult ReadTiffPageAt(TTiffFile* file, int index, int ask, TImageRecPtr& out, int* pageCount);
// The current page (index from 0, for the reason of a refusal) as
// ReadTiffPageAt reads it.
TLoadResult ReadTiffCurrentPage(TTiffFile* file, int index, int ask, TImageRecPtr& out);
// Every page from the current one on, as ReadTiffPageAt makes each, within
// the limit on a whole file's pixels.
TLoadResult ReadTiffPageList(TTiffFile* file, int ask, TImageList** list);
// The current page's header (index from 0, for the reason of a refusal),
// checked as reading the page would check it, without its pixels.
TLoadResult ReadTiffPageInfo(TTiffFile* file, int index, TImagePageInfo& info);
// Every page's header from the current one on, in the same way.
TLoadResult ReadTiffPageInfos(TTiffFile* file, std::vector<TImagePageInfo>& pages);

// Writes the record as the current page's tags and rows: bilevel pages with
// Photometric 0 (set bit = black), grey pages with Photometric 1. -4 for other
// types, -1 when a row cannot be written.
[[nodiscard]] int CompressTIFF(const TImageRec* record, TTiffFile* file, int compression);
// CompressTIFF, then the page's directory; the first failure is returned.
[[nodiscard]] int TiffWritePage(const TImageRec* record, TTiffFile* file, int compression);
// Local time as "YYYY:MM:DD HH:MM:SS".
std::string TiffDateTime();
