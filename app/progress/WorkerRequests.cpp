/*
 * Forwards a worker's requests to the installed responder, held in a non-owning atomic pointer
 * because installing and asking may happen on different threads.
 */
#include "app/progress/WorkerRequests.h"

#include <atomic>

namespace {
std::atomic<IWorkerRequests*> g_responder{nullptr};
}

IWorkerRequests* GetWorkerRequests() { return g_responder.load(); }

IWorkerRequests* SetWorkerRequests(IWorkerRequests* responder) { return g_responder.exchange(responder); }

int WorkerMessageBox(const std::string& text, const std::string& caption) {
  // Loaded once, so the null test and the call see the same responder.
  IWorkerRequests* responder = GetWorkerRequests();
  return responder ? responder->WorkerMessageBox(text, caption) : 0;
}

void SetWorkerBusy(bool busy) {
  if (IWorkerRequests* responder = GetWorkerRequests()) responder->SetBusy(busy);
}
