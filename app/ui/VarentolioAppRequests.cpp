// What reaches the application from outside its own events: the requests of
// worker threads and the command lines of later starts go to the main
// window; and when idle processing runs.

#include "app/ui/VarentolioApp.h"

#include "app/ui/MainFrame.h"
#include "app/ui/MessageFilters.h"
#include "app/ui/WorkerRequestBridge.h"
#include "platform/instance/InstanceChannel.h"
#include "playback/vst/NativeSoundsPlayer.h"

int CVarentolioApp::OnRun() { return m_handedOver ? 0 : wxApp::OnRun(); }

void CVarentolioApp::StartWindowRequests() {
  m_workerRequests = std::make_unique<CWorkerRequestBridge>([this] { return m_mainFrame; });
  m_workerRequests->SetWindowPresent(m_mainFrame != nullptr);
  // The bridge it replaces, if any, was the one of an earlier start.
  (void)SetWorkerRequests(m_workerRequests.get());
  m_instanceServer = std::make_unique<CInstanceServer>();
  // Without a private folder, or while another start of this user listens,
  // later starts open their own windows.
  (void)m_instanceServer->Start(GetInstanceFolder(), [this](const std::string& commandLine) {
    CallAfter([this, commandLine] {
      if (m_mainFrame) m_mainFrame->OnOpenFromInstance(commandLine);
    });
  });
}

void CVarentolioApp::StopWindowRequests() {
  // First no more command lines, then no more worker requests.
  if (m_instanceServer) m_instanceServer->Stop();
  if (m_workerRequests) {
    m_workerRequests->SetWindowPresent(false);
    if (::GetWorkerRequests() == m_workerRequests.get()) (void)SetWorkerRequests(nullptr);
  }
}

bool CVarentolioApp::ProcessIdle() {
  if (m_filters && !m_filters->IsIdleDue()) {
    m_filters->ResetIdle();
    // Windows closed meanwhile still go.
    DeletePendingObjects();
    return false;
  }
  const bool more = OnIdle(wxApp::ProcessIdle());
  if (m_filters && !more) m_filters->ResetIdle();
  return more;
}

bool CVarentolioApp::OnIdle(bool more) {
  CNativeSoundsPlayer* player = GetNativeSoundsPlayer();
  return (player && player->IdleEditors()) || more;
}
