#include "instruments/threads/Thread.h"

#include <cstdio>
#include <system_error>

CThread::~CThread() {
  if (!m_thread.joinable()) return;
  if (!m_resumed) {
    m_abandoned.store(true);
    m_start->count_down();
  }
  m_thread.join();
}

bool CThread::Create(bool suspended, size_t /*stackSize*/) {
  if (m_thread.joinable() || m_start) return false;
  const auto start = std::make_shared<std::latch>(1);
  try {
    m_thread = std::thread([this, start] { Body(start); });
  } catch (const std::system_error&) {
    return false;
  }
  m_start = start;
  // A self-deleting object may be gone as soon as it runs: let go of the
  // thread before it can start, and touch nothing of the object after.
  if (m_autoDelete) m_thread.detach();
  if (!suspended) {
    m_resumed = true;
    start->count_down();
  }
  return true;
}

void CThread::Resume() {
  if (!m_start || m_resumed) return;
  m_resumed = true;
  const std::shared_ptr<std::latch> start = m_start;
  start->count_down();
}

void CThread::Join() {
  if (m_thread.joinable() && m_resumed) m_thread.join();
}

void CThread::Body(const std::shared_ptr<std::latch>& start) {
  start->wait();
  if (m_abandoned.load()) return;
  const uint32_t code = ThreadProc(this);
  if (m_autoDelete) {
    // An auto-deleting thread outlives whoever started it: its body ends it on return.
    delete this;
    return;
  }
  m_exitCode.store(code);
}

uint32_t CThread::ThreadProc(void* parameter) {
  if (!parameter) return 1;
  static_cast<CThread*>(parameter)->Execute();
  return 0;
}

int GetProcessorCount() {
  const unsigned count = std::thread::hardware_concurrency();
  return count == 0 ? 1 : static_cast<int>(count);
}

bool CanOpenFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}
