#pragma once
// Reading a whole file that came from anywhere: only a regular file is read
// (a directory, a device or a pipe is refused before anything is asked of
// it), a failed read is a false answer and never an exception, and a file
// larger than the caller's limit is refused before its bytes are allocated.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/io/LoadResult.h"

constexpr std::size_t kNoFileSizeLimit = std::numeric_limits<std::size_t>::max();

[[nodiscard]] bool ReadWholeFile(const std::string& path, std::string& bytes, std::size_t limit = kNoFileSizeLimit);
[[nodiscard]] bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::size_t limit = kNoFileSizeLimit);

// Up to `count` bytes from the start of a regular file; false when it cannot
// be opened or read, or is not a regular file.
[[nodiscard]] bool ReadFileStart(const std::string& path, std::size_t count, std::vector<uint8_t>& bytes);

// As ReadWholeFile, saying why a file is not read: it cannot be opened (with
// the system's reason), is not a regular file, is over the limit, or a read
// failed. With whole, a file that gives fewer bytes than its size (it shrank,
// or is one of the kernel's own) is not read either.
TLoadResult ReadWholeFileResult(const std::string& path, std::vector<uint8_t>& bytes,
                                std::size_t limit = kNoFileSizeLimit, bool whole = false);
