/*
 * Ask numbers a request, queues a closure to the window's thread and sleeps on a condition
 * variable until Answer stores a value for that number. The state both sides touch sits in a
 * shared block, which each queued closure holds too, so it outlives the bridge. Losing the window
 * or the bridge answers the waiting request with 0.
 */
#include "app/ui/WorkerRequestBridge.h"

#include <wx/app.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include "app/ui/MainFrame.h"

// What the bridge shares with the calls queued to the window's thread, which
// may run after the bridge went away.
struct CWorkerRequestBridge::TShared {
  std::function<CMainFrame*()> mainFrame;
  std::mutex mutex;
  std::condition_variable answered;
  bool windowPresent = false;
  bool closed = false;
  // The request waiting for its answer: its number and, once there, the answer.
  uint64_t pending = 0;
  bool hasAnswer = false;
  int answer = 0;

  // Keeps the first answer to the current request. If request 3 was given up with 0 and its box
  // returns 1 while 4 waits, 3 differs from 4 and the 1 is dropped.
  void Answer(uint64_t request, int value) {
    {
      std::lock_guard lock(mutex);
      if (request != pending || hasAnswer) return;
      answer = value;
      hasAnswer = true;
    }
    answered.notify_all();
  }
  void AnswerPending(int value) {
    uint64_t request = 0;
    {
      std::lock_guard lock(mutex);
      request = pending;
    }
    // Answer locks the same non-recursive mutex, so the lock above has to be released first.
    Answer(request, value);
  }
};

CWorkerRequestBridge::CWorkerRequestBridge(std::function<CMainFrame*()> mainFrame)
    : m_shared(std::make_shared<TShared>()) {
  m_shared->mainFrame = std::move(mainFrame);
}

CWorkerRequestBridge::~CWorkerRequestBridge() {
  {
    std::lock_guard lock(m_shared->mutex);
    m_shared->closed = true;
    m_shared->windowPresent = false;
  }
  m_shared->AnswerPending(0);
  // A worker still inside Ask leaves it before the bridge's members go.
  std::lock_guard wait(m_oneAtATime);
}

void CWorkerRequestBridge::SetWindowPresent(bool present) {
  {
    std::lock_guard lock(m_shared->mutex);
    m_shared->windowPresent = present && !m_shared->closed;
  }
  // A worker waiting for a window that went away gets no answer but 0.
  if (!present) m_shared->AnswerPending(0);
}

int CWorkerRequestBridge::Ask(std::function<int(CMainFrame&)> request) {
  // Waiting here would block the thread that runs the queued call, so the request runs directly.
  if (wxIsMainThread()) {
    CMainFrame* frame = m_shared->mainFrame ? m_shared->mainFrame() : nullptr;
    return frame ? request(*frame) : 0;
  }
  std::lock_guard oneAtATime(m_oneAtATime);
  std::unique_lock lock(m_shared->mutex);
  if (!m_shared->windowPresent || !wxTheApp) return 0;
  const uint64_t number = ++m_shared->pending;
  m_shared->hasAnswer = false;
  wxTheApp->CallAfter([shared = m_shared, number, request = std::move(request)] {
    bool present = false;
    {
      // The lock covers just this read: the request may show a box for long, and Answer locks the
      // mutex again.
      std::lock_guard guard(shared->mutex);
      present = shared->windowPresent;
    }
    CMainFrame* frame = present && shared->mainFrame ? shared->mainFrame() : nullptr;
    shared->Answer(number, frame ? request(*frame) : 0);
  });
  // The wait releases the mutex while it sleeps and holds it again on return, so the answer is
  // read under it.
  m_shared->answered.wait(lock, [this] { return m_shared->hasAnswer; });
  return m_shared->answer;
}

int CWorkerRequestBridge::WorkerMessageBox(const std::string& text, const std::string& caption) {
  return Ask([text, caption](CMainFrame& frame) { return frame.OnWorkerMessageBoxText(text, caption); });
}

int CWorkerRequestBridge::AskByIds(long textId, long captionId) {
  return Ask([textId, captionId](CMainFrame& frame) { return frame.OnWorkerMessageBoxIds(textId, captionId); });
}

int CWorkerRequestBridge::RunDialog(std::function<int(wxWindow*)> dialog) {
  return Ask([dialog = std::move(dialog)](CMainFrame& frame) { return frame.OnRunWorkerDialog(dialog); });
}

void CWorkerRequestBridge::SetBusy(bool busy) {
  if (!wxTheApp) return;
  wxTheApp->CallAfter([busy] {
    if (busy) wxBeginBusyCursor();
    else if (wxIsBusy()) wxEndBusyCursor();
  });
}
