/*
 * Loads, inspects and saves page files, choosing between the BMP and TIFF code by content on
 * reading and by format code on saving. Loading tries BMP first and turns to TIFF when that finds
 * the wrong format and the first bytes are a TIFF header; ReadTiff then opens the file, runs the
 * reader it is given, and puts the TIFF library's own message in place of a general failure.
 * Saving writes through a CAtomicFile, and the TIFF savers here commit it only after the pages are
 * written and the TIFF file is closed.
 */
#include "images/library/ImageFiles.h"

#include <tiffio.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "images/library/BmpFile.h"
#include "images/library/ImageConvert.h"
#include "images/library/ImageList.h"
#include "images/library/ImageRec.h"
#include "images/library/PageFileLimits.h"
#include "images/library/TiffFile.h"
#include "platform/paths/AtomicFile.h"
#include "platform/paths/ReadFile.h"

namespace {

// These codes mean the file was recognised as a BMP but turned down, so LoadImageFileBilevel does
// not go on to try it as a TIFF.
bool IsRefusedBmp(int formatCode) { return formatCode == kFormatBmpCompressed || formatCode == kFormatBmpDamaged; }

// True for a regular file that starts as a TIFF file does (either byte
// order, classic or big): nothing else is given to the TIFF library.
bool StartsAsTiff(const char* path) {
  std::vector<uint8_t> start;
  if (!path || !ReadFileStart(path, 4, start) || start.size() < 4) return false;
  // The number after the two letters is 42 for classic and 43 for big TIFF, stored in the file's
  // own byte order, so its low byte comes third in a little-endian file and fourth in a big-endian
  // one.
  const bool little = start[0] == 'I' && start[1] == 'I' && (start[2] == 42 || start[2] == 43) && start[3] == 0;
  const bool big = start[0] == 'M' && start[1] == 'M' && start[2] == 0 && (start[3] == 42 || start[3] == 43);
  return little || big;
}

// Where the header says the first directory is, or -1.
int64_t FirstDirectoryOffset(const char* path) {
  std::vector<uint8_t> start;
  // A classic header holds a 4-byte offset at byte 4, a big one an 8-byte offset at byte 8, so 16
  // bytes cover both. The byte order is taken from the first letter alone, which relies on
  // StartsAsTiff having passed the file.
  if (!ReadFileStart(path, 16, start) || start.size() < 8) return -1;
  const bool little = start[0] == 'I';
  const bool big = little ? start[2] == 43 : start[3] == 43;
  const size_t at = big ? 8 : 4;
  const size_t width = big ? 8 : 4;
  if (start.size() < at + width) return -1;
  uint64_t value = 0;
  for (size_t i = 0; i < width; ++i) {
    // Bytes are taken from the most significant down: a classic little-endian field 08 00 00 00 is
    // read from byte 7 back to byte 4 and gives 8.
    const uint8_t byte = start[little ? at + width - 1 - i : at + i];
    value = value << 8 | byte;
  }
  // An offset too large for int64_t counts as unknown, since -1 is the one negative answer used
  // here.
  return value <= static_cast<uint64_t>(INT64_MAX) ? static_cast<int64_t>(value) : -1;
}

// A failure the TIFF library explained: its first message at the byte it names.
TLoadResult Explained(const TTiffMessages& messages, TTiffFile* file, const char* path) {
  // When the messages give no place in the file, the first directory's offset stands in, which may
  // itself be -1. The file may be null, as it is when opening failed.
  int64_t offset = messages.OffsetIn(file);
  if (offset < 0) offset = FirstDirectoryOffset(path);
  return TLoadResult::AtByte(ELoadStatus::kCorrupted, kStringTiffDamaged, offset,
                             messages.error.empty() ? messages.warning : messages.error);
}

// Opens a file that starts as a TIFF file and reads it with read, the TIFF
// library's messages collected: a failure it explained says so, where it
// says. kWrongFormat for a file of another kind.
template <typename Reader>
TLoadResult ReadTiff(const char* path, int* formatCode, Reader read) {
  if (!StartsAsTiff(path)) return TLoadResult::Failed(ELoadStatus::kWrongFormat, kStringNotImageFile);
  // Declared before the open so that messages from opening the file are collected too.
  const TTiffMessages messages;
  TTiffFile* file = TiffOpenRead(path);
  if (!file) {
    if (!messages.error.empty()) return Explained(messages, nullptr, path);
    return TLoadResult::AtByte(ELoadStatus::kCorrupted, kStringTiffUnreadable, FirstDirectoryOffset(path));
  }
  // Set before the pages are read, so the caller learns the compression even when reading them
  // fails.
  if (formatCode) *formatCode = TiffGetCompression(file);
  TLoadResult result = read(file);
  const bool explained = !messages.error.empty() || !messages.warning.empty();
  // Only the general failure is replaced; a precise one, such as a page number out of range, keeps
  // its own text. This has to come before the close because Explained still uses the file.
  if (!result && result.stringId == kStringTiffUnreadable && explained) result = Explained(messages, file, path);
  TiffCloseFile(file);
  return result;
}

// The pages of a TIFF file, as stored (ask below 0) or bilevel; null when
// any cannot be read.
TImageList* LoadTiffList(const char* path, int* formatCode, int ask) {
  TImageList* list = nullptr;
  (void)ReadTiff(path, formatCode, [&](TTiffFile* file) { return ReadTiffPageList(file, ask, &list); });
  return list;
}

// A BMP page made bilevel: bilevel and grey pages only.
bool BmpToBilevel(TImageRec* page) {
  const int type = ImageGetType(page);
  // The grey page is converted in place, so LoadImagePage passes its own copy. Palette and colour
  // pages answer false.
  return type == kPixelBilevel || (type == kPixelGrey && ImageGreyToBilevelAuto(page) == kImageOk);
}

}  // namespace

