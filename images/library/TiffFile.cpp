#include "images/library/TiffFile.h"

#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "images/library/ImageConvert.h"
#include "images/library/ImageList.h"
#include "images/library/ImageRec.h"
#include "images/library/ImageReport.h"
#include "images/library/ThresholdAsk.h"

CProgramHook<std::string>& TiffSoftwareName() {
  static CProgramHook<std::string> name(std::string("KADRO"));
  return name;
}

void SetSoftwareName(const char* name) { TiffSoftwareName().Exchange(name ? name : ""); }

namespace {

// What a page may declare before anything is allocated for it: sides far
// beyond any scanned page, and pixels that fit the memory of the machines the
// program runs on. Larger pages come only from damaged files.
constexpr uint32_t kMaxPageSide = 32768;
constexpr uint64_t kMaxPageBytes = uint64_t{1} << 30;

void OnTiffError(const char* module, const char* format, va_list args) { ReportMessageV(module, 1, format, args); }
void OnTiffWarning(const char* module, const char* format, va_list args) { ReportMessageV(module, 2, format, args); }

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

// False for a page that no file of this size can hold: sides or pixels beyond
// the limits, or uncompressed rows longer than the whole file.
bool IsPlausiblePage(tiff* tif, uint32_t width, uint32_t height, uint16_t bitsPerSample, uint16_t samples) {
  if (width == 0 || height == 0 || width > kMaxPageSide || height > kMaxPageSide) return false;
  const uint64_t rowBytes = (uint64_t{width} * bitsPerSample * samples + 7) / 8;
  if (rowBytes * height > kMaxPageBytes) return false;
  uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  const uint64_t fileSize = FileSizeOf(tif);
  return compression != COMPRESSION_NONE || fileSize == 0 || rowBytes * height <= fileSize;
}

// Makes one page bilevel in place; false for types that cannot be.
bool MakeBilevel(TImageRec* record, int ask) {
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

// Reads every page, each passed through convert before it is appended.
template <typename Convert>
TImageList* ReadPages(TTiffFile* file, Convert convert) {
  TImageListPtr list(ImageListNew());
  if (!list) return nullptr;
  do {
    TImageRecPtr record(ImageNew());
    if (!record || ReadTiffPage(record.get(), file) != kImageOk || !convert(record.get()) ||
        ImageListTake(list.get(), std::move(record)) != kImageOk) {
      return nullptr;
    }
  } while (NextTIFFImage(file) == 1);
  return list.release();
}

}  // namespace

void TiffInstallHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    TIFFSetErrorHandler(OnTiffError);
    TIFFSetWarningHandler(OnTiffWarning);
  });
}

TTiffFile* TiffOpenRead(const char* path) {
  TiffInstallHandlers();
  if (!path) return nullptr;
  tiff* tif = TIFFOpen(path, "r");
  if (!tif) return nullptr;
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

int ReadTiffPage(TImageRec* record, TTiffFile* file) {
  TiffInstallHandlers();
  tiff* tif = file->handle;
  uint32_t width = 0, height = 0;
  uint16_t photometric = PHOTOMETRIC_MINISWHITE, planar = PLANARCONFIG_CONTIG;
  if (!TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height) || !TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width)) {
    return kImageErrBadArgument;
  }
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
  TIFFGetField(tif, TIFFTAG_PLANARCONFIG, &planar);
  uint16_t bitsPerSample = 1;
  if (TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bitsPerSample) && bitsPerSample != 1 && bitsPerSample != 8) {
    return kImageErrBadArgument;
  }
  uint16_t samples = 1, orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
  if (samples < 1 || samples > 4) return kImageErrBadArgument;
  // Several bits of one pixel in separate bytes do not fit a bilevel row.
  if (bitsPerSample == 1 && (samples != 1 || planar != PLANARCONFIG_CONTIG)) return kImageErrBadArgument;
  if (!IsPlausiblePage(tif, width, height, bitsPerSample, samples)) {
    ReportMessage("ReadTiffPage", 1, "page de %u x %u refusee", width, height);
    return kImageErrBadArgument;
  }

  double xdpi = 0, ydpi = 0;
  ReadResolution(tif, width, xdpi, ydpi);
  const int status = ImageCreate(record, static_cast<int>(height), static_cast<int>(width),
                                 PixelTypeFor(bitsPerSample, samples));
  if (status != kImageOk) return status;
  ImageSetXDpi(record, static_cast<int>(xdpi));
  ImageSetYDpi(record, static_cast<int>(ydpi));
  const int loaded = LoadTiff(file, record, orientation, samples, planar);
  if (loaded != kImageOk) {
    ImageRelease(record);
    return loaded;
  }
  if (bitsPerSample == 1 && photometric == PHOTOMETRIC_MINISBLACK) (void)Invert(record);  // bilevel: always inverts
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

TImageList* ReadTiffPages(TTiffFile* file) {
  return ReadPages(file, [](TImageRec*) { return true; });
}

TImageList* ReadTiffPagesBilevel(TTiffFile* file, int ask) {
  return ReadPages(file, [ask](TImageRec* record) { return MakeBilevel(record, ask); });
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
