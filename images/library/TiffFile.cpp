#include "images/library/TiffFile.h"

#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "images/library/ImageConvert.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageList.h"
#include "images/library/ImageRec.h"
#include "images/library/ImageReport.h"
#include "images/library/PageFileLimits.h"
#include "platform/io/LoadResult.h"
#include "images/library/ThresholdAsk.h"

CProgramHook<std::string>& TiffSoftwareName() {
  static CProgramHook<std::string> name(std::string("KADRO"));
  return name;
}

void SetSoftwareName(const char* name) { TiffSoftwareName().Exchange(name ? name : ""); }

namespace {

// Where libtiff's messages of this thread go while a read collects them.
thread_local TTiffMessages* tCollector = nullptr;

void Collect(int level, const char* module, const char* format, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  std::string& into = level == 1 ? tCollector->error : tCollector->warning;
  if (!into.empty()) return;  // the first one says where the damage starts
  into = module && *module ? std::string(module) + ": " + text : std::string(text);
}

void OnTiffError(const char* module, const char* format, va_list args) {
  if (tCollector) {
    Collect(1, module, format, args);
  } else {
    ReportMessageV(module, 1, format, args);
  }
}
void OnTiffWarning(const char* module, const char* format, va_list args) {
  if (tCollector) {
    Collect(2, module, format, args);
  } else {
    ReportMessageV(module, 2, format, args);
  }
}

// The number after the word in the text (decimal or 0x hexadecimal), or -1.
int64_t NumberAfter(const std::string& text, const char* word) {
  const size_t at = text.find(word);
  if (at == std::string::npos) return -1;
  const char* start = text.c_str() + at + std::strlen(word);
  char* end = nullptr;
  const unsigned long long value = std::strtoull(start, &end, 0);
  return end != start && value <= static_cast<unsigned long long>(std::numeric_limits<int64_t>::max())
             ? static_cast<int64_t>(value)
             : -1;
}

// A resolution that is missing, zero or beyond what a header can store is
// unknown.
double KnownOrZero(double value) {
  return std::isfinite(value) && value > 0 && value * 39 <= std::numeric_limits<int32_t>::max() ? value : 0;
}

// The page's resolutions in dpi after its ResolutionUnit; unknown ones are 200.
void ReadResolution(tiff* tif, uint32_t width, double& x, double& y) {
  float xres = 0, yres = 0;
  x = TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres) ? KnownOrZero(xres) : 0;
  y = TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yres) ? KnownOrZero(yres) : 0;
  uint16_t unit = 0;
  if (TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &unit)) {
    if (unit == RESUNIT_NONE) {
      // Only the aspect ratio is stored: the vertical one comes from the width.
      const double quarter = static_cast<double>(width / 4);
      x = y > 0 ? KnownOrZero(x * quarter / y) : 0;
      y = y > 0 ? KnownOrZero(quarter) : 0;
    } else if (unit == RESUNIT_CENTIMETER) {
      x = KnownOrZero(x * 2.54);
      y = KnownOrZero(y * 2.54);
    }
  }
  if (x == 0) x = kDefaultDpi;
  if (y == 0) y = kDefaultDpi;
}

int PixelTypeFor(uint16_t bitsPerSample, uint16_t samples) {
  if (bitsPerSample == 1) return kPixelBilevel;
  switch (samples) {
    case 1: return kPixelGrey;
    case 2: return kPixelTwoByte;
    case 3: return kPixelRgb;
    default: return kPixelRgba;
  }
}

// The size of the file under the handle, or 0 when it is not known.
uint64_t FileSizeOf(tiff* tif) {
  struct stat info {};
  const int fd = TIFFFileno(tif);
  return fd >= 0 && ::fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<uint64_t>(info.st_size) : 0;
}

// Whether a page of these sides fits the limits and the file: sides or pixels
// beyond the limits, or uncompressed rows longer than the whole file, are
// refused before anything is allocated.
ETiffPageFit FitOf(tiff* tif, uint32_t width, uint32_t height, uint16_t bitsPerSample, uint16_t samples) {
  if (width == 0 || height == 0) return ETiffPageFit::kDamaged;
  if (width > kMaxPageSide || height > kMaxPageSide) return ETiffPageFit::kTooLarge;
  const uint64_t rowBytes = (uint64_t{width} * bitsPerSample * samples + 7) / 8;
  if (rowBytes * height > kMaxPageBytes) return ETiffPageFit::kTooLarge;
  uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  const uint64_t fileSize = FileSizeOf(tif);
  return compression != COMPRESSION_NONE || fileSize == 0 || rowBytes * height <= fileSize ? ETiffPageFit::kFits
                                                                                           : ETiffPageFit::kDamaged;
}

}  // namespace

