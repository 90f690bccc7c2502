/*
 * Opens a path, checks on the open descriptor that it is a regular file, and reads its bytes into
 * a buffer sized beforehand. Checking the descriptor and not the path means that the file examined
 * is the file read. ReadInto serves both whole-file overloads, while ReadFileStart and
 * ReadWholeFileResult take the same steps with their own size rule or error reporting. Buffers are
 * trimmed afterwards to the count ReadUpTo gives.
 */
#include "platform/paths/ReadFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <stdexcept>

namespace {

class FileDescriptor {
 public:
  // O_CLOEXEC keeps the descriptor out of programs this process starts; O_NOCTTY keeps a terminal
  // at that path from becoming the controlling one.
  explicit FileDescriptor(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  int Get() const { return m_fd; }

 private:
  int m_fd;
};

// The size of a regular open file; false for anything else.
bool RegularFileSize(int fd, std::size_t& size) {
  struct stat info {};
  // A negative fd is refused here, so callers may pass the result of a failed open unchecked.
  if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) return false;
  size = static_cast<std::size_t>(info.st_size);
  return true;
}

// Reads up to size bytes; a file that changed size meanwhile gives what it has.
bool ReadUpTo(int fd, char* into, std::size_t size, std::size_t& got) {
  got = 0;
  while (got < size) {
    // A read may give less than asked: with size 10 and a first read of 4, the next asks for 6
    // bytes at offset 4.
    const ssize_t n = ::read(fd, into + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

template <typename Bytes>
bool ReadInto(const std::string& path, Bytes& bytes, std::size_t limit) {
  FileDescriptor file(path);
  std::size_t size = 0;
  if (!RegularFileSize(file.Get(), size) || size > limit) return false;
  try {
    bytes.resize(size);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  std::size_t got = 0;
  // After a failed read the buffer still has its full size, so its contents mean something only
  // when the answer is true.
  if (!ReadUpTo(file.Get(), reinterpret_cast<char*>(bytes.data()), size, got)) return false;
  bytes.resize(got);
  return true;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes, std::size_t limit) {
  return ReadInto(path, bytes, limit);
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::size_t limit) {
  return ReadInto(path, bytes, limit);
}

bool ReadFileStart(const std::string& path, std::size_t count, std::vector<uint8_t>& bytes) {
  FileDescriptor file(path);
  std::size_t size = 0;
  if (!RegularFileSize(file.Get(), size)) return false;
  bytes.resize(count);
  std::size_t got = 0;
  if (!ReadUpTo(file.Get(), reinterpret_cast<char*>(bytes.data()), count, got)) return false;
  bytes.resize(got);
  return true;
}

TLoadResult ReadWholeFileResult(const std::string& path, std::vector<uint8_t>& bytes, std::size_t limit, bool whole) {
  bytes.clear();
  FileDescriptor file(path);
  if (file.Get() < 0) return TLoadResult::CannotOpen(errno);
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) return TLoadResult::CannotRead(errno);
  if (S_ISDIR(info.st_mode)) return TLoadResult::CannotRead(EISDIR);
  std::size_t size = 0;
  if (!RegularFileSize(file.Get(), size)) return TLoadResult::CannotRead(EINVAL);
  if (size > limit) return TLoadResult::CannotRead(EFBIG);
  try {
    bytes.resize(size);
  } catch (const std::bad_alloc&) {
    return TLoadResult::CannotRead(ENOMEM);
  }
  std::size_t got = 0;
  if (!ReadUpTo(file.Get(), reinterpret_cast<char*>(bytes.data()), size, got)) return TLoadResult::CannotRead(errno);
  // With a size of 4096 and 10 bytes read, whole answers EIO; without it the 10 bytes count as
  // loaded.
  if (whole && got != size) return TLoadResult::CannotRead(EIO);
  bytes.resize(got);
  return TLoadResult::Loaded();
}
