#include "app/ui/ProgressWindow.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/thread.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "app/progress/MultiProgressTask.h"
#include "app/progress/ProgressDlg.h"

namespace {

constexpr int kIdStatus = 2052;
constexpr int kIdBar = 2042;
constexpr int kIdElapsed = 2049;
constexpr int kIdRemaining = 2050;
constexpr int kIdTotal = 2051;
// Below this share no estimate is made: the first moments of a job say
// little about its length.
constexpr double kEstimateFrom = 0.01;

wxStaticText* AddTimeRow(wxWindow* parent, wxFlexGridSizer* rows, const char* label, int id) {
  rows->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
  auto* value = new wxStaticText(parent, id, wxString());
  rows->Add(value, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
  return value;
}

}  // namespace

std::string FormatProgressTime(int64_t seconds) {
  seconds = std::max<int64_t>(seconds, 0);
  char text[40];
  std::snprintf(text, sizeof(text), "%02" PRId64 ":%02" PRId64 ":%02" PRId64, seconds / 3600, (seconds % 3600) / 60,
                seconds % 60);
  return text;
}

CProgressWindow::CProgressWindow(CProgressDlg& job, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, " Please Wait", wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX),
      m_job(job),
      m_timer(this, kTimerId) {
  CreateControls();
  // Escape is handled below, whatever the state of the button.
  SetEscapeId(wxID_NONE);
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { UpdateProgress(); }, kTimerId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
  // Enter does not end the window: only the job's end does.
  Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, wxID_OK);
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (key == WXK_ESCAPE) OnCancel();
    else if (key != WXK_RETURN && key != WXK_NUMPAD_ENTER) event.Skip();
  });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    if (event.CanVeto()) event.Veto();
    OnCancel();
  });
}

CProgressWindow::~CProgressWindow() { m_timer.Stop(); }

void CProgressWindow::CreateControls() {
  auto* column = new wxBoxSizer(wxVERTICAL);
  m_status = new wxStaticText(this, kIdStatus, wxString(), wxDefaultPosition, wxSize(320, -1),
                              wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
  column->Add(m_status, 0, wxEXPAND | wxALL, 8);
  m_bar = new wxGauge(this, kIdBar, kBarRange, wxDefaultPosition, wxSize(320, 16));
  column->Add(m_bar, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  auto* rows = new wxFlexGridSizer(2, 4, 12);
  rows->AddGrowableCol(1);
  m_elapsed = AddTimeRow(this, rows, "Current Time:", kIdElapsed);
  m_remaining = AddTimeRow(this, rows, "Remaining time:", kIdRemaining);
  m_total = AddTimeRow(this, rows, "Total time:", kIdTotal);
  column->Add(rows, 0, wxEXPAND | wxALL, 8);
  m_cancel = new wxButton(this, wxID_CANCEL, "Cancel");
  column->Add(m_cancel, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 8);
  SetSizerAndFit(column);
  Centre();
}

int CProgressWindow::ShowModal() {
  (void)m_timer.Start(kTickMs);  // a timer that cannot start would leave the window up: the job's end ends it too
  return wxDialog::ShowModal();
}

bool CProgressWindow::Show(bool show) {
  if (show && m_hideFirstShow) {
    m_hideFirstShow = false;
    return false;
  }
  m_wasShown = m_wasShown || show;
  return wxDialog::Show(show);
}

double CProgressWindow::ShownFraction() const { return m_job.GetFraction(); }

std::string CProgressWindow::GetStatusLine() const { return m_status->GetLabel().utf8_string(); }

void CProgressWindow::UpdateProgress() {
  const double fraction = std::clamp(ShownFraction(), 0.0, 1.0);
  m_bar->SetValue(static_cast<int>(fraction * kBarRange));
  const double seconds = m_job.GetElapsedSeconds();
  const auto elapsed = static_cast<int64_t>(seconds);
  m_elapsedText = FormatProgressTime(elapsed);
  if (fraction > kEstimateFrom) {
    // Estimated from the time to the fraction of a second: a job shorter
    // than its first whole second has a length too.
    const int64_t total = std::llround(seconds / fraction);
    m_totalText = FormatProgressTime(total);
    m_remainingText = FormatProgressTime(total - elapsed);
  }
  m_elapsed->SetLabel(wxString::FromUTF8(m_elapsedText));
  m_remaining->SetLabel(wxString::FromUTF8(m_remainingText));
  m_total->SetLabel(wxString::FromUTF8(m_totalText));
  m_status->SetLabel(wxString::FromUTF8(m_job.GetStatusText()));
  if (m_job.IsDone()) {
    m_timer.Stop();
    if (IsModal()) EndModal(0);
    return;
  }
  if (!IsShown()) (void)Show(true);  // false only while the first show is held back
}

void CProgressWindow::OnCancel() {
  m_job.Cancel();
  m_cancel->Disable();
}

CMultithreadProgressDlg::CMultithreadProgressDlg(CMultiProgressTask& job, wxWindow* parent)
    : CProgressWindow(job, parent), m_multiTask(job) {}

double CMultithreadProgressDlg::ShownFraction() const { return m_multiTask.GetOverallFraction(); }

void CMultithreadProgressDlg::OnCancel() {
  CProgressWindow::OnCancel();
  m_multiTask.CancelAll();
}

void InstallProgressWindow() {
  CProgressDlg::SetModalRunner([](CProgressDlg& job) {
    // Windows live on the user-interface thread only; elsewhere the caller
    // just waits for its job.
    if (!wxTheApp || !wxIsMainThread()) return;
    if (auto* multi = dynamic_cast<CMultiProgressTask*>(&job)) {
      CMultithreadProgressDlg window(*multi, nullptr);
      (void)window.ShowModal();  // the job's end is the only result
    } else {
      CProgressWindow window(job, nullptr);
      (void)window.ShowModal();
    }
  });
}

void RemoveProgressWindow() { CProgressDlg::SetModalRunner(nullptr); }