bool MakePageBilevel(TImageRec* record, int ask) {
  const int type = ImageGetType(record);
  if (type == kPixelBilevel) return true;
  if (type == kPixelRgb || type == kPixelRgba || type == kPixelTwoByte) {
    if (ImageToGrey(record) != kImageOk) return false;
  } else if (type != kPixelGrey) {
    return false;
  }
  int threshold = ImageAutoThreshold(record);
  if (ask) threshold = AskThresholdLevel(threshold);
  return ImageToBilevel(record, threshold) == kImageOk;
}


void TiffInstallHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    TIFFSetErrorHandler(OnTiffError);
    TIFFSetWarningHandler(OnTiffWarning);
  });
}

TTiffFile* TiffOpenRead(const char* path) {
  TiffInstallHandlers();
  // The header and first directory are read here: their damage is what the
  // reader's collector, if any, reports.
  if (!path) return nullptr;
  tiff* tif = TIFFOpen(path, "r");
  if (!tif) return nullptr;
  auto* file = new (std::nothrow) TTiffFile{tif, 0, {}};
  if (!file) TIFFClose(tif);
  return file;
}

TTiffFile* TiffOpenReadDescriptor(int fd, const char* name) {
  TiffInstallHandlers();
  const int own = fd >= 0 ? ::dup(fd) : -1;
  if (own < 0) return nullptr;
  // The header is read from where the file stands: its writer left it at
  // the end.
  if (::lseek(own, 0, SEEK_SET) != 0) {
    ::close(own);
    return nullptr;
  }
  tiff* tif = TIFFFdOpen(own, name ? name : "", "r");
  if (!tif) {
    ::close(own);
    return nullptr;
  }
  auto* file = new (std::nothrow) TTiffFile{tif, 0, {}};
  if (!file) TIFFClose(tif);
  return file;
}

TTiffFile* TiffOpenWriteDescriptor(int fd, const char* name, std::string software) {
  TiffInstallHandlers();
  // The library closes what it is given; the caller keeps its own descriptor.
  const int own = fd >= 0 ? ::dup(fd) : -1;
  if (own < 0) return nullptr;
  tiff* tif = TIFFFdOpen(own, name ? name : "", "w");
  if (!tif) {
    ::close(own);
    return nullptr;
  }
  auto* file = new (std::nothrow) TTiffFile{tif, 1, std::move(software)};
  if (!file) TIFFClose(tif);
  return file;
}

void TiffCloseFile(TTiffFile* file) {
  if (!file) return;
  TiffInstallHandlers();
  TIFFClose(file->handle);
  delete file;
}

uint16_t TiffGetCompression(TTiffFile* file) {
  uint16_t compression = COMPRESSION_NONE;
  TIFFGetField(file->handle, TIFFTAG_COMPRESSION, &compression);
  return compression;
}

namespace {

// How a stored row becomes a row of the record: pages with transparency are
// laid on white paper, as they show in any viewer, and pages whose levels
// run the other way or go through a colour map are read as the grey they
// show. Without this a grey page with transparency showed blank and its
// transparent paper (stored black) recognised as ink.
enum class ERowForm {
  kAsStored,    // bilevel, grey, colour
  kGreyAlpha,   // grey and alpha: grey
  kColourAlpha, // red, green, blue and alpha: colour
  kInk,         // grey levels of ink (0 white): grey
  kInkSeparations,  // cyan, magenta, yellow, black: grey
  kMapped,      // colour map indexes: grey
};

// The layout of the current page, as far as the record can hold it.
struct TPageLayout {
  uint32_t width = 0, height = 0;
  uint16_t photometric = PHOTOMETRIC_MINISWHITE, planar = PLANARCONFIG_CONTIG;
  uint16_t bitsPerSample = 1, samples = 1, orientation = ORIENTATION_TOPLEFT;
  ERowForm form = ERowForm::kAsStored;
  // Alpha that the colours were already multiplied by.
  bool premultiplied = false;
  // A colour-mapped page's grey level for each index.
  std::array<uint8_t, 256> greyOfIndex{};
};

// The grey level (0 black) of each entry of the page's colour map. Maps
// written with 8-bit entries (every entry below 256) are taken as they are,
// as other readers do.
bool ReadColourMap(tiff* tif, TPageLayout& page) {
  uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
  if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green || !blue) return false;
  const size_t entries = size_t{1} << page.bitsPerSample;
  bool eightBit = true;
  for (size_t i = 0; i < entries; ++i) eightBit = eightBit && red[i] < 256 && green[i] < 256 && blue[i] < 256;
  const int shift = eightBit ? 0 : 8;
  for (size_t i = 0; i < entries; ++i) {
    const int sum = (red[i] >> shift) + (green[i] >> shift) + (blue[i] >> shift);
    page.greyOfIndex[i] = static_cast<uint8_t>(sum / 3);
  }
  return true;
}

