/*
 * Names a temporary file beside the target, then renames it into place on Commit or removes it on
 * destruction.
 */
#include "images/library/ReplaceFile.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>

namespace {
std::atomic<unsigned> g_tempCounter{0};
}

// The process id and the counter keep two savers of one target from sharing a temporary file.
// m_temp is built from m_target, which must therefore stay declared before it.
CReplaceFile::CReplaceFile(std::string target)
    : m_target(std::move(target)),
      m_temp(m_target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(g_tempCounter++)) {}

CReplaceFile::~CReplaceFile() {
  if (m_committed) return;
  std::error_code ec;
  std::filesystem::remove(m_temp, ec);
}

bool CReplaceFile::Commit() {
  std::error_code ec;
  std::filesystem::rename(m_temp, m_target, ec);
  // After a failed rename this stays false, so the destructor still removes the temporary file.
  m_committed = !ec;
  return m_committed;
}
