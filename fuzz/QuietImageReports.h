#pragma once
// Damaged pages make the image library report on every input: the messages
// are formatted (their arguments are fuzzed too) but not printed.

#include <cstdarg>
#include <cstdio>

#include "images/library/ImageReport.h"

inline void QuietImageMessage(const char* module, int level, const char* format, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  (void)module;
  (void)level;
}

inline void QuietImageError(const char* module, const char* format, va_list args) {
  QuietImageMessage(module, 1, format, args);
}

inline void QuietImageReports() {
  MessageHook = QuietImageMessage;
  ErrorHook = QuietImageError;
}
