/*
 * Checks the life of a thread object: Create starts it at once or suspended, Resume lets it go,
 * Execute does the work, and Join waits for the end, after which the exit code is 0. Two
 * subclasses report back: one counts its runs under a mutex and signals them, the other fulfils a
 * promise when it is deleted. The processor count and the file-open helper are checked at the end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>

#include "instruments/threads/Thread.h"

namespace {

class CountingThread : public CThread {
 public:
  // Joining in this destructor keeps the mutex, the counters and this Execute alive until the
  // thread has finished; in the base destructor they would already be gone.
  ~CountingThread() override { Join(); }

  // True once Execute ran, waiting at most the given time for it.
  bool RanWithin(std::chrono::milliseconds wait) {
    std::unique_lock lock(m_mutex);
    // The condition is tested before waiting too, so a run that ended earlier is not missed, and a
    // spurious wake-up does not count as one.
    return m_signal.wait_for(lock, wait, [this] { return m_runs > 0; });
  }
  int Runs() {
    std::lock_guard lock(m_mutex);
    return m_runs;
  }
  std::thread::id RanOn() {
    std::lock_guard lock(m_mutex);
    return m_ranOn;
  }

 protected:
  void Execute() override {
    {
      std::lock_guard lock(m_mutex);
      ++m_runs;
      m_ranOn = std::this_thread::get_id();
    }
    m_signal.notify_all();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_signal;
  int m_runs = 0;
  std::thread::id m_ranOn;
};

// Counts its runs and tells when it is deleted.
class ProbeThread : public CThread {
 public:
  ProbeThread(std::atomic<int>& runs, std::promise<void>& gone) : m_runs(runs), m_gone(gone) {}
  ~ProbeThread() override { m_gone.set_value(); }

 protected:
  void Execute() override { ++m_runs; }

 private:
  // Both references name locals of the test, which can still be read after this object is deleted.
  std::atomic<int>& m_runs;
  std::promise<void>& m_gone;
};

}  // namespace

TEST(Thread, ThreadProcWithoutAnObjectEndsWithOne) { EXPECT_EQ(CThread::ThreadProc(nullptr), 1u); }

TEST(Thread, ThreadProcRunsExecuteAndEndsWithZero) {
  CountingThread thread;
  EXPECT_EQ(CThread::ThreadProc(&thread), 0u);
  EXPECT_EQ(thread.Runs(), 1);
  // Calling ThreadProc directly runs Execute on the caller's thread and returns 0, but leaves the
  // object's own exit code untouched.
  EXPECT_EQ(thread.GetExitCode(), CThread::kStillActive);
}

TEST(Thread, ARunningThreadExecutesOnItsOwnThread) {
  CountingThread thread;
  ASSERT_TRUE(thread.Create(false, 0));
  thread.Join();
  EXPECT_EQ(thread.Runs(), 1);
  EXPECT_NE(thread.RanOn(), std::this_thread::get_id());
  EXPECT_EQ(thread.GetExitCode(), 0u);
  // One thread an object.
  EXPECT_FALSE(thread.Create(false, 0));
}

TEST(Thread, ASuspendedThreadRunsOnlyWhenResumed) {
  CountingThread thread;
  ASSERT_TRUE(thread.Create(true, 0));
  EXPECT_FALSE(thread.RanWithin(std::chrono::milliseconds(50)));
  EXPECT_EQ(thread.GetExitCode(), CThread::kStillActive);
  thread.Resume();
  thread.Join();
  EXPECT_EQ(thread.Runs(), 1);
  EXPECT_EQ(thread.GetExitCode(), 0u);
}

TEST(Thread, ASuspendedThreadThatIsDeletedNeverRuns) {
  std::atomic<int> runs{0};
  std::promise<void> gone;
  auto* thread = new ProbeThread(runs, gone);
  ASSERT_TRUE(thread->Create(true, 0));
  delete thread;
  EXPECT_EQ(runs.load(), 0);
}

TEST(Thread, WithAutoDeleteTheObjectGoesWhenItsThreadEnds) {
  std::atomic<int> runs{0};
  std::promise<void> gone;
  std::future<void> done = gone.get_future();
  auto* thread = new ProbeThread(runs, gone);
  // This must come before Create: the thread may end at once and delete the object, so the pointer
  // is not used after that.
  thread->SetAutoDelete(true);
  ASSERT_TRUE(thread->Create(false, 0));
  ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(runs.load(), 1);
}

TEST(Thread, ProcessorCountAndFileTest) {
  EXPECT_GE(GetProcessorCount(), 1);
  // The process id keeps test runs side by side from sharing a file, which must not exist at the
  // first check.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("thread_test_" + std::to_string(::getpid()) + ".txt");
  EXPECT_FALSE(CanOpenFile(path.string()));
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  EXPECT_TRUE(CanOpenFile(path.string()));
  std::filesystem::remove(path);
}
