/*
 * Holds the status text, start time and done flag that a job's thread and the waiting thread share
 * under one mutex. RunModal calls the installed runner, if there is one, and then blocks until
 * SetDone is called.
 */
#include "app/progress/ProgressDlg.h"

CProgramHook<CProgressDlg::ModalRunner>& CProgressDlg::ModalRunnerHook() {
  static CProgramHook<ModalRunner> runner;
  return runner;
}

CProgramHook<CProgressDlg::Clock>& CProgressDlg::ClockHook() {
  static CProgramHook<Clock> clock;
  return clock;
}

std::chrono::steady_clock::time_point CProgressDlg::Now() {
  const Clock clock = ClockHook().Get();
  return clock ? clock() : std::chrono::steady_clock::now();
}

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
  // Now() calls a hooked clock while m_mutex is held.
  m_clockStart = Now();
}

double CProgressDlg::GetElapsedSeconds() const {
  std::lock_guard lock(m_mutex);
  return std::chrono::duration<double>(Now() - m_clockStart).count();
}

void CProgressDlg::SetDone() {
  {
    // Without the lock, the notification could fall between the waiter's test of the flag and its
    // sleep, and be lost.
    std::lock_guard lock(m_mutex);
    m_done.store(true);
  }
  m_doneSignal.notify_all();
}

void CProgressDlg::WaitUntilDone() {
  std::unique_lock lock(m_mutex);
  // Returns at once when the flag is already set.
  m_doneSignal.wait(lock, [this] { return m_done.load(); });
}

void CProgressDlg::RunModal() {
  if (const ModalRunner runner = ModalRunnerHook().Get()) runner(*this);
  // The window may close early (its own cancel); the job still ends first.
  WaitUntilDone();
}
