#pragma once
// A file written beside its target and renamed over it only once complete, so a
// failed save keeps the file that was there.

#include <string>

class CReplaceFile {
 public:
  explicit CReplaceFile(std::string target);
  CReplaceFile(const CReplaceFile&) = delete;
  CReplaceFile& operator=(const CReplaceFile&) = delete;
  // Removes the temporary file unless it was committed.
  ~CReplaceFile();

  const std::string& TempPath() const { return m_temp; }
  // Renames the temporary file over the target; false when that fails.
  bool Commit();

 private:
  std::string m_target;
  std::string m_temp;
  bool m_committed = false;
};