// Which form the page's rows take; false for a layout that is not read.
bool ReadForm(tiff* tif, TPageLayout& page) {
  uint16_t extraCount = 0;
  uint16_t* extraKinds = nullptr;
  TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds);
  page.premultiplied = extraCount > 0 && extraKinds && extraKinds[0] == EXTRASAMPLE_ASSOCALPHA;
  switch (page.photometric) {
    case PHOTOMETRIC_PALETTE:
      if (page.samples != 1) return false;
      page.form = page.bitsPerSample == 8 ? ERowForm::kMapped : ERowForm::kAsStored;
      return ReadColourMap(tif, page);
    case PHOTOMETRIC_SEPARATED:
      if (page.bitsPerSample != 8 || page.samples != 4) return false;
      page.form = ERowForm::kInkSeparations;
      return true;
    default:
      break;
  }
  if (page.bitsPerSample == 1) return true;
  // A second or fourth sample beside grey or colour can only be their
  // coverage: it is taken as alpha whether or not the page says so.
  switch (page.samples) {
    case 1: page.form = page.photometric == PHOTOMETRIC_MINISWHITE ? ERowForm::kInk : ERowForm::kAsStored; break;
    case 2: page.form = ERowForm::kGreyAlpha; break;
    case 4: page.form = ERowForm::kColourAlpha; break;
    default: page.form = ERowForm::kAsStored; break;
  }
  return true;
}

// The pixel type a page of this layout is read into.
int PixelTypeOf(const TPageLayout& page) {
  switch (page.form) {
    case ERowForm::kAsStored: return PixelTypeFor(page.bitsPerSample, page.samples);
    case ERowForm::kColourAlpha: return kPixelRgb;
    default: return kPixelGrey;
  }
}

ETiffPageFit ReadLayout(tiff* tif, TPageLayout& page) {
  if (!TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &page.height) || !TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &page.width)) {
    return ETiffPageFit::kDamaged;
  }
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &page.photometric);
  TIFFGetField(tif, TIFFTAG_PLANARCONFIG, &page.planar);
  if (TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &page.bitsPerSample) && page.bitsPerSample != 1 &&
      page.bitsPerSample != 8) {
    return ETiffPageFit::kUnreadLayout;
  }
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &page.samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &page.orientation);
  if (page.samples < 1 || page.samples > 4) return ETiffPageFit::kUnreadLayout;
  // Several bits of one pixel in separate bytes do not fit a bilevel row.
  if (page.bitsPerSample == 1 && (page.samples != 1 || page.planar != PLANARCONFIG_CONTIG)) {
    return ETiffPageFit::kUnreadLayout;
  }
  if (!ReadForm(tif, page)) return ETiffPageFit::kUnreadLayout;
  return FitOf(tif, page.width, page.height, page.bitsPerSample, page.samples);
}

// value of a sample of the given coverage laid on white paper.
uint8_t OnPaper(int value, int alpha, bool premultiplied) {
  const int paper = 255 - alpha;
  return static_cast<uint8_t>(premultiplied ? std::min(255, value + paper) : (value * alpha + 255 * paper + 127) / 255);
}