int TiffCompressionOfFormat(int formatCode) {
  // The small numbers and 32773 are the values of the TIFF Compression tag, which is what ReadTiff
  // reports, so a loaded code can be handed back for saving. 0 is free to mean no match because
  // COMPRESSION_NONE is 1.
  switch (formatCode) {
    case 1:
    case kFormatTiffNone: return COMPRESSION_NONE;
    case 4:
    case kFormatTiffGroup4: return COMPRESSION_CCITTFAX4;
    case 5:
    case kFormatTiffLzw: return COMPRESSION_LZW;
    case 32773:
    case kFormatTiffPackBits: return COMPRESSION_PACKBITS;
    default: return 0;
  }
}

// *list has to be null on entry, as LoadImageFile makes it, because it is tested after the BMP
// attempt whatever the outcome of that was. Only kWrongFormat leads on to TIFF; any other BMP
// failure is final, so a damaged bitmap keeps its own explanation.
TLoadResult LoadImageFileChecked(const char* path, TImageList** list, int* formatCode) {
  int code = 0;
  TLoadResult result = LoadBmpChecked(path, list, &code);
  if (!*list && result.status == ELoadStatus::kWrongFormat && StartsAsTiff(path)) {
    result = ReadTiff(path, &code, [list](TTiffFile* file) { return ReadTiffPageList(file, -1, list); });
  }
  if (formatCode) *formatCode = code;
  return result;
}

TLoadResult LoadImagePage(const char* path, int page, int ask, TImageRecPtr& out, int* pageCount, int* formatCode) {
  out.reset();
  if (pageCount) *pageCount = 0;
  int code = 0;
  TImageList* bmp = nullptr;
  TLoadResult result = LoadBmpChecked(path, &bmp, &code);
  // Owns the loaded BMP list on every path out; the caller receives a separate deep copy of its
  // page.
  const TImageListPtr bmpPages(bmp);
  if (bmpPages) {
    if (pageCount) *pageCount = 1;
    TImageRecPtr copy(ImageNew());
    if (page != 0) {
      // Pages count from 0 in the code and from 1 in messages, so asking for page 3 of a BMP
      // reports 4.
      result = TLoadResult::Failed(ELoadStatus::kCorrupted, kStringNoSuchPage, std::to_string(page + 1));
    } else if (!copy || ImageCopy(copy.get(), ImageListGet(bmpPages.get(), 0)) != kImageOk) {
      result = TLoadResult::Failed(ELoadStatus::kCannotRead, kStringCannotReadFile);
    } else if (ask >= 0 && !BmpToBilevel(copy.get())) {
      result = TLoadResult::Failed(ELoadStatus::kUnsupported, kStringBmpPixelsUnread);
    } else {
      out = std::move(copy);
    }
  } else if (result.status == ELoadStatus::kWrongFormat && StartsAsTiff(path)) {
    result = ReadTiff(path, &code, [&](TTiffFile* file) { return ReadTiffPageAt(file, page, ask, out, pageCount); });
  }
  if (formatCode) *formatCode = code;
  return result;
}

