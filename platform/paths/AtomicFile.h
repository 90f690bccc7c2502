#pragma once
// Saving a whole file so that a failed save keeps the file that was there.

#include <cstddef>
#include <string>

// Writes the bytes to a new temporary file beside path, flushes it to disk and
// renames it over path. On any failure the temporary file is removed, path is
// left as it was, and the result is false.
bool WriteFileAtomically(const std::string& path, const void* bytes, std::size_t size);
inline bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
  return WriteFileAtomically(path, bytes.data(), bytes.size());
}
