#pragma once
// One job that drives several progress tasks in parallel (one per recognition
// worker) and reports their combined fraction.

#include <cstdint>
#include <memory>
#include <vector>

#include "app/progress/ProgressTask.h"

class CMultiProgressTask : public CProgressDlg {
 public:
  using JobFunction = int32_t (*)(CMultiProgressTask& task, void* data);

  CMultiProgressTask(int32_t taskCount, int32_t divisor, JobFunction job, void* data);

  int32_t Run();
  // Finished units plus each child's share; stays within 0..1 whatever the
  // divisor.
  double GetOverallFraction() const;
  void CancelAll();
  void ResetChild(int32_t index);
  void SetStatusText(long stringId);

  CProgressTask* GetChild(int32_t index) const;
  int32_t GetTaskCount() const { return static_cast<int32_t>(m_children.size()); }
  void SetDivisor(int32_t divisor) { m_divisor.store(divisor); }
  int32_t GetDivisor() const { return m_divisor.load(); }
  void SetUnitsCompleted(int32_t units) { m_unitsCompleted.store(units); }
  void AddUnitsCompleted(int32_t units) { m_unitsCompleted.fetch_add(units); }
  int32_t GetUnitsCompleted() const { return m_unitsCompleted.load(); }
  void SetExtra(uint32_t extra) { m_extra = extra; }
  uint32_t GetExtra() const { return m_extra; }
  int32_t GetResult() const { return m_result; }

 private:
  std::atomic<int32_t> m_divisor;
  std::atomic<int32_t> m_unitsCompleted{0};
  std::vector<std::unique_ptr<CProgressTask>> m_children;
  int32_t m_result = 0;
  JobFunction m_job;
  void* m_data;
  uint32_t m_extra = 0;
};