// One row of pixels, interleaved as stored, into a row of the record.
void ConvertRow(const TPageLayout& page, const uint8_t* in, uint8_t* out, int width) {
  const bool premultiplied = page.premultiplied;
  switch (page.form) {
    case ERowForm::kAsStored: break;
    case ERowForm::kGreyAlpha:
      for (int x = 0; x < width; ++x) out[x] = OnPaper(in[2 * x], in[2 * x + 1], premultiplied);
      break;
    case ERowForm::kColourAlpha:
      for (int x = 0; x < width; ++x) {
        const uint8_t* pixel = in + 4 * x;
        for (int c = 0; c < 3; ++c) out[3 * x + c] = OnPaper(pixel[c], pixel[3], premultiplied);
      }
      break;
    case ERowForm::kInk:
      for (int x = 0; x < width; ++x) out[x] = static_cast<uint8_t>(255 - in[x]);
      break;
    case ERowForm::kInkSeparations:
      for (int x = 0; x < width; ++x) {
        const uint8_t* pixel = in + 4 * x;
        const int ink = (pixel[0] + pixel[1] + pixel[2]) / 3 + pixel[3];
        out[x] = static_cast<uint8_t>(255 - std::min(255, ink));
      }
      break;
    case ERowForm::kMapped:
      for (int x = 0; x < width; ++x) out[x] = page.greyOfIndex[in[x]];
      break;
  }
}

// Reads the pixels of the current page into a record created with its type.
int LoadPage(TTiffFile* file, TImageRec* record, const TPageLayout& page) {
  if (page.form == ERowForm::kAsStored) {
    return LoadTiff(file, record, page.orientation, page.samples, page.planar);
  }
  const int width = ImageGetWidth(record);
  const int height = ImageGetHeight(record);
  if (page.planar == PLANARCONFIG_CONTIG) {
    // Row by row from the file into the record: a page that compresses to
    // a few hundred kilobytes and holds hundreds of megabytes as stored
    // costs no second copy of itself.
    tiff* tif = file->handle;
    const tmsize_t lineSize = TIFFScanlineSize(tif);
    if (lineSize <= 0 || static_cast<uint64_t>(lineSize) < uint64_t{page.samples} * static_cast<uint64_t>(width)) {
      return kImageErrGeneral;
    }
    std::vector<uint8_t> line;
    try {
      line.resize(static_cast<size_t>(lineSize));
    } catch (const std::bad_alloc&) {
      return kImageErrGeneral;
    }
    for (int i = 0; i < height; ++i) {
      if (TIFFReadScanline(tif, line.data(), static_cast<uint32_t>(i), 0) < 0) return kImageErrGeneral;
      ConvertRow(page, line.data(), ImageGetRow(record, page.orientation == ORIENTATION_BOTLEFT ? height - 1 - i : i),
                 width);
    }
    return kImageOk;
  }
  // The stored rows go through a record of their own layout, so that pages
  // of separate planes are interleaved first.
  TImageRec stored{};
  const TImageBlockGuard storedBlock(&stored);
  const int created = ImageCreate(&stored, ImageGetHeight(record), ImageGetWidth(record),
                                  PixelTypeFor(page.bitsPerSample, page.samples));
  if (created != kImageOk) return created;
  const int loaded = LoadTiff(file, &stored, page.orientation, page.samples, page.planar);
  if (loaded != kImageOk) return loaded;
  for (int y = 0; y < height; ++y) ConvertRow(page, ImageGetRow(&stored, y), ImageGetRow(record, y), width);
  return kImageOk;
}

// Whether a bilevel page's set bits are its light colour and must be turned.
bool SetBitsAreLight(const TPageLayout& page) {
  if (page.photometric == PHOTOMETRIC_PALETTE) return page.greyOfIndex[1] > page.greyOfIndex[0];
  return page.photometric == PHOTOMETRIC_MINISBLACK;
}

}  // namespace

ETiffPageFit TiffCheckPage(TTiffFile* file, uint32_t* width, uint32_t* height, uint64_t* bytes) {
  TPageLayout page;
  const ETiffPageFit fit = ReadLayout(file->handle, page);
  if (width) *width = page.width;
  if (height) *height = page.height;
  if (bytes) *bytes = (uint64_t{page.width} * page.bitsPerSample * page.samples + 7) / 8 * page.height;
  return fit;
}

