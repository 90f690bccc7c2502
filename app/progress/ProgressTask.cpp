/*
 * Runs a job function on a worker thread, or on the caller's own thread when the inline flag is
 * set, and turns its nested step counts into one fraction. Steps change the current state, whose
 * fraction is then published to the window. Beginning a stage saves that state on a stack and
 * ending it restores it, so the job has to pair the two calls.
 */
#include "app/progress/ProgressTask.h"

#include <thread>

#include "platform/strings/StringTable.h"


CProgressTask::CProgressTask(JobFunction job, void* data, uint32_t extra) : m_job(job), m_data(data), m_extra(extra) {
  Reset();
}

CProgramHook<bool>& CProgressTask::RunInlineHook() {
  static CProgramHook<bool> runInline(false);
  return runInline;
}

void CProgressTask::Reset() {
  SetStatus({});
  m_state = TProgressState{};
  SetFraction(0.0);
  m_stages.clear();
}

void CProgressTask::Publish() {
  m_state.fraction = m_state.stepsDone * m_state.stepWidth + m_state.base;
  SetFraction(m_state.fraction);
}

EProgress CProgressTask::Step(int32_t n) {
  m_state.stepsDone += n;
  Publish();
  return IsCancelled() ? EProgress::kStop : EProgress::kContinue;
}

void CProgressTask::BeginStage(int32_t n) {
  m_stages.push_back(m_state);
  m_state.stepCount = n;
  m_state.stepsDone = 0;
  // One step of the enclosing stage is shared out: at 2 of 4 outer steps (fraction 0.5, width
  // 0.25), a stage of 5 gets base 0.5 and width 0.05.
  m_state.stepWidth = n > 0 ? m_state.stepWidth / n : 0.0;
  m_state.base = m_state.fraction;
  Publish();
}

void CProgressTask::EndStage() {
  if (m_stages.empty()) return;
  // The enclosing step is not counted here; the job still calls Step for it.
  m_state = m_stages.back();
  m_stages.pop_back();
}

void CProgressTask::SetStatusText(long stringId) { SetStatusTextString(LoadString(stringId)); }

void CProgressTask::SetStatusTextString(const std::string& text) {
  SetStatus(text);
  Publish();
}

int32_t CProgressTask::Run() {
  ClearDone();
  if (GetRunInline()) {
    m_result = m_job ? m_job(*this, m_data) : 0;
    SetDone();
    return m_result;
  }
  std::thread worker([this] {
    m_result = m_job ? m_job(*this, m_data) : 0;
    SetDone();
  });
  RunModal();
  // The join comes before m_result is read, since the worker writes it without a lock.
  worker.join();
  return m_result;
}
