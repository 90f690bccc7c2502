/*
 * Sends printf-style reports to standard error through two replaceable hooks, with messages,
 * unlike errors, first filtered by level. The variadic functions only wrap their arguments in a
 * va_list for the hook.
 */
#include "images/library/ImageReport.h"

#include <cstdio>

void PrintError(const char* module, const char* format, va_list args) {
  if (module) std::fprintf(stderr, "%s: ", module);
  std::vfprintf(stderr, format, args);
  std::fputs(".\n", stderr);
}

void PrintMessage(const char* module, int level, const char* format, va_list args) {
  const char* prefix = level == 1 ? "**** " : level == 2 ? " *** " : level == 3 ? "  ** " : "   * ";
  std::fputs(prefix, stderr);
  if (module) std::fprintf(stderr, "%s: ", module);
  std::vfprintf(stderr, format, args);
  std::fputs(".\n", stderr);
}

// A hook set to null silences its kind of report, since the callers test it first.
TErrorHook ErrorHook = PrintError;
TMessageHook MessageHook = PrintMessage;
int MessageLevel = 1;

void ReportError(const char* module, const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (ErrorHook) ErrorHook(module, format, args);
  va_end(args);
}

void ReportMessageV(const char* module, int level, const char* format, va_list args) {
  // Lower levels matter more: with MessageLevel at 1, a level 3 message is dropped unformatted.
  if (level <= MessageLevel && MessageHook) MessageHook(module, level, format, args);
}

void ReportMessage(const char* module, int level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  ReportMessageV(module, level, format, args);
  va_end(args);
}
