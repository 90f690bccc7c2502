/*
 * Forwards each progress call to a task this class does not own; the pointer is tested for null
 * only, so the task must outlive every copy that refers to it.
 */
#include "app/progress/JobProgress.h"

#include "app/progress/ProgressTask.h"

EProgress CJobProgress::Step(int32_t n) const { return m_task ? m_task->Step(n) : EProgress::kContinue; }

void CJobProgress::BeginStage(int32_t n) const {
  if (m_task) m_task->BeginStage(n);
}

void CJobProgress::EndStage() const {
  if (m_task) m_task->EndStage();
}

bool CJobProgress::IsCancelled() const { return m_task && m_task->IsCancelled(); }

void CJobProgress::SetStatusText(long stringId) const {
  if (m_task) m_task->SetStatusText(stringId);
}

void CJobProgress::SetStatusTextString(const std::string& text) const {
  if (m_task) m_task->SetStatusTextString(text);
}
