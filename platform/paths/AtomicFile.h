#pragma once
// Saving a whole file so that a failed save keeps the file that was there.
//
// The bytes go to a temporary file beside the target that has no name until
// it is complete (where the file system cannot do that, a temporary name
// created exclusively: a name planted there in advance is never followed),
// flushed to disk and renamed over the target only once complete: a save
// killed half-way leaves nothing beside the target. A save through a symbolic link
// replaces the file the link names and keeps the link; the new file keeps
// the old one's permissions (a new file gets the usual ones); a target that
// is read-only is refused and kept.

#include <cstddef>
#include <string>

class CAtomicFile {
 public:
  explicit CAtomicFile(const std::string& path);
  CAtomicFile(const CAtomicFile&) = delete;
  CAtomicFile& operator=(const CAtomicFile&) = delete;
  // Removes the temporary file unless it was committed.
  ~CAtomicFile();

  // False when the target is read-only or no temporary file could be made.
  bool IsOpen() const { return m_fd >= 0; }
  // The temporary file, open for writing; -1 when not open.
  int Descriptor() const { return m_fd; }
  // The temporary file's name, or a name that says what it is for one that
  // has none.
  const std::string& TempPath() const { return m_temp; }
  // Appends the bytes to the temporary file; false when not all were written.
  [[nodiscard]] bool Write(const void* bytes, std::size_t size);
  // The file that the save replaces (the end of the link it came through).
  const std::string& TargetPath() const { return m_target; }
  // Flushes the temporary file, gives it the target's permissions and
  // renames it over the target; false when any of that fails.
  [[nodiscard]] bool Commit();
  // As Commit, but only where no file has the target's name: a file there
  // (even one that appeared while the bytes were written) is kept, and the
  // save fails.
  [[nodiscard]] bool CommitAsNew();

 private:
  // Flushes and closes the temporary file with the target's permissions.
  bool Finish();
  // Gives the unnamed file the name and closes it.
  bool LinkUnnamed(const std::string& name);

  std::string m_target;
  std::string m_temp;
  int m_fd = -1;
  unsigned m_mode = 0;
  bool m_committed = false;
  bool m_unnamed = false;
};

// Writes the bytes through a CAtomicFile. False, with path left as it was,
// on any failure.
[[nodiscard]] bool WriteFileAtomically(const std::string& path, const void* bytes, std::size_t size);
[[nodiscard]] inline bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
  return WriteFileAtomically(path, bytes.data(), bytes.size());
}
