/*
 * Loads uncompressed BMP files as one-page lists, checks their headers without reading the pixels,
 * and writes a single page back. A load reads the first two bytes, then the whole file, and passes
 * it through CheckBmp, RecordFromBmp and SinglePageList. The header-only check runs the same
 * CheckBmp on the first bytes and the size the file system reports. RecordFromBmp has no bounds
 * tests of its own, so it may only run after CheckBmp has accepted the file. Saving builds all
 * headers in memory and commits the new file last.
 */
#include "images/library/BmpFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <utility>
#include <vector>

#include "images/library/ImageConvert.h"
#include "images/library/ImageDib.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageList.h"
#include "images/library/ImageRec.h"
#include "images/library/PageFileLimits.h"
#include "platform/io/ByteCursor.h"
#include "platform/paths/AtomicFile.h"
#include "platform/paths/ReadFile.h"

namespace {

// Two bytes of magic, four of file size, four reserved and four for the offset of the pixels.
constexpr size_t kFileHeaderSize = 14;
// Sides far beyond any scanned page: larger ones come only from damaged files.
constexpr int32_t kMaxBmpSide = static_cast<int32_t>(kMaxPageSide);

constexpr long kStringBmpDamaged = 9161;
constexpr long kStringBmpCompressed = 9162;
// Offsets of the fields that a refusal names.
constexpr int64_t kOffBitsAt = 10;
// These count from the start of the file: 14 plus the field's place in the info header, so the bit
// count is at 14 + 14 = 28.
constexpr int64_t kInfoSizeAt = 14;
constexpr int64_t kWidthAt = 18;
constexpr int64_t kHeightAt = 22;
constexpr int64_t kBitCountAt = 28;
constexpr int64_t kCompressionAt = 30;

TLoadResult Damaged(int64_t offset) {
  return TLoadResult::AtByte(ELoadStatus::kCorrupted, kStringBmpDamaged, offset);
}

// The rest of the info header after its size field.
void ReadInfoHeader(CByteCursor& cursor, TBitmapInfoHeader& h) {
  h.biWidth = cursor.ReadI32();
  h.biHeight = cursor.ReadI32();
  h.biPlanes = cursor.ReadU16();
  h.biBitCount = cursor.ReadU16();
  h.biCompression = cursor.ReadU32();
  h.biSizeImage = cursor.ReadU32();
  h.biXPelsPerMeter = cursor.ReadI32();
  h.biYPelsPerMeter = cursor.ReadI32();
  h.biClrUsed = cursor.ReadU32();
  h.biClrImportant = cursor.ReadU32();
}

// The info header of an acceptable file, or what refuses it and where: the
// field found wrong, or where the file breaks off. bytes holds at least the
// file's headers; size is the whole file's.
TLoadResult CheckBmp(const std::vector<uint8_t>& bytes, uint64_t size, TBitmapInfoHeader& info, uint32_t& offBits) {
  CByteCursor cursor(bytes, EByteOrder::kLittleEndian);
  // When the first byte is not 'B' the second is not read, and the later fields are then read one
  // byte early. They go unused, because the magic is the first thing judged below.
  const bool magic = cursor.ReadU8() == 'B' && cursor.ReadU8() == 'M';
  const uint32_t fileSize = cursor.ReadU32();
  (void)cursor.Skip(4);  // reserved; a short skip marks the error
  offBits = cursor.ReadU32();
  info = TBitmapInfoHeader{};
  info.biSize = cursor.ReadU32();
  if (!magic) return Damaged(0);
  if (cursor.HasError()) return Damaged(static_cast<int64_t>(cursor.ErrorOffset()));
  // A size field larger than the file means that the end is missing, so the refusal names the end
  // of the file. A smaller field passes.
  if (size < fileSize) return Damaged(static_cast<int64_t>(size));
  // Also keeps size - offBits below from wrapping.
  if (offBits >= size) return Damaged(kOffBitsAt);
  ReadInfoHeader(cursor, info);
  if (cursor.HasError()) return Damaged(static_cast<int64_t>(cursor.ErrorOffset()));
  // Tested before the sizes and the pixel rows, so that a compressed file is refused as
  // unsupported and not as damaged.
  if (info.biCompression != 0) {
    return TLoadResult::AtByte(ELoadStatus::kUnsupported, kStringBmpCompressed, kCompressionAt);
  }
  // Longer info headers are accepted as long as they end before the pixels: with 40 bytes, offBits
  // must be at least 54. RecordFromBmp subtracts on the strength of this.
  if (info.biSize < sizeof(TBitmapInfoHeader) || kFileHeaderSize + info.biSize > offBits) return Damaged(kInfoSizeAt);
  if (info.biWidth <= 0 || info.biWidth > kMaxBmpSide) return Damaged(kWidthAt);
  // A negative height, which marks a bitmap stored top row first, is refused here as well.
  if (info.biHeight <= 0 || info.biHeight > kMaxBmpSide) return Damaged(kHeightAt);
  const int32_t stride = ImageStrideFor(info.biWidth, info.biBitCount);
  // Must come before the division by the stride.
  if (stride <= 0) return Damaged(kBitCountAt);
  // With stride 100, height 50 and offBits 1078, a file of 6000 bytes holds (6000 - 1078) / 100 =
  // 49 whole rows. It is refused at 1078 + 49 * 100 = 5978.
  const uint64_t rowsThere = (size - offBits) / static_cast<uint64_t>(stride);
  // The first row the file does not hold whole.
  if (rowsThere < static_cast<uint64_t>(info.biHeight)) return Damaged(offBits + rowsThere * stride);
  return TLoadResult::Loaded();
}

int FormatCodeOf(const TLoadResult& verdict) {
  if (verdict.Ok()) return kFormatBmp;
  return verdict.status == ELoadStatus::kUnsupported ? kFormatBmpCompressed : kFormatBmpDamaged;
}

// The record of an accepted file: pixels as black = set bits, library palette.
TImageRec* RecordFromBmp(const std::vector<uint8_t>& bytes, TBitmapInfoHeader info, uint32_t offBits) {
  const size_t tableStart = kFileHeaderSize + info.biSize;
  // Counted from the gap before the pixels, not from biClrUsed: offBits 62 after 54 bytes of
  // headers gives two entries. With fewer than two there is nothing to compare and no palette is
  // passed on.
  const size_t tableEntries = (offBits - tableStart) / sizeof(TRgbQuad);
  TRgbQuad palette[2] = {};
  if (tableEntries >= 2) std::memcpy(palette, bytes.data() + tableStart, sizeof palette);
  // Has to follow the computation of tableStart, which needs the header size stored in the file.
  info.biSize = sizeof(TBitmapInfoHeader);
  // Copies stride * height bytes, which CheckBmp has found to be in the file. With an 8-bit table
  // that runs dark to light, a level of 30 becomes 225 here and 30 again below; with any other
  // table it is inverted only below and ends as 225.
  TImageRec* record = ImageFromDib(&info, tableEntries >= 2 ? palette : nullptr, bytes.data() + offBits);
  // Undoes the palette flip above for 8-bit pages, so that their levels stay
  // as stored when the table runs dark to light; other types have nothing to flip.
  if (record && info.biBitCount == 8) (void)Invert(record);  // grey: always inverts
  return record;
}

// The record's ownership moves into the list, and the list's to the caller. On failure the smart
// pointers free what was built.
TImageList* SinglePageList(TImageRecPtr record) {
  TImageListPtr list(ImageListNew());
  if (!list || ImageListTake(list.get(), std::move(record)) != kImageOk) return nullptr;
  return list.release();
}

// Writes the lowest byte first whatever the machine's own order: 0x12345678 goes out as 78 56 34
// 12.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

// The list is null on every refusal because it is cleared first. formatCode stays untouched when
// the path is null or the start of the file cannot be read, so a caller should set it beforehand
// or go by the status.
TLoadResult LoadBmpChecked(const char* path, TImageList** list, int* formatCode) {
  *list = nullptr;
  if (!path) return TLoadResult::CannotOpen(EINVAL);
  // Only a file that starts as a bitmap is read whole.
  std::vector<uint8_t> bytes;
  if (!ReadFileStart(path, 2, bytes)) {
    // Asked again for the reason; a limit of 0 reads nothing.
    TLoadResult why = ReadWholeFileResult(path, bytes, 0);
    // The second attempt can succeed where the first failed; EIO then keeps the failure from being
    // answered as a load.
    return why.Ok() ? TLoadResult::CannotRead(EIO) : why;
  }
  if (formatCode) *formatCode = kFormatBmp;
  // A file of fewer than two bytes counts as the wrong format, not as a damaged bitmap.
  if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') {
    return TLoadResult::AtByte(ELoadStatus::kWrongFormat, kStringNotImageFile, 0);
  }
  if (TLoadResult read = ReadWholeFileResult(path, bytes); !read.Ok()) return read;
  TBitmapInfoHeader info{};
  uint32_t offBits = 0;
  // Looks at the magic again, since the file was opened anew and its contents may have changed
  // since the first two bytes were read.
  TLoadResult verdict = CheckBmp(bytes, bytes.size(), info, offBits);
  if (formatCode) *formatCode = FormatCodeOf(verdict);
  if (!verdict.Ok()) return verdict;
  TImageRecPtr record(RecordFromBmp(bytes, info, offBits));
  *list = record ? SinglePageList(std::move(record)) : nullptr;
  // The library has no pixel type for the bit count (or no memory for the page).
  if (!*list) return TLoadResult::AtByte(ELoadStatus::kUnsupported, kStringBmpPixelsUnread, kBitCountAt);
  return verdict;
}

