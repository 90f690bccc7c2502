#pragma once
// The fields a long job shares with the progress window that watches it: the
// fraction done, the status line, and the done and cancelled flags. The job
// writes them on its worker thread; the window reads them at its timer ticks
// and sets the cancelled flag. Headless, the caller simply waits for the job.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "platform/hooks/ProgramHook.h"

class CProgressDlg {
 public:
  CProgressDlg() = default;
  CProgressDlg(const CProgressDlg&) = delete;
  CProgressDlg& operator=(const CProgressDlg&) = delete;
  virtual ~CProgressDlg() = default;

  double GetFraction() const { return m_fraction.load(); }
  std::string GetStatusText() const;
  bool IsDone() const { return m_done.load(); }
  bool IsCancelled() const { return m_cancelled.load(); }
  void Cancel() { m_cancelled.store(true); }

  // The elapsed-time clock starts with the dialog; a job that begins a new
  // phase starts it again.
  void RestartClock();
  double GetElapsedSeconds() const;
  // The clock the elapsed time is read from: the steady clock, unless a test
  // steps one of its own.
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static CProgramHook<Clock>& ClockHook();
  static std::chrono::steady_clock::time_point Now();

  // What runs while a job works on its worker thread: the user interface
  // installs its modal progress window; without one, the caller waits.
  using ModalRunner = std::function<void(CProgressDlg&)>;
  static CProgramHook<ModalRunner>& ModalRunnerHook();
  static void SetModalRunner(ModalRunner runner) { ModalRunnerHook().Exchange(std::move(runner)); }
  // Blocks until the job has set its done flag.
  void WaitUntilDone();

 protected:
  void SetFraction(double fraction) { m_fraction.store(fraction); }
  void SetStatus(std::string text);
  void SetDone();
  void ClearDone() { m_done.store(false); }
  void ClearCancelled() { m_cancelled.store(false); }
  // Runs the installed modal window, or waits.
  void RunModal();

 private:
  std::atomic<double> m_fraction{0.0};
  std::atomic<bool> m_done{false};
  std::atomic<bool> m_cancelled{false};
  mutable std::mutex m_mutex;
  std::condition_variable m_doneSignal;
  std::string m_status;
  std::chrono::steady_clock::time_point m_clockStart = Now();
};
