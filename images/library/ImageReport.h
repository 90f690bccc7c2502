#pragma once
// How the image library reports: errors and messages go through two hooks that
// write to the standard error stream. Nothing ends the process; the operation
// that failed returns its status as well.

#include <cstdarg>

using TErrorHook = void (*)(const char* module, const char* format, va_list args);
using TMessageHook = void (*)(const char* module, int level, const char* format, va_list args);

// "module: message.\n" on the standard error stream.
void PrintError(const char* module, const char* format, va_list args);
// A level prefix ("**** " for 1, " *** " for 2, "  ** " for 3, "   * " else),
// then "module: message.\n".
void PrintMessage(const char* module, int level, const char* format, va_list args);

extern TErrorHook ErrorHook;      // PrintError
extern TMessageHook MessageHook;  // PrintMessage
extern int MessageLevel;          // 1: only level-1 messages appear

void ReportError(const char* module, const char* format, ...) __attribute__((format(printf, 2, 3)));
void ReportMessage(const char* module, int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
void ReportMessageV(const char* module, int level, const char* format, va_list args);
