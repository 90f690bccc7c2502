#pragma once
// Shared objects loaded at run time: the platform's library loader behind
// three plain calls.

#include <string>

using TLibraryHandle = void*;

// Null when the library cannot be loaded.
TLibraryHandle LoadDynamicLibrary(const std::string& path);
// Null when the library exports no such symbol.
void* FindLibrarySymbol(TLibraryHandle library, const char* name);
// True when the library was let go (nothing to do for null).
bool FreeDynamicLibrary(TLibraryHandle library);
