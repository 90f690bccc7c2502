/*
 * Pulls one page out of a SANE device block by block and turns the collected bytes into an image
 * record. ReadSanePage asks for the layout, has CheckSaneLayout accept it before any size is
 * computed from it, gathers bytes up to a limit, and hands the whole rows to SaneRowsToImage. The
 * device is reached only through the TSaneReadCalls table, so the loop does not depend on the
 * library itself. Whenever the loop stops before the device has reported an end or an error, it
 * calls cancel.
 */
#include "images/scan/SaneTransfer.h"

#include <sane/sane.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kReadBlock = 32768;
constexpr int kMaxEmptyReads = 100000;

int ChannelsOf(int format) { return format == SANE_FRAME_RGB ? 3 : 1; }

// The grey level of sample i of a row (0 black, 255 white).
int SampleAt(const uint8_t* row, int depth, int index) {
  if (depth == 8) return row[index];
  // Copied rather than read through a uint16_t pointer, since row is a plain byte buffer with no
  // promise of alignment. The shift turns 0xABCD into 0xAB.
  uint16_t value;
  std::memcpy(&value, row + 2 * static_cast<size_t>(index), 2);  // host byte order, as SANE sends it
  return value >> 8;
}

int LibraryParameters(void* device, int* format, int* depth, int* pixelsPerLine, int* bytesPerLine, int* lines) {
  SANE_Parameters parameters{};
  const SANE_Status status = sane_get_parameters(static_cast<SANE_Handle>(device), &parameters);
  *format = parameters.format;
  *depth = parameters.depth;
  *pixelsPerLine = parameters.pixels_per_line;
  *bytesPerLine = parameters.bytes_per_line;
  *lines = parameters.lines;
  return status;
}

int LibraryRead(void* device, uint8_t* buffer, int maximum, int* length) {
  // Starts at 0 so that *length is defined even if the call fails without setting it.
  SANE_Int got = 0;
  const SANE_Status status = sane_read(static_cast<SANE_Handle>(device), buffer, maximum, &got);
  *length = got;
  return status;
}

void LibraryCancel(void* device) { sane_cancel(static_cast<SANE_Handle>(device)); }

}  // namespace

const TSaneReadCalls& SaneLibraryCalls() {
  // Built once and kept for the life of the program, so the reference stays valid; ReadSanePage
  // uses it as its default argument.
  static const TSaneReadCalls calls{LibraryParameters, LibraryRead, LibraryCancel};
  return calls;
}

int CheckSaneLayout(const TSaneLayout& layout) {
  const bool single = layout.format == SANE_FRAME_GRAY || layout.format == SANE_FRAME_RGB;
  // A separate red, green or blue frame counts as one channel, so its samples are used directly as
  // grey levels.
  const bool channel = layout.format == SANE_FRAME_RED || layout.format == SANE_FRAME_GREEN ||
                       layout.format == SANE_FRAME_BLUE;
  if (!single && !channel) return kImageErrBadArgument;
  if (layout.depth != 1 && layout.depth != 8 && layout.depth != 16) return kImageErrBadArgument;
  if (layout.depth == 1 && layout.format == SANE_FRAME_RGB) return kImageErrBadArgument;
  if (layout.pixelsPerLine <= 0 || layout.pixelsPerLine > 65535) return kImageErrBadArgument;
  // Bits rounded up to whole bytes: 2481 pixels at depth 1 need 311 bytes, 2480 RGB pixels at
  // depth 8 need 7440. A longer line is accepted as padded; a shorter one would let the row loops
  // read into the next row or past the end.
  const int64_t needed = (int64_t{layout.pixelsPerLine} * ChannelsOf(layout.format) * layout.depth + 7) / 8;
  if (layout.bytesPerLine < needed) return kImageErrBadArgument;
  if (layout.lines == 0 || layout.lines < -1 || layout.lines > kSaneMaxRows) return kImageErrBadArgument;
  // Multiplied in 64 bits, because the product of two int values could overflow. An unknown height
  // (-1) skips this test and is held to the limit while reading.
  if (layout.lines > 0 && int64_t{layout.bytesPerLine} * layout.lines > kSaneMaxPageBytes) return kImageErrBadArgument;
  return kImageOk;
}