TLoadResult ListImagePages(const char* path, std::vector<TImagePageInfo>& pages, int* formatCode) {
  pages.clear();
  int code = 0;
  TImagePageInfo bmp;
  TLoadResult result = CheckBmpPage(path, bmp, &code);
  if (result.Ok()) {
    pages.push_back(bmp);
  } else if (result.status == ELoadStatus::kWrongFormat && StartsAsTiff(path)) {
    result = ReadTiff(path, &code, [&](TTiffFile* file) {
      // A second collector for the walk through the directories alone, so that what was said on
      // opening does not count as a broken chain.
      const TTiffMessages walk;
      TLoadResult listed = ReadTiffPageInfos(file, pages);
      // A directory chain broken off ends the walk as its end would: the
      // library said so.
      const bool said = !walk.error.empty() || (!listed && !walk.warning.empty());
      if (said && (listed || listed.stringId == kStringTiffUnreadable)) listed = Explained(walk, file, path);
      return listed;
    });
    // Pages listed before the failure are dropped: for a TIFF the caller gets the whole list or an
    // empty one.
    if (!result) pages.clear();
  }
  if (formatCode) *formatCode = code;
  return result;
}

TLoadResult CheckImagePage(const char* path, int page, TImagePageInfo& info, int* pageCount, int* formatCode) {
  if (pageCount) *pageCount = 0;
  int code = 0;
  TLoadResult result = CheckBmpPage(path, info, &code);
  if (result.Ok()) {
    if (pageCount) *pageCount = 1;
    if (page != 0) result = TLoadResult::Failed(ELoadStatus::kCorrupted, kStringNoSuchPage, std::to_string(page + 1));
  } else if (result.status == ELoadStatus::kWrongFormat && StartsAsTiff(path)) {
    result = ReadTiff(path, &code, [&](TTiffFile* file) {
      const int count = TiffCountPages(file);
      // Reported before the limit and the page number are checked, so the caller has the count
      // even when the page is refused.
      if (pageCount) *pageCount = count;
      if (count > kMaxFilePages) return TLoadResult::Failed(ELoadStatus::kUnsupported, kStringTooManyPages);
      if (page < 0 || page >= count) {
        return TLoadResult::Failed(ELoadStatus::kCorrupted, kStringNoSuchPage, std::to_string(page + 1));
      }
      // Answering with the general failure lets ReadTiff substitute the library's message if there
      // was one.
      if (!TiffSelectPage(file, page)) return TLoadResult::Failed(ELoadStatus::kCorrupted, kStringTiffUnreadable);
      return ReadTiffPageInfo(file, page, info);
    });
  }
  if (formatCode) *formatCode = code;
  return result;
}

TImageList* LoadImageFile(const char* path, int* formatCode) {
  TImageList* list = nullptr;
  // The format code and the list say what the callers of this form need.
  (void)LoadImageFileChecked(path, &list, formatCode);
  return list;
}

TImageList* LoadImageFileBilevel(const char* path, int* formatCode, int ask) {
  int code = 0;
  TImageList* list = LoadBmpBilevel(path, &code);
  // A refused BMP keeps its code for the caller. Otherwise code is overwritten only once the file
  // has been opened as a TIFF.
  if (!list && !IsRefusedBmp(code)) list = LoadTiffList(path, &code, ask);
  if (formatCode) *formatCode = code;
  return list;
}

TImageList* LoadTiffFileBilevel(const char* path, int ask) { return LoadTiffList(path, nullptr, ask); }

int SaveImageList(const char* path, const TImageList* list, int formatCode) {
  // Tested first because TiffCompressionOfFormat has no entry for BMP and would answer 0, the same
  // as for an unknown code.
  if (formatCode == kFormatBmp) return SaveBmp(path, list);
  const int compression = TiffCompressionOfFormat(formatCode);
  if (compression == 0) return kImageErrBadArgument;
  return SaveTiffPages(path, list, compression);
}

