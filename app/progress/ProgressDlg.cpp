#include "app/progress/ProgressDlg.h"

namespace {
std::mutex g_runnerMutex;
CProgressDlg::ModalRunner g_runner;
}  // namespace

std::string CProgressDlg::GetStatusText() const {
  std::lock_guard lock(m_mutex);
  return m_status;
}

void CProgressDlg::SetStatus(std::string text) {
  std::lock_guard lock(m_mutex);
  m_status = std::move(text);
}

void CProgressDlg::RestartClock() {
  std::lock_guard lock(m_mutex);
  m_clockStart = std::chrono::steady_clock::now();
}

double CProgressDlg::GetElapsedSeconds() const {
  std::lock_guard lock(m_mutex);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_clockStart).count();
}

void CProgressDlg::SetDone() {
  {
    std::lock_guard lock(m_mutex);
    m_done.store(true);
  }
  m_doneSignal.notify_all();
}

void CProgressDlg::WaitUntilDone() {
  std::unique_lock lock(m_mutex);
  m_doneSignal.wait(lock, [this] { return m_done.load(); });
}

void CProgressDlg::SetModalRunner(ModalRunner runner) {
  std::lock_guard lock(g_runnerMutex);
  g_runner = std::move(runner);
}

void CProgressDlg::RunModal() {
  ModalRunner runner;
  {
    std::lock_guard lock(g_runnerMutex);
    runner = g_runner;
  }
  if (runner) runner(*this);
  // The window may close early (its own cancel); the job still ends first.
  WaitUntilDone();
}