TImageRecPtr SaneRowsToImage(const TSaneLayout& layout, const uint8_t* rows, int rowCount) {
  if (CheckSaneLayout(layout) != kImageOk || rowCount <= 0) return nullptr;
  const int width = layout.pixelsPerLine;
  TImageRecPtr record(ImageNew());
  if (!record) return nullptr;
  const bool bilevel = layout.depth == 1;
  // ImageCreate takes the row count before the width.
  if (ImageCreate(record.get(), rowCount, width, bilevel ? kPixelBilevel : kPixelGrey) != kImageOk) return nullptr;
  const int channels = ChannelsOf(layout.format);
  for (int y = 0; y < rowCount; ++y) {
    const uint8_t* source = rows + static_cast<size_t>(y) * static_cast<size_t>(layout.bytesPerLine);
    uint8_t* target = ImageGetRow(record.get(), y);
    if (bilevel) {
      const int bytes = (width + 7) / 8;
      std::memcpy(target, source, static_cast<size_t>(bytes));
      // Clears the rest of the record's row, which the device's bytes do not cover.
      std::memset(target + bytes, 0, static_cast<size_t>(record->stride - bytes));
      continue;
    }
    for (int x = 0; x < width; ++x) {
      int sum = 0;
      // Samples of a pixel lie side by side, so pixel 2 of an RGB row uses samples 6, 7 and 8.
      // Levels 200, 100 and 60 sum to 360 and give 120.
      for (int c = 0; c < channels; ++c) sum += SampleAt(source, layout.depth, x * channels + c);
      target[x] = static_cast<uint8_t>(sum / channels);
    }
  }
  return record;
}

TSaneReadResult ReadSanePage(void* device, const TSaneReadMonitor& monitor, const TSaneReadCalls& calls) {
  TSaneReadResult result;
  TSaneLayout layout{};
  result.status = calls.getParameters(device, &layout.format, &layout.depth, &layout.pixelsPerLine,
                                      &layout.bytesPerLine, &layout.lines);
  if (result.status != SANE_STATUS_GOOD) return result;
  if (CheckSaneLayout(layout) != kImageOk) {
    result.status = SANE_STATUS_UNSUPPORTED;
    return result;
  }
  const int64_t rowBytes = layout.bytesPerLine;
  const int64_t expected = layout.lines > 0 ? rowBytes * layout.lines : -1;
  // The most this page may hold: the announced size, or the limit when the
  // height is unknown.
  const int64_t limit = expected > 0 ? expected : std::min<int64_t>(kSaneMaxPageBytes, rowBytes * kSaneMaxRows);
  std::vector<uint8_t> page;
  // With an unknown height only 1024 rows are reserved, not the whole limit: 7440-byte rows take
  // about 7.6 million bytes at first, though the page may grow to 446.4 million.
  page.reserve(static_cast<size_t>(expected > 0 ? expected : std::min<int64_t>(limit, rowBytes * 1024)));
  std::vector<uint8_t> block(kReadBlock);
  bool tooLarge = false;
  int emptyReads = 0;
  int64_t dropped = 0;
  if (monitor && !monitor(0, expected)) {
    calls.cancel(device);
    result.cancelled = true;
    result.status = SANE_STATUS_CANCELLED;
    return result;
  }
  for (;;) {
    int length = 0;
    const int status = calls.read(device, block.data(), kReadBlock, &length);
    // The normal end of a page, so it must be tested before other statuses are treated as
    // failures.
    if (status == SANE_STATUS_EOF) break;
    if (status != SANE_STATUS_GOOD) {
      result.status = status;
      result.cancelled = status == SANE_STATUS_CANCELLED;
      return result;
    }
    // A device that keeps answering without data, or keeps sending once its
    // page is full, is not waited for without end.
    emptyReads = length > 0 ? 0 : emptyReads + 1;
    if (emptyReads > kMaxEmptyReads) {
      calls.cancel(device);
      result.status = SANE_STATUS_IO_ERROR;
      return result;
    }
    const int64_t room = limit - static_cast<int64_t>(page.size());
    // Never more than the room left, so page cannot pass limit; a full page keeps 0 bytes and the
    // rest counts as dropped.
    const int64_t kept = std::clamp<int64_t>(length, 0, room);
    page.insert(page.end(), block.begin(), block.begin() + kept);
    dropped += length - kept;
    // Without a known height, a page that outgrows the limit is refused.
    if (expected < 0 && length > room) {
      tooLarge = true;
      break;
    }
    // Surplus is tolerated up to one more page's worth, then the device is stopped. The page is
    // already full by then, so it is still built and returned as good.
    if (expected > 0 && dropped > expected) {
      calls.cancel(device);
      break;
    }
    if (monitor && !monitor(static_cast<int64_t>(page.size()), expected)) {
      calls.cancel(device);
      result.cancelled = true;
      result.status = SANE_STATUS_CANCELLED;
      return result;
    }
  }
  if (tooLarge) {
    calls.cancel(device);
    result.status = SANE_STATUS_NO_MEM;
    return result;
  }
  // Only whole rows make the page; a device that sent less gives a shorter one.
  const int rows = static_cast<int>(static_cast<int64_t>(page.size()) / rowBytes);
  // With 7440-byte rows, 100000 bytes give 13 rows and the last 3280 bytes are left out. Less than
  // one row gives 0, for which SaneRowsToImage returns null and the status becomes
  // SANE_STATUS_NO_MEM.
  result.page = SaneRowsToImage(layout, page.data(), rows);
  result.status = result.page ? SANE_STATUS_GOOD : SANE_STATUS_NO_MEM;
  return result;
}
