#pragma once
// The progress of a long job as the code doing the work sees it: the job's
// progress task, or none. Without a task every call is silent and the job
// never stops, so that the same code runs inside a progress job and outside
// one without testing which.

#include <cstdint>
#include <string>

class CProgressTask;

// What a step answers: go on, or stop because the job was cancelled.
enum class EProgress { kContinue, kStop };

class CJobProgress {
 public:
  CJobProgress() = default;
  // Implicit, so that a task pointer (or null) is passed where progress is
  // asked for.
  CJobProgress(CProgressTask* task) : m_task(task) {}

  EProgress Step(int32_t n = 1) const;
  void BeginStage(int32_t n) const;
  void EndStage() const;
  bool IsCancelled() const;
  void SetStatusText(long stringId) const;
  void SetStatusTextString(const std::string& text) const;

  CProgressTask* GetTask() const { return m_task; }

 private:
  CProgressTask* m_task = nullptr;
};

// A stage of n steps open for the life of the scope, closed on every way out.
class CProgressStage {
 public:
  CProgressStage(CJobProgress progress, int32_t steps) : m_progress(progress) { m_progress.BeginStage(steps); }
  CProgressStage(const CProgressStage&) = delete;
  CProgressStage& operator=(const CProgressStage&) = delete;
  ~CProgressStage() { m_progress.EndStage(); }

  EProgress Step(int32_t n = 1) const { return m_progress.Step(n); }

 private:
  CJobProgress m_progress;
};
