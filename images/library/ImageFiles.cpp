#include "images/library/ImageFiles.h"

#include <tiffio.h>

#include <utility>
#include <vector>

#include "images/library/BmpFile.h"
#include "images/library/ImageList.h"
#include "images/library/ImageRec.h"
#include "images/library/TiffFile.h"
#include "platform/paths/AtomicFile.h"
#include "platform/paths/ReadFile.h"

namespace {

constexpr long kStringTiffUnreadable = 9166;

bool IsRefusedBmp(int formatCode) { return formatCode == kFormatBmpCompressed || formatCode == kFormatBmpDamaged; }

// True for a regular file that starts as a TIFF file does (either byte
// order, classic or big): nothing else is given to the TIFF library.
bool StartsAsTiff(const char* path) {
  std::vector<uint8_t> start;
  if (!path || !ReadFileStart(path, 4, start) || start.size() < 4) return false;
  const bool little = start[0] == 'I' && start[1] == 'I' && (start[2] == 42 || start[2] == 43) && start[3] == 0;
  const bool big = start[0] == 'M' && start[1] == 'M' && start[2] == 0 && (start[3] == 42 || start[3] == 43);
  return little || big;
}

// The pages of a TIFF file through the given page reader, or null.
template <typename Reader>
TImageList* LoadTiff(const char* path, int* formatCode, Reader readPages) {
  if (!StartsAsTiff(path)) return nullptr;
  TTiffFile* file = TiffOpenRead(path);
  if (!file) return nullptr;
  if (formatCode) *formatCode = TiffGetCompression(file);
  TImageList* list = readPages(file);
  TiffCloseFile(file);
  return list;
}

}  // namespace

int TiffCompressionOfFormat(int formatCode) {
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

TLoadResult LoadImageFileChecked(const char* path, TImageList** list, int* formatCode) {
  int code = 0;
  TLoadResult result = LoadBmpChecked(path, list, &code);
  if (!*list && result.status == ELoadStatus::kWrongFormat) {
    *list = LoadTiff(path, &code, ReadTiffPages);
    if (*list) {
      result = TLoadResult::Loaded();
    } else if (StartsAsTiff(path)) {
      result = TLoadResult::Failed(ELoadStatus::kCorrupted, kStringTiffUnreadable);
    }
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
  if (!list && !IsRefusedBmp(code)) {
    list = LoadTiff(path, &code, [ask](TTiffFile* file) { return ReadTiffPagesBilevel(file, ask); });
  }
  if (formatCode) *formatCode = code;
  return list;
}

TImageList* LoadTiffFileBilevel(const char* path, int ask) {
  return LoadTiff(path, nullptr, [ask](TTiffFile* file) { return ReadTiffPagesBilevel(file, ask); });
}

int SaveImageList(const char* path, const TImageList* list, int formatCode) {
  if (formatCode == kFormatBmp) return SaveBmp(path, list);
  const int compression = TiffCompressionOfFormat(formatCode);
  if (compression == 0) return kImageErrBadArgument;
  return SaveTiffPages(path, list, compression);
}

int SaveImages(const char* path, const TImageRec* const* records, int count, int formatCode) {
  if (!path || !records) return kImageErrBadArgument;
  const TImageListPtr list(ImageListNew());
  if (!list) return kImageErrGeneral;
  int status = kImageOk;
  for (int i = 0; i < count && status == kImageOk; ++i) {
    TImageRecPtr copy(ImageNew());
    status = copy ? ImageCopy(copy.get(), records[i]) : kImageErrGeneral;
    if (status == kImageOk) status = ImageListTake(list.get(), std::move(copy));
  }
  if (status == kImageOk) status = SaveImageList(path, list.get(), formatCode);
  return status;
}

int SaveImageTiff(const char* path, const TImageRec* record, int formatCode) {
  return WriteTiffFile(path, record, formatCode == kFormatTiffNone ? COMPRESSION_NONE : COMPRESSION_CCITTFAX4);
}

int SaveTiffPages(const char* path, const TImageList* list, int compression) {
  if (!path || !list || list->count < 1) return kImageErrBadArgument;
  CAtomicFile target(path);
  TTiffFile* file = TiffOpenWriteDescriptor(target.Descriptor(), target.TempPath().c_str(), TiffSoftwareName().Get());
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
