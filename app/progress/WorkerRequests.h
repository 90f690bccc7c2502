#pragma once
// What a worker thread asks of the user interface. Workers never touch a
// window: the application installs a responder that carries each request to
// its own thread, shows what is asked there and hands the answer back, while
// the worker waits. Tests install a responder that answers at once.

#include <string>

class IWorkerRequests {
 public:
  virtual ~IWorkerRequests() = default;
  // An OK/Cancel message box with the text and caption: 1 OK, 2 Cancel.
  virtual int WorkerMessageBox(const std::string& text, const std::string& caption) = 0;
  // The application's busy indication (the wait cursor), on or off.
  virtual void SetBusy(bool busy) = 0;
};

IWorkerRequests* GetWorkerRequests();
// Installs the responder (null removes it); returns the one it replaces.
IWorkerRequests* SetWorkerRequests(IWorkerRequests* responder);

// The message box asked on a worker thread; 0 at once when no user interface
// answers.
int WorkerMessageBox(const std::string& text, const std::string& caption);
// Nothing when no user interface answers.
void SetWorkerBusy(bool busy);