// Fills info only when the page is accepted; after a refusal it keeps its old contents.
TLoadResult CheckBmpPage(const char* path, TImagePageInfo& info, int* formatCode) {
  if (!path) return TLoadResult::CannotOpen(EINVAL);
  std::vector<uint8_t> head;
  if (!ReadFileStart(path, kFileHeaderSize + sizeof(TBitmapInfoHeader), head)) {
    TLoadResult why = ReadWholeFileResult(path, head, 0);
    return why.Ok() ? TLoadResult::CannotRead(EIO) : why;
  }
  if (formatCode) *formatCode = kFormatBmp;
  if (head.size() < 2 || head[0] != 'B' || head[1] != 'M') {
    return TLoadResult::AtByte(ELoadStatus::kWrongFormat, kStringNotImageFile, 0);
  }
  std::error_code error;
  // CheckBmp needs the full size to tell whether all rows are there, as head stops after the
  // headers.
  const uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return TLoadResult::CannotRead(error.value());
  TBitmapInfoHeader header{};
  uint32_t offBits = 0;
  TLoadResult verdict = CheckBmp(head, size, header, offBits);
  if (verdict.Ok()) {
    // The same bit counts as TypeOfDibBits accepts for ImageFromDib. Keep the two in step, or this
    // check will pass pages that the loader then refuses.
    switch (header.biBitCount) {
      case 1:
      case 4:
      case 8:
      case 16:
      case 24:
      case 32: break;
      default: verdict = TLoadResult::AtByte(ELoadStatus::kUnsupported, kStringBmpPixelsUnread, kBitCountAt);
    }
  }
  if (formatCode) *formatCode = FormatCodeOf(verdict);
  if (!verdict.Ok()) return verdict;
  info.width = header.biWidth;
  info.height = header.biHeight;
  info.bitCount = header.biBitCount;
  info.xPixelsPerMetre = header.biXPelsPerMeter;
  info.yPixelsPerMetre = header.biYPelsPerMeter;
  return verdict;
}