int ReadTiffPage(TImageRec* record, TTiffFile* file) {
  TiffInstallHandlers();
  tiff* tif = file->handle;
  TPageLayout page;
  // Why a page is refused is the caller's to say (TiffCheckPage).
  if (ReadLayout(tif, page) != ETiffPageFit::kFits) return kImageErrBadArgument;
  const uint32_t width = page.width, height = page.height;

  double xdpi = 0, ydpi = 0;
  ReadResolution(tif, width, xdpi, ydpi);
  const int status = ImageCreate(record, static_cast<int>(height), static_cast<int>(width), PixelTypeOf(page));
  if (status != kImageOk) return status;
  ImageSetXDpi(record, static_cast<int>(xdpi));
  ImageSetYDpi(record, static_cast<int>(ydpi));
  const int loaded = LoadPage(file, record, page);
  if (loaded != kImageOk) {
    ImageRelease(record);
    return loaded;
  }
  if (page.bitsPerSample == 1 && SetBitsAreLight(page)) (void)Invert(record);
  return kImageOk;
}

int LoadTiff(TTiffFile* file, TImageRec* record, int orientation, int samplesPerPixel, int planarConfig) {
  tiff* tif = file->handle;
  const int w = ImageGetWidth(record);
  const int h = ImageGetHeight(record);
  const tmsize_t lineSize = TIFFScanlineSize(tif);
  if (lineSize <= 0) return kImageErrGeneral;
  std::vector<uint8_t> buffer;
  try {
    buffer.resize(std::max<size_t>(static_cast<size_t>(lineSize), static_cast<size_t>(w)));
  } catch (const std::bad_alloc&) {
    return kImageErrGeneral;
  }
  auto rowFor = [&](int i) { return ImageGetRow(record, orientation == ORIENTATION_BOTLEFT ? h - 1 - i : i); };

  if (planarConfig == PLANARCONFIG_CONTIG) {
    if (orientation != ORIENTATION_TOPLEFT && orientation != ORIENTATION_BOTLEFT) {
      ReportMessage("LoadTiff", 2, "Orientation non geree: %d", orientation);
    }
    const size_t rowBytes = std::min(static_cast<size_t>(lineSize), static_cast<size_t>(record->stride));
    for (int i = 0; i < h; ++i) {
      if (TIFFReadScanline(tif, buffer.data(), static_cast<uint32_t>(i), 0) < 0) return kImageErrGeneral;
      uint8_t* row = rowFor(i);
      std::memcpy(row, buffer.data(), rowBytes);
      std::memset(row + rowBytes, 0, static_cast<size_t>(record->stride) - rowBytes);
    }
  } else if (planarConfig == PLANARCONFIG_SEPARATE) {
    for (int s = 0; s < samplesPerPixel; ++s) {
      for (int j = 0; j < h; ++j) {
        if (TIFFReadScanline(tif, buffer.data(), static_cast<uint32_t>(j), static_cast<uint16_t>(s)) < 0) {
          return kImageErrGeneral;
        }
        uint8_t* row = rowFor(j);
        for (int k = 0; k < w; ++k) row[s + k * samplesPerPixel] = buffer[static_cast<size_t>(k)];
      }
    }
  }
  return kImageOk;
}

int NextTIFFImage(TTiffFile* file) {
  TiffInstallHandlers();
  if (file->mode != 0) {
    ReportMessage("NextTIFFImage", 1, "fichier TIFF pas en lecture");
    return kImageErrBadArgument;
  }
  return TIFFReadDirectory(file->handle) ? 1 : 0;
}

int TiffCountPages(TTiffFile* file) {
  TiffInstallHandlers();
  return static_cast<int>(std::min<tdir_t>(TIFFNumberOfDirectories(file->handle), kMaxFilePages + 1));
}

bool TiffSelectPage(TTiffFile* file, int index) {
  TiffInstallHandlers();
  return index >= 0 && index < kMaxFilePages && TIFFSetDirectory(file->handle, static_cast<tdir_t>(index)) == 1;
}

