#include "platform/dynlib/DynamicLibrary.h"

#include <dlfcn.h>

TLibraryHandle LoadDynamicLibrary(const std::string& path) {
  if (path.empty()) return nullptr;
  // Local binding: two plug-ins exporting the same names must not see each other's.
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* FindLibrarySymbol(TLibraryHandle library, const char* name) {
  if (!library || !name) return nullptr;
  return dlsym(library, name);
}

bool FreeDynamicLibrary(TLibraryHandle library) { return !library || dlclose(library) == 0; }
