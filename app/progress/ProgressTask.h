#pragma once
// One long job (reading a score file, an import, a conversion, one recognition
// worker's page) run on a worker thread. The job divides its work into nested
// stages of steps, so that the fraction it reports grows smoothly however deep
// the code that steps is called.

#include <cstdint>
#include <string>
#include <vector>

#include "app/progress/JobProgress.h"
#include "app/progress/ProgressDlg.h"

struct TProgressState {
  double fraction = 0.0;
  double stepWidth = 1.0;
  double base = 0.0;
  int32_t stepCount = 1;
  int32_t stepsDone = 0;
};

class CProgressTask : public CProgressDlg {
 public:
  using JobFunction = int32_t (*)(CProgressTask& task, void* data);

  CProgressTask(JobFunction job, void* data, uint32_t extra);
  ~CProgressTask() override = default;

  void Reset();
  // Adds n steps to the current stage; stop once the job was cancelled.
  EProgress Step(int32_t n = 1);
  // A stage of n steps splits the current step; a stage of 0 steps keeps the
  // fraction where it is until it ends.
  void BeginStage(int32_t n);
  // Back to the enclosing stage; an end without a stage is ignored.
  void EndStage();
  void SetStatusText(long stringId);
  void SetStatusTextString(const std::string& text);

  // Runs the job (inline when the run-inline flag is set, else on a worker
  // thread) and returns its result.
  int32_t Run();

  const TProgressState& GetState() const { return m_state; }
  int32_t GetResult() const { return m_result; }
  uint32_t GetExtra() const { return m_extra; }
  size_t GetStageDepth() const { return m_stages.size(); }

  // The program-wide run-inline flag (the jukebox opens files without a
  // progress window).
  static CProgramHook<bool>& RunInlineHook();
  static bool GetRunInline() { return RunInlineHook().Get(); }
  static void SetRunInline(bool inlineRun) { RunInlineHook().Exchange(inlineRun); }

 private:
  void Publish();

  TProgressState m_state;
  std::vector<TProgressState> m_stages;
  int32_t m_result = 0;
  JobFunction m_job;
  void* m_data;
  uint32_t m_extra;
};
