#pragma once
// Carries what worker threads ask of the user to the main window's thread
// and the answer back. A request is queued to the window's thread (the
// toolkit's CallAfter) and the worker waits for its own answer; requests are
// taken one at a time, so that two workers asking at once see one box after
// the other and each gets the answer to its own. A request made on the
// window's thread itself is answered at once.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "app/progress/WorkerRequests.h"

class CMainFrame;
class wxWindow;

class CWorkerRequestBridge : public IWorkerRequests {
 public:
  // mainFrame: the main window, read on its own thread only.
  explicit CWorkerRequestBridge(std::function<CMainFrame*()> mainFrame);
  // Answers a request still waiting with 0.
  ~CWorkerRequestBridge() override;
  CWorkerRequestBridge(const CWorkerRequestBridge&) = delete;
  CWorkerRequestBridge& operator=(const CWorkerRequestBridge&) = delete;

  // Whether a main window takes requests; without one every request is
  // answered with 0 at once.
  void SetWindowPresent(bool present);

  // An OK/Cancel box with the texts: 1 OK, 2 Cancel or closed.
  int WorkerMessageBox(const std::string& text, const std::string& caption) override;
  // The same with texts of the string table; an id of 0 keeps the text of
  // the request before.
  int AskByIds(long textId, long captionId);
  // Runs a dialog on the window's thread (it gets the main window as its
  // parent) and returns its modal result.
  int RunDialog(std::function<int(wxWindow*)> dialog);
  void SetBusy(bool busy) override;

 private:
  struct TShared;
  int Ask(std::function<int(CMainFrame&)> request);

  std::shared_ptr<TShared> m_shared;
  // Held from a request's post until its answer.
  std::mutex m_oneAtATime;
};
