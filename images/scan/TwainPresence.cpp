/*
 * Answers by trying to load the library and at once releasing it again.
 */
#include "images/scan/TwainPresence.h"

#include "platform/dynlib/DynamicLibrary.h"

bool IsTwainInstalled() {
  TLibraryHandle library = LoadDynamicLibrary("libsane.so.1");
  if (!library) return false;
  (void)FreeDynamicLibrary(library);  // only its presence was asked
  return true;
}
