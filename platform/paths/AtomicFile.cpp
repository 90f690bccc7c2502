#include "platform/paths/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool WriteAllBytes(int fd, const char* bytes, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The file a path names once every symbolic link on the way is followed; a
// link that names nothing yet names where the file will be made.
std::string ResolvedTarget(const std::string& path) {
  fs::path target = path;
  std::error_code ec;
  // A bounded walk: a loop of links is left where it stands.
  for (int hops = 0; hops < 40 && fs::is_symlink(target, ec); ++hops) {
    const fs::path next = fs::read_symlink(target, ec);
    if (ec) break;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target.string();
}

// The permissions the saved file gets: the old file's, else the usual ones.
// False for a target that exists and may not be written.
bool TargetMode(const std::string& target, unsigned& mode) {
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
    return errno == ENOENT;
  }
  // A file no one may write is read-only even to the administrator.
  if ((info.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) return false;
  mode = info.st_mode & 07777;
  return true;
}

}  // namespace

CAtomicFile::CAtomicFile(const std::string& path) {
  if (path.empty()) return;
  m_target = ResolvedTarget(path);
  if (!TargetMode(m_target, m_mode)) return;
  // A file without a name until it is complete: a save that is killed
  // half-way leaves nothing behind.
  const std::string folder = fs::path(m_target).parent_path().string();
  m_fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (m_fd >= 0) {
    m_unnamed = true;
    m_temp = m_target + " (being written)";
    return;
  }
  // File systems without unnamed files get a temporary name.
  std::vector<char> pattern(m_target.begin(), m_target.end());
  const std::string suffix = ".XXXXXX";
  pattern.insert(pattern.end(), suffix.begin(), suffix.end());
  pattern.push_back('\0');
  // mkstemp creates the name exclusively and private to the user.
  m_fd = ::mkstemp(pattern.data());
  if (m_fd >= 0) m_temp = pattern.data();
}

CAtomicFile::~CAtomicFile() {
  if (m_fd >= 0) ::close(m_fd);
  if (!m_committed && !m_unnamed && !m_temp.empty()) ::unlink(m_temp.c_str());
}

bool CAtomicFile::Write(const void* bytes, size_t size) {
  return m_fd >= 0 && WriteAllBytes(m_fd, static_cast<const char*>(bytes), size);
}

bool CAtomicFile::Finish() {
  if (m_fd < 0 || m_committed) return false;
  bool ok = ::fchmod(m_fd, static_cast<mode_t>(m_mode)) == 0;
  ok = ::fsync(m_fd) == 0 && ok;
  if (m_unnamed) {
    // The bytes get their name from the open descriptor: it stays open.
    if (ok) return true;
    ::close(m_fd);
    m_fd = -1;
    return false;
  }
  ok = ::close(m_fd) == 0 && ok;
  m_fd = -1;
  return ok;
}

bool CAtomicFile::LinkUnnamed(const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
  const bool ok = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
  ::close(m_fd);
  m_fd = -1;
  return ok;
}

bool CAtomicFile::Commit() {
  if (!Finish()) return false;
  if (m_unnamed) {
    // Named beside the target for the one step of the rename only.
    m_temp = m_target + "." + std::to_string(::getpid()) + ".saving";
    m_unnamed = false;
    (void)::unlink(m_temp.c_str());  // a name left by a save killed in that step
    if (!LinkUnnamed(m_temp)) {
      m_temp.clear();
      return false;
    }
  }
  const bool ok = std::rename(m_temp.c_str(), m_target.c_str()) == 0;
  m_committed = ok;
  return ok;
}

bool CAtomicFile::CommitAsNew() {
  if (!Finish()) return false;
  // A hard link is made only where no name is: the check and the making
  // are one step.
  if (m_unnamed) {
    m_committed = LinkUnnamed(m_target);
    return m_committed;
  }
  const bool ok = ::link(m_temp.c_str(), m_target.c_str()) == 0;
  if (ok) (void)::unlink(m_temp.c_str());  // the target holds the bytes; a left temporary name harms nothing
  m_committed = ok;
  return ok;
}

bool WriteFileAtomically(const std::string& path, const void* bytes, size_t size) {
  CAtomicFile file(path);
  return file.Write(bytes, size) && file.Commit();
}
