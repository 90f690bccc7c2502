// A page file (TIFF or BMP) as the page list opens it and as the page-image
// object loads its first page.

#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "FuzzSupport.h"
#include "images/gear/Gear.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageList.h"
#include "images/library/ImageReport.h"

namespace {

// Damaged pages make the library report on every input: the messages are
// formatted (their arguments are fuzzed too) but not printed.
void QuietMessage(const char* module, int level, const char* format, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  (void)module;
  (void)level;
}

void QuietError(const char* module, const char* format, va_list args) { QuietMessage(module, 1, format, args); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MessageHook = QuietMessage;
  ErrorHook = QuietError;
  const std::string path = WriteFuzzInput("page.tif", data, size);
  int formatCode = 0;
  ImageListFree(LoadImageFile(path.c_str(), &formatCode));
  CGear gear;
  // A damaged page is refused; the target only looks for crashes.
  (void)gear.LoadPage(path.c_str(), 1, 0);
  return 0;
}
