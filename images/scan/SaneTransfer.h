#pragma once
// Reads one page from a started SANE device into a page record: bilevel for
// 1-bit grey frames (a set bit is black, as SANE sends it), grey otherwise
// (colour is averaged, 16-bit samples keep their high byte). The reader trusts
// nothing the device says: rows are read within the parameters' bounds, a
// device that does not know its height grows the page up to a limit, and
// bytes beyond the page are read and dropped.

#include <cstdint>
#include <functional>

#include "images/library/ImageRec.h"

// Pages taller than this, or larger than kSaneMaxPageBytes, are refused.
constexpr int kSaneMaxRows = 60000;
constexpr int64_t kSaneMaxPageBytes = int64_t{1} << 29;

struct TSaneReadResult {
  TImageRecPtr page;  // null when no page arrived
  int status = 0;     // SANE_Status of the end of the transfer
  bool cancelled = false;
};

// monitor(bytes read, bytes expected or -1) before the first block and after
// each one; false cancels.
using TSaneReadMonitor = std::function<bool(int64_t, int64_t)>;

// The three SANE calls a transfer makes (the library's own unless a test
// stands in for a device). Status values are SANE_Status.
struct TSaneReadCalls {
  int (*getParameters)(void* device, int* format, int* depth, int* pixelsPerLine, int* bytesPerLine, int* lines);
  int (*read)(void* device, uint8_t* buffer, int maximum, int* length);
  void (*cancel)(void* device);
};
const TSaneReadCalls& SaneLibraryCalls();

// device is a SANE_Handle on which sane_start succeeded.
TSaneReadResult ReadSanePage(void* device, const TSaneReadMonitor& monitor,
                             const TSaneReadCalls& calls = SaneLibraryCalls());

// The page layout a device announced, checked: 0 when usable.
struct TSaneLayout {
  int format;         // SANE_Frame
  int depth;          // 1, 8 or 16
  int pixelsPerLine;
  int bytesPerLine;
  int lines;          // -1 when unknown
};
[[nodiscard]] int CheckSaneLayout(const TSaneLayout& layout);
// Builds the record from rows of bytesPerLine bytes, rows top first.
TImageRecPtr SaneRowsToImage(const TSaneLayout& layout, const uint8_t* rows, int rowCount);
