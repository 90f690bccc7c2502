/*
 * Tells whether the SANE library can be loaded by loading it and releasing it again.
 */
#include "images/scan/ScannerPresence.h"

#include "platform/dynlib/DynamicLibrary.h"

bool IsScannerLibraryInstalled() {
  TLibraryHandle library = LoadDynamicLibrary("libsane.so.1");
  if (!library) return false;
  (void)FreeDynamicLibrary(library);  // only its presence was asked
  return true;
}
