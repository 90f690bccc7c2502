/*
 * Checks how a job reports progress and how it is stopped. Stages nest, and each one divides the
 * step of the stage around it, so the task can publish a single fraction between 0 and 1. Run
 * executes a job function on a worker thread, or on the calling thread when the inline hook is
 * set, and returns the job's result. Cancelling sets a state that the job has to ask for itself.
 * Hooks replace the modal window so that the tests need no user.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/progress/MultiProgressTask.h"
#include "app/progress/ProgressTask.h"

TEST(ProgressTask, NestedStagesGiveOneSmoothFraction) {
  CProgressTask task(nullptr, nullptr, 0);
  task.BeginStage(4);
  task.Step();
  task.Step();
  EXPECT_DOUBLE_EQ(task.GetFraction(), 0.5);
  task.BeginStage(5);
  task.Step();
  task.Step();
  task.Step();
  // Two of four steps give 0.5. The inner stage spans the next quarter, so three of its five steps
  // add 0.6 * 0.25 = 0.15.
  EXPECT_DOUBLE_EQ(task.GetFraction(), 0.65);
  task.EndStage();
  // The window keeps the last published fraction until the next step.
  EXPECT_DOUBLE_EQ(task.GetFraction(), 0.65);
  // Ending the inner stage drops its partial 0.15. The caller's own step then counts that quarter
  // as a whole and gives 0.75.
  EXPECT_DOUBLE_EQ(task.GetState().fraction, 0.5);
  task.Step();
  EXPECT_DOUBLE_EQ(task.GetFraction(), 0.75);
  task.EndStage();
  EXPECT_EQ(task.GetStageDepth(), 0u);
}

TEST(ProgressTask, ThreeStepStageThenTheCallersStepEndsAtOne) {
  CProgressTask task(nullptr, nullptr, 0);
  task.BeginStage(3);
  for (int i = 0; i < 3; ++i) task.Step();
  task.EndStage();
  // No stage is open any more, and a step at depth zero ends at exactly 1.
  task.Step();
  EXPECT_DOUBLE_EQ(task.GetFraction(), 1.0);
}

TEST(ProgressTask, EmptyStagesAndUnbalancedEndsKeepTheFraction) {
  CProgressTask task(nullptr, nullptr, 0);
  task.BeginStage(2);
  task.Step();
  // A stage of zero steps has nothing to divide by, so a step inside it must leave the fraction at
  // 0.5.
  task.BeginStage(0);
  task.Step();
  EXPECT_DOUBLE_EQ(task.GetFraction(), 0.5);
  task.EndStage();
  task.EndStage();
  task.EndStage();  // one too many: ignored
  task.Step();
  EXPECT_DOUBLE_EQ(task.GetFraction(), 1.0);
}

namespace {

// The data pointer carries the address of a thread id, which tells the test where the job ran. The
// result is 42 after a full run and 0 after a cancel.
int32_t CountingJob(CProgressTask& task, void* data) {
  auto* seenThread = static_cast<std::thread::id*>(data);
  *seenThread = std::this_thread::get_id();
  task.SetStatusText(258);
  task.BeginStage(10);
  for (int i = 0; i < 10; ++i) {
    if (task.IsCancelled()) return 0;
    task.Step();
  }
  task.EndStage();
  return 42;
}

// Ends only through a cancel, so a cancel that did not reach the task would leave the test
// hanging.
int32_t WaitForCancel(CProgressTask& task, void*) {
  while (!task.IsCancelled()) std::this_thread::yield();
  return 0;
}

}  // namespace

TEST(ProgressTask, RunsOnAWorkerThreadOrInline) {
  std::thread::id jobThread;
  CProgressTask threaded(CountingJob, &jobThread, 0);
  EXPECT_EQ(threaded.Run(), 42);
  EXPECT_TRUE(threaded.IsDone());
  EXPECT_NE(jobThread, std::this_thread::get_id());
  EXPECT_EQ(threaded.GetStatusText(), "Recognition process, please wait...");
  EXPECT_DOUBLE_EQ(threaded.GetFraction(), 1.0);

  {
    // The hook is set for this block alone. The installer's destructor restores it at the closing
    // brace, before the flag is read again.
    CHookInstaller inlineRun(CProgressTask::RunInlineHook(), true);
    CProgressTask inlined(CountingJob, &jobThread, 0);
    EXPECT_EQ(inlined.Run(), 42);
  }
  EXPECT_EQ(jobThread, std::this_thread::get_id());
  EXPECT_FALSE(CProgressTask::GetRunInline()) << "the installer puts the flag back";
}

TEST(ProgressTask, TheWindowCancelsAndTheJobEnds) {
  // A stand-in for the progress window: it presses Cancel at once.
  CHookInstaller runner(CProgressDlg::ModalRunnerHook(), [](CProgressDlg& dlg) { dlg.Cancel(); });
  CProgressTask task(WaitForCancel, nullptr, 0);
  EXPECT_EQ(task.Run(), 0);
  EXPECT_TRUE(task.IsCancelled());
}

TEST(MultiProgressTask, CombinesItsChildren) {
  CMultiProgressTask multi(2, 4, nullptr, nullptr);
  multi.SetUnitsCompleted(2);
  multi.GetChild(0)->BeginStage(2);
  multi.GetChild(0)->Step();
  multi.GetChild(1)->BeginStage(4);
  multi.GetChild(1)->Step();
  // Two finished units plus 1/2 and 1/4 from the children make 2.75, and 2.75 / 4 = 0.6875.
  EXPECT_DOUBLE_EQ(multi.GetOverallFraction(), 0.6875);
  // A divisor of zero must still give a fraction from 0 to 1.
  multi.SetDivisor(0);
  EXPECT_GE(multi.GetOverallFraction(), 0.0);
  EXPECT_LE(multi.GetOverallFraction(), 1.0);
  EXPECT_EQ(multi.GetChild(2), nullptr);

  multi.CancelAll();
  EXPECT_TRUE(multi.IsCancelled());
  EXPECT_TRUE(multi.GetChild(0)->IsCancelled());
  EXPECT_TRUE(multi.GetChild(1)->IsCancelled());
  multi.ResetChild(0);
  EXPECT_DOUBLE_EQ(multi.GetChild(0)->GetFraction(), 0.0);
}

TEST(ProgressDlg, RestartingTheClockStartsTheElapsedTimeAgain) {
  CProgressDlg dialog;
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const double before = dialog.GetElapsedSeconds();
  EXPECT_GE(before, 0.03);
  dialog.RestartClock();
  EXPECT_LT(dialog.GetElapsedSeconds(), before);
}

TEST(ProgressTask, AStepAnswersStopOnceTheJobIsCancelledAndNoTaskIsSilent) {
  CProgressTask task(nullptr, nullptr, 0);
  {
    // The stage object opens a stage and closes it when the block ends, which is why the depth is
    // 0 afterwards.
    CProgressStage stage(&task, 2);
    EXPECT_EQ(stage.Step(), EProgress::kContinue);
    task.Cancel();
    // The step still counts: the window shows how far the job came.
    EXPECT_EQ(stage.Step(), EProgress::kStop);
  }
  EXPECT_EQ(task.GetStageDepth(), 0u);
  EXPECT_DOUBLE_EQ(task.GetFraction(), 1.0);

  // Progress without a task: steps answer continue and the other calls do nothing, so a job needs
  // no null checks.
  const CJobProgress none;
  {
    CProgressStage stage(none, 3);
    EXPECT_EQ(stage.Step(), EProgress::kContinue);
  }
  none.SetStatusText(258);
  EXPECT_FALSE(none.IsCancelled());
  EXPECT_EQ(none.GetTask(), nullptr);
}