TImageList* LoadBmp(const char* path, int* formatCode) {
  TImageList* list = nullptr;
  // The format code and the list say what the callers of this form need.
  (void)LoadBmpChecked(path, &list, formatCode);
  return list;
}

// The page is thresholded inside its list, so the list itself can be returned. When the page is
// refused the list is freed, and formatCode still says kFormatBmp, so only the null tells of the
// refusal.
TImageList* LoadBmpBilevel(const char* path, int* formatCode) {
  TImageListPtr list(LoadBmp(path, formatCode));
  if (!list) return nullptr;
  TImageRec* page = ImageListGet(list.get(), 0);
  const int type = ImageGetType(page);
  if (type == kPixelBilevel || (type == kPixelGrey && ImageGreyToBilevelAuto(page) == kImageOk)) return list.release();
  return nullptr;
}

int SaveBmp(const char* path, const TImageList* list) {
  if (!path || !list || list->count < 1) return kImageErrBadArgument;
  return SaveBmpPage(path, ImageListGet(list, 0));
}

int SaveBmpPage(const char* path, const TImageRec* page) {
  if (!path || !page || !page->header) return kImageErrBadArgument;
  const TBitmapInfoHeader& info = *page->header;
  // A full table for the depth: 2 entries for 1 bit, 256 for 8 bits, none above that.
  const uint32_t tableEntries = info.biBitCount <= 8 ? 1u << info.biBitCount : 0;
  const size_t pixelBytes = static_cast<size_t>(page->stride) * static_cast<size_t>(info.biHeight);
  // 14 + 40 + 4 * 2 = 62 for a bilevel page, 1078 for an 8-bit one.
  const uint32_t offBits = static_cast<uint32_t>(kFileHeaderSize + sizeof(TBitmapInfoHeader) + 4 * tableEntries);

  std::vector<uint8_t> head;
  head.push_back('B');
  head.push_back('M');
  PutU32(head, static_cast<uint32_t>(offBits + pixelBytes));
  PutU16(head, 0);
  PutU16(head, 0);
  PutU32(head, offBits);
  PutU32(head, sizeof(TBitmapInfoHeader));
  PutU32(head, static_cast<uint32_t>(info.biWidth));
  PutU32(head, static_cast<uint32_t>(info.biHeight));
  PutU16(head, info.biPlanes);
  PutU16(head, info.biBitCount);
  PutU32(head, info.biCompression);
  PutU32(head, info.biSizeImage);
  PutU32(head, static_cast<uint32_t>(info.biXPelsPerMeter));
  PutU32(head, static_cast<uint32_t>(info.biYPelsPerMeter));
  PutU32(head, info.biClrUsed);
  PutU32(head, info.biClrImportant);
  const TRgbQuad* palette = ImageGetPalette(page);
  const uint32_t have = static_cast<uint32_t>(PaletteEntryCount(&info));
  // A record with fewer colours than the full table is padded with zero entries, so that the
  // pixels start where offBits says.
  for (uint32_t i = 0; i < tableEntries; ++i) {
    const TRgbQuad entry = i < have ? palette[i] : TRgbQuad{};
    head.insert(head.end(), {entry.rgbBlue, entry.rgbGreen, entry.rgbRed, entry.rgbReserved});
  }

  CAtomicFile target(path);
  // The order matters: Commit is reached only when both the headers and the pixels have been
  // written in full.
  const bool written = target.Write(head.data(), head.size()) && target.Write(page->bits, pixelBytes) && target.Commit();
  if (!written) return kImageErrBmpWrite;
  return kImageOk;
}
