#include "images/library/BmpFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "images/library/ImageConvert.h"
#include "images/library/ImageDib.h"
#include "images/library/ImageList.h"
#include "images/library/ImageRec.h"
#include "platform/paths/AtomicFile.h"
#include "platform/paths/ReadFile.h"

namespace {

constexpr size_t kFileHeaderSize = 14;
// Sides far beyond any scanned page: larger ones come only from damaged files.
constexpr int32_t kMaxPageSide = 32768;

uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
         static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}
uint16_t U16At(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

TBitmapInfoHeader InfoHeaderAt(const std::vector<uint8_t>& b, size_t at) {
  TBitmapInfoHeader h{};
  h.biSize = U32At(b, at);
  h.biWidth = static_cast<int32_t>(U32At(b, at + 4));
  h.biHeight = static_cast<int32_t>(U32At(b, at + 8));
  h.biPlanes = U16At(b, at + 12);
  h.biBitCount = U16At(b, at + 14);
  h.biCompression = U32At(b, at + 16);
  h.biSizeImage = U32At(b, at + 20);
  h.biXPelsPerMeter = static_cast<int32_t>(U32At(b, at + 24));
  h.biYPelsPerMeter = static_cast<int32_t>(U32At(b, at + 28));
  h.biClrUsed = U32At(b, at + 32);
  h.biClrImportant = U32At(b, at + 36);
  return h;
}

// The info header of an acceptable file, or the format code that refuses it.
int CheckBmp(const std::vector<uint8_t>& bytes, TBitmapInfoHeader& info, uint32_t& offBits) {
  const size_t size = bytes.size();
  if (size <= 17 || bytes[0] != 'B' || bytes[1] != 'M') return kFormatBmpDamaged;
  const uint32_t fileSize = U32At(bytes, 2);
  offBits = U32At(bytes, 10);
  if (size < fileSize || offBits >= size) return kFormatBmpDamaged;
  if (size < kFileHeaderSize + sizeof(TBitmapInfoHeader)) return kFormatBmpDamaged;
  info = InfoHeaderAt(bytes, kFileHeaderSize);
  if (info.biCompression != 0) return kFormatBmpCompressed;
  if (info.biSize < sizeof(TBitmapInfoHeader) || kFileHeaderSize + info.biSize > offBits) return kFormatBmpDamaged;
  if (info.biWidth <= 0 || info.biHeight <= 0) return kFormatBmpDamaged;
  if (info.biWidth > kMaxPageSide || info.biHeight > kMaxPageSide) return kFormatBmpDamaged;
  const int32_t stride = ImageStrideFor(info.biWidth, info.biBitCount);
  if (stride <= 0) return kFormatBmpDamaged;
  if (static_cast<uint64_t>(stride) * static_cast<uint64_t>(info.biHeight) > size - offBits) return kFormatBmpDamaged;
  return kFormatBmp;
}

// The record of an accepted file: pixels as black = set bits, library palette.
TImageRec* RecordFromBmp(const std::vector<uint8_t>& bytes, TBitmapInfoHeader info, uint32_t offBits) {
  const size_t tableStart = kFileHeaderSize + info.biSize;
  const size_t tableEntries = (offBits - tableStart) / sizeof(TRgbQuad);
  TRgbQuad palette[2] = {};
  if (tableEntries >= 2) std::memcpy(palette, bytes.data() + tableStart, sizeof palette);
  info.biSize = sizeof(TBitmapInfoHeader);
  TImageRec* record = ImageFromDib(&info, tableEntries >= 2 ? palette : nullptr, bytes.data() + offBits);
  // Undoes the palette flip above for 8-bit pages, so that their levels stay
  // as stored when the table runs dark to light; other types have nothing to flip.
  if (record && info.biBitCount == 8) (void)Invert(record);  // grey: always inverts
  return record;
}

TImageList* SinglePageList(TImageRecPtr record) {
  TImageListPtr list(ImageListNew());
  if (!list || ImageListTake(list.get(), std::move(record)) != kImageOk) return nullptr;
  return list.release();
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

TImageList* LoadBmp(const char* path, int* formatCode) {
  // Only a file that starts as a bitmap is read whole.
  std::vector<uint8_t> bytes;
  if (!path || !ReadFileStart(path, 2, bytes)) return nullptr;
  if (formatCode) *formatCode = kFormatBmp;
  if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') return nullptr;
  if (!ReadWholeFile(path, bytes)) return nullptr;
  TBitmapInfoHeader info{};
  uint32_t offBits = 0;
  const int verdict = CheckBmp(bytes, info, offBits);
  if (verdict != kFormatBmp) {
    if (formatCode) *formatCode = verdict;
    return nullptr;
  }
  TImageRecPtr record(RecordFromBmp(bytes, info, offBits));
  return record ? SinglePageList(std::move(record)) : nullptr;
}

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
  const TImageRec* page = ImageListGet(list, 0);
  const TBitmapInfoHeader& info = *page->header;
  const uint32_t tableEntries = info.biBitCount <= 8 ? 1u << info.biBitCount : 0;
  const size_t pixelBytes = static_cast<size_t>(page->stride) * static_cast<size_t>(info.biHeight);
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
  for (uint32_t i = 0; i < tableEntries; ++i) {
    const TRgbQuad entry = i < have ? palette[i] : TRgbQuad{};
    head.insert(head.end(), {entry.rgbBlue, entry.rgbGreen, entry.rgbRed, entry.rgbReserved});
  }

  CAtomicFile target(path);
  const bool written = target.Write(head.data(), head.size()) && target.Write(page->bits, pixelBytes) && target.Commit();
  if (!written) return kImageErrBmpWrite;
  return kImageOk;
}