namespace {

// Why the current page (from 0) was not read.
TLoadResult PageRefused(TTiffFile* file, int index) {
  uint32_t width = 0, height = 0;
  if (TiffCheckPage(file, &width, &height) == ETiffPageFit::kTooLarge) {
    return TLoadResult::Failed(ELoadStatus::kUnsupported, kStringPageTooLarge,
                               std::to_string(index + 1) + " (" + std::to_string(width) + " x " +
                                   std::to_string(height) + " pixels)");
  }
  return TLoadResult::AtByte(ELoadStatus::kCorrupted, kStringTiffUnreadable,
                             static_cast<int64_t>(TIFFCurrentDirOffset(file->handle)));
}

TLoadResult TooManyPages() { return TLoadResult::Failed(ELoadStatus::kUnsupported, kStringTooManyPages); }

// Reads the current page (from 0) into out, made bilevel unless ask is below 0.
TLoadResult ReadCurrent(TTiffFile* file, int index, int ask, TImageRecPtr& out) {
  TImageRecPtr record(ImageNew());
  if (!record) return TLoadResult::Failed(ELoadStatus::kCannotRead, kStringTiffUnreadable);
  if (ReadTiffPage(record.get(), file) != kImageOk) return PageRefused(file, index);
  if (ask >= 0 && !MakePageBilevel(record.get(), ask)) {
    return TLoadResult::AtByte(ELoadStatus::kUnsupported, kStringTiffUnreadable,
                               static_cast<int64_t>(TIFFCurrentDirOffset(file->handle)));
  }
  out = std::move(record);
  return TLoadResult::Loaded();
}

}  // namespace

TLoadResult ReadTiffCurrentPage(TTiffFile* file, int index, int ask, TImageRecPtr& out) {
  return ReadCurrent(file, index, ask, out);
}

TLoadResult ReadTiffPageAt(TTiffFile* file, int index, int ask, TImageRecPtr& out, int* pageCount) {
  const int count = TiffCountPages(file);
  if (pageCount) *pageCount = count;
  if (count > kMaxFilePages) return TooManyPages();
  if (index < 0 || index >= count) {
    return TLoadResult::Failed(ELoadStatus::kCorrupted, kStringNoSuchPage, std::to_string(index + 1));
  }
  if (!TiffSelectPage(file, index)) {
    return TLoadResult::AtByte(ELoadStatus::kCorrupted, kStringTiffUnreadable,
                               static_cast<int64_t>(TIFFCurrentDirOffset(file->handle)));
  }
  return ReadCurrent(file, index, ask, out);
}

TLoadResult ReadTiffPageList(TTiffFile* file, int ask, TImageList** list) {
  *list = nullptr;
  TImageListPtr pages(ImageListNew());
  if (!pages) return TLoadResult::Failed(ELoadStatus::kCannotRead, kStringTiffUnreadable);
  uint64_t kept = 0;
  int index = 0;
  do {
    if (index >= kMaxFilePages) return TooManyPages();
    uint64_t declared = 0;
    if (TiffCheckPage(file, nullptr, nullptr, &declared) == ETiffPageFit::kTooLarge) return PageRefused(file, index);
    // The pages read so far and the one declared must fit the file's budget
    // before its pixels are allocated.
    if (kept + declared > kMaxFileBytes) {
      return TLoadResult::Failed(ELoadStatus::kUnsupported, kStringPagesTooLarge);
    }
    TImageRecPtr record;
    const TLoadResult read = ReadCurrent(file, index, ask, record);
    if (!read) return read;
    kept += static_cast<uint64_t>(ImageGetStride(record.get())) * static_cast<uint64_t>(ImageGetHeight(record.get()));
    if (kept > kMaxFileBytes) return TLoadResult::Failed(ELoadStatus::kUnsupported, kStringPagesTooLarge);
    if (ImageListTake(pages.get(), std::move(record)) != kImageOk) {
      return TLoadResult::Failed(ELoadStatus::kCannotRead, kStringTiffUnreadable);
    }
    ++index;
  } while (NextTIFFImage(file) == 1);
  *list = pages.release();
  return TLoadResult::Loaded();
}

TLoadResult ReadTiffPageInfo(TTiffFile* file, int index, TImagePageInfo& info) {
  TiffInstallHandlers();
  tiff* tif = file->handle;
  TPageLayout page;
  const ETiffPageFit fit = ReadLayout(tif, page);
  if (fit == ETiffPageFit::kTooLarge) return PageRefused(file, index);
  if (fit != ETiffPageFit::kFits) {
    return TLoadResult::AtByte(ELoadStatus::kCorrupted, kStringTiffUnreadable,
                               static_cast<int64_t>(TIFFCurrentDirOffset(tif)));
  }
  double xdpi = 0, ydpi = 0;
  ReadResolution(tif, page.width, xdpi, ydpi);
  info.width = static_cast<int>(page.width);
  info.height = static_cast<int>(page.height);
  switch (PixelTypeOf(page)) {
    case kPixelBilevel: info.bitCount = 1; break;
    case kPixelGrey: info.bitCount = 8; break;
    case kPixelRgb: info.bitCount = 24; break;
    default: info.bitCount = page.bitsPerSample * page.samples; break;
  }
  // As a read page's record keeps them: whole dots per inch, 39 pixels per
  // metre each.
  info.xPixelsPerMetre = static_cast<int>(xdpi) * 39;
  info.yPixelsPerMetre = static_cast<int>(ydpi) * 39;
  return TLoadResult::Loaded();
}

