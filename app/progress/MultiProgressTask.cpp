/*
 * Runs a job function on a worker thread while the calling thread stays in RunModal until the job
 * is done. Finished units and the fractions of the child tasks combine into one overall value.
 */
#include "app/progress/MultiProgressTask.h"

#include <algorithm>
#include <thread>

#include "platform/strings/StringTable.h"

CMultiProgressTask::CMultiProgressTask(int32_t taskCount, int32_t divisor, JobFunction job, void* data)
    : m_divisor(divisor), m_job(job), m_data(data) {
  for (int32_t i = 0; i < taskCount; ++i) m_children.push_back(std::make_unique<CProgressTask>(nullptr, nullptr, 1));
}

CProgressTask* CMultiProgressTask::GetChild(int32_t index) const {
  if (index < 0 || index >= GetTaskCount()) return nullptr;
  return m_children[static_cast<size_t>(index)].get();
}

double CMultiProgressTask::GetOverallFraction() const {
  double divisor = std::max(1, m_divisor.load());
  // With divisor 4, 2 finished units and one child at 0.5, this gives 2/4 + 0.5/4 = 0.625.
  double fraction = m_unitsCompleted.load() / divisor;
  for (const auto& child : m_children) fraction += child->GetFraction() / divisor;
  return std::clamp(fraction, 0.0, 1.0);
}

void CMultiProgressTask::CancelAll() {
  for (const auto& child : m_children) child->Cancel();
  Cancel();
}

void CMultiProgressTask::ResetChild(int32_t index) {
  if (CProgressTask* child = GetChild(index)) child->Reset();
}

void CMultiProgressTask::SetStatusText(long stringId) { SetStatus(LoadString(stringId)); }

int32_t CMultiProgressTask::Run() {
  // Cleared before the worker starts: a quick job could otherwise have its done flag erased, and
  // RunModal would wait forever.
  ClearDone();
  std::thread worker([this] {
    m_result = m_job ? m_job(*this, m_data) : 0;
    SetDone();
  });
  RunModal();
  // The join also makes m_result ready to read here.
  worker.join();
  return m_result;
}
