#pragma once
// The small modal window that watches a long job: its status line, a bar,
// the elapsed, remaining and total time, and Cancel. It reads the job's
// shared fields at each tick of its timer and never waits for the job; a
// job that ends before the first tick never shows the window.

#include <wx/dialog.h>
#include <wx/timer.h>

#include <cstdint>
#include <string>

class CMultiProgressTask;
class CProgressDlg;
class wxButton;
class wxGauge;
class wxStaticText;

// Hours (as many digits as needed), minutes and seconds: "100:00:00".
std::string FormatProgressTime(int64_t seconds);

class CProgressWindow : public wxDialog {
 public:
  static constexpr int kTimerId = 17;
  static constexpr int kTickMs = 500;
  static constexpr int kBarRange = 1000;

  CProgressWindow(CProgressDlg& job, wxWindow* parent);
  ~CProgressWindow() override;

  // Starts the ticks, then the modal run.
  int ShowModal() override;
  // The first request to show the window is dropped: the modal run starts
  // hidden and the first tick shows it.
  bool Show(bool show = true) override;
  // One tick: the bar, the three times and the status line from the job;
  // ends the modal run once the job is done, else shows the window.
  virtual void UpdateProgress();
  // Cancel and the close box: the job is asked to stop; the window stays
  // until the job has ended.
  virtual void OnCancel();

  bool WasShown() const { return m_wasShown; }
  wxGauge* GetBar() const { return m_bar; }
  wxButton* GetCancelButton() const { return m_cancel; }
  std::string GetElapsedText() const { return m_elapsedText; }
  std::string GetRemainingText() const { return m_remainingText; }
  std::string GetTotalText() const { return m_totalText; }
  std::string GetStatusLine() const;

 protected:
  // The share of the job done, 0 to 1.
  virtual double ShownFraction() const;
  CProgressDlg& Job() const { return m_job; }

 private:
  void CreateControls();

  CProgressDlg& m_job;
  wxTimer m_timer;
  bool m_hideFirstShow = true;
  bool m_wasShown = false;
  wxGauge* m_bar = nullptr;
  wxStaticText* m_status = nullptr;
  wxStaticText* m_elapsed = nullptr;
  wxStaticText* m_remaining = nullptr;
  wxStaticText* m_total = nullptr;
  wxButton* m_cancel = nullptr;
  std::string m_elapsedText;
  std::string m_remainingText;
  std::string m_totalText;
};

// The window of a job of several parallel tasks: the bar follows their
// combined fraction, and Cancel stops every task.
class CMultithreadProgressDlg : public CProgressWindow {
 public:
  CMultithreadProgressDlg(CMultiProgressTask& job, wxWindow* parent);

  void OnCancel() override;

 protected:
  double ShownFraction() const override;

 private:
  CMultiProgressTask& m_multiTask;
};

// Installs the window as the modal run of every progress job started on the
// user-interface thread; a job started elsewhere is waited for.
void InstallProgressWindow();
void RemoveProgressWindow();