TLoadResult ReadTiffPageInfos(TTiffFile* file, std::vector<TImagePageInfo>& pages) {
  pages.clear();
  int index = 0;
  do {
    if (index >= kMaxFilePages) return TooManyPages();
    TImagePageInfo info;
    const TLoadResult read = ReadTiffPageInfo(file, index, info);
    if (!read) return read;
    pages.push_back(info);
    ++index;
  } while (NextTIFFImage(file) == 1);
  return TLoadResult::Loaded();
}

TTiffMessages::TTiffMessages() : m_outer(tCollector) { tCollector = this; }
TTiffMessages::~TTiffMessages() { tCollector = m_outer; }

int64_t TTiffMessages::OffsetIn(TTiffFile* file) const {
  const std::string& said = error.empty() ? warning : error;
  int64_t offset = NumberAfter(said, "offset ");
  if (offset >= 0) return offset;
  tiff* tif = file ? file->handle : nullptr;
  if (!tif) return -1;
  const int64_t strip = NumberAfter(said, "strip ");
  if (strip >= 0 && strip < static_cast<int64_t>(TIFFNumberOfStrips(tif))) {
    int err = 0;
    const uint64_t at = TIFFGetStrileOffsetWithErr(tif, static_cast<uint32_t>(strip), &err);
    if (!err) return static_cast<int64_t>(at);
  }
  return static_cast<int64_t>(TIFFCurrentDirOffset(tif));
}

int CompressTIFF(const TImageRec* record, TTiffFile* file, int compression) {
  TiffInstallHandlers();
  const int type = ImageGetType(record);
  if (type != kPixelBilevel && type != kPixelGrey) {
    ReportMessage("CompressTIFF", 1, "Ne gere pas ce type d'image");
    return kImageErrBadArgument;
  }
  tiff* tif = file->handle;
  const int w = ImageGetWidth(record);
  const int h = ImageGetHeight(record);
  const bool bilevel = type == kPixelBilevel;
  const std::string dateTime = TiffDateTime();
  constexpr size_t kSoftwareTagLimit = 256;
  const std::string software = file->software.substr(0, kSoftwareTagLimit);
  bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(w)) &&
            TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(h)) &&
            TIFFSetField(tif, TIFFTAG_COMPRESSION, static_cast<uint16_t>(compression)) &&
            TIFFSetField(tif, TIFFTAG_PLANARCONFIG, static_cast<uint16_t>(PLANARCONFIG_CONTIG)) &&
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(1)) &&
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(bilevel ? 1 : 8)) &&
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                         static_cast<uint16_t>(bilevel ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK)) &&
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(h)) &&
            TIFFSetField(tif, TIFFTAG_DATETIME, dateTime.c_str()) &&
            TIFFSetField(tif, TIFFTAG_SOFTWARE, software.c_str());
  if (!ok) return kImageErrGeneral;
  const int xdpi = record->header->biXPelsPerMeter / 39;
  const int ydpi = record->header->biYPelsPerMeter / 39;
  if (xdpi > 0 && ydpi > 0) {
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<double>(xdpi));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<double>(ydpi));
  }
  // Some encoders work in the buffer they are given: rows go through a copy.
  std::vector<uint8_t> line;
  try {
    line.resize(static_cast<size_t>(record->stride));
  } catch (const std::bad_alloc&) {
    return kImageErrGeneral;
  }
  for (int i = 0; i < h; ++i) {
    std::memcpy(line.data(), ImageGetRow(record, i), line.size());
    if (TIFFWriteScanline(tif, line.data(), static_cast<uint32_t>(i), 0) < 0) return kImageErrGeneral;
  }
  return kImageOk;
}

int TiffWritePage(const TImageRec* record, TTiffFile* file, int compression) {
  const int status = CompressTIFF(record, file, compression);
  if (status != kImageOk) return status;
  return TIFFWriteDirectory(file->handle) ? kImageOk : kImageErrGeneral;
}

std::string TiffDateTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[80];
  std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}
