#pragma once
// The base of the program's worker threads: a thread object whose thread
// procedure runs one virtual operation of the object itself. A thread can be
// created suspended; it then waits until it is resumed.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <latch>
#include <memory>
#include <string>
#include <thread>

class CThread {
 public:
  // The exit code of a thread that has not ended (or never ran).
  static constexpr uint32_t kStillActive = 259;

  CThread() = default;
  CThread(const CThread&) = delete;
  CThread& operator=(const CThread&) = delete;
  // A thread that was never resumed ends without running; one that runs is
  // waited for. Derived classes join before their own parts go.
  virtual ~CThread();

  // Starts the thread, held back until Resume when asked. The stack size is
  // the system's own whatever is given. False when no thread could be made or
  // the object already has one.
  bool Create(bool suspended, size_t stackSize);
  // Lets a suspended thread run; nothing otherwise.
  void Resume();
  // Waits until the thread has ended; nothing without a thread of its own.
  void Join();

  // With auto-delete the object deletes itself when its thread ends; the owner
  // then must not touch it after starting it.
  bool IsAutoDelete() const { return m_autoDelete; }
  void SetAutoDelete(bool autoDelete) { m_autoDelete = autoDelete; }
  uint32_t GetExitCode() const { return m_exitCode.load(); }

  // 1 at once for a null parameter; otherwise the object's Execute, and 0.
  static uint32_t ThreadProc(void* parameter);

 protected:
  // The work of the thread.
  virtual void Execute() = 0;

 private:
  void Body(const std::shared_ptr<std::latch>& start);

  std::thread m_thread;
  // Shared with the thread: a self-deleting object may be gone while the
  // latch that let it start is still being counted down.
  std::shared_ptr<std::latch> m_start;
  bool m_resumed = false;
  std::atomic<bool> m_abandoned{false};
  bool m_autoDelete = false;
  std::atomic<uint32_t> m_exitCode{kStillActive};
};

// The number of processors the machine offers, at least 1.
int GetProcessorCount();
// True when the file opens for reading; it is closed again at once.
bool CanOpenFile(const std::string& path);