int SaveImagePages(const char* path, int count, int formatCode, const TPageSupplier& supplier) {
  if (!path || count < 1 || !supplier) return kImageErrBadArgument;
  if (formatCode == kFormatBmp) {
    // A BMP takes one page, so the supplier is asked for index 0 only, whatever count says.
    TImageRecPtr keep;
    const TImageRec* page = supplier(0, keep);
    return page ? SaveBmpPage(path, page) : kImageErrGeneral;
  }
  const int compression = TiffCompressionOfFormat(formatCode);
  if (compression == 0) return kImageErrBadArgument;
  CAtomicFile target(path);
  TTiffFile* file = TiffOpenWriteDescriptor(target.Descriptor(), target.TempPath().c_str(), TiffSoftwareName().Get());
  if (!file) return compression == COMPRESSION_CCITTFAX4 ? kImageErrGeneral : kImageErrTiffCreate;
  int status = kImageOk;
  for (int i = 0; i < count && status == kImageOk; ++i) {
    // Declared inside the loop so that a page the supplier read into it is freed before the next
    // one is asked for; this is what holds memory to one page.
    TImageRecPtr keep;
    const TImageRec* page = supplier(i, keep);
    status = page ? TiffWritePage(page, file, compression) : kImageErrGeneral;
  }
  // Closing comes before Commit, since the library may still have data to write to the temporary
  // file. After a failed page Commit is skipped and the target is not replaced.
  TiffCloseFile(file);
  if (status == kImageOk && !target.Commit()) status = kImageErrGeneral;
  return status;
}

int SaveImages(const char* path, const TImageRec* const* records, int count, int formatCode) {
  if (!path || !records) return kImageErrBadArgument;
  const TImageListPtr list(ImageListNew());
  if (!list) return kImageErrGeneral;
  int status = kImageOk;
  // Each record is copied in full, so the caller keeps its own and all the copies are in memory at
  // once, unlike in SaveImagePages. A null record makes ImageCopy fail, which ends the loop before
  // anything is saved.
  for (int i = 0; i < count && status == kImageOk; ++i) {
    TImageRecPtr copy(ImageNew());
    status = copy ? ImageCopy(copy.get(), records[i]) : kImageErrGeneral;
    if (status == kImageOk) status = ImageListTake(list.get(), std::move(copy));
  }
  if (status == kImageOk) status = SaveImageList(path, list.get(), formatCode);
  return status;
}

int SaveImageTiff(const char* path, const TImageRec* record, int formatCode) {
  // Only kFormatTiffNone is compared, so code 1 also gives Group 4 here, unlike in
  // TiffCompressionOfFormat.
  return WriteTiffFile(path, record, formatCode == kFormatTiffNone ? COMPRESSION_NONE : COMPRESSION_CCITTFAX4);
}

int SaveTiffPages(const char* path, const TImageList* list, int compression) {
  if (!path || !list || list->count < 1) return kImageErrBadArgument;
  CAtomicFile target(path);
  TTiffFile* file = TiffOpenWriteDescriptor(target.Descriptor(), target.TempPath().c_str(), TiffSoftwareName().Get());
  // Callers see a different status for Group 4 than for the other compressions; WriteTiffFile
  // makes no such distinction.
  if (!file) return compression == COMPRESSION_CCITTFAX4 ? kImageErrGeneral : kImageErrTiffCreate;
  int status = kImageOk;
  for (int i = 0; i < list->count && status == kImageOk; ++i) {
    status = TiffWritePage(ImageListGet(list, i), file, compression);
  }
  TiffCloseFile(file);
  if (status == kImageOk && !target.Commit()) status = kImageErrGeneral;
  return status;
}

int WriteTiffFile(const char* path, const TImageRec* record, int compression) {
  if (!path || !record || !record->header) return kImageErrBadArgument;
  CAtomicFile target(path);
  TTiffFile* file = TiffOpenWriteDescriptor(target.Descriptor(), target.TempPath().c_str(), TiffSoftwareName().Get());
  if (!file) return kImageErrTiffCreate;
  int status = TiffWritePage(record, file, compression);
  TiffCloseFile(file);
  if (status == kImageOk && !target.Commit()) status = kImageErrGeneral;
  return status;
}
