// The recovery offer of the application: a run that ended abnormally left
// recovery files, and each is offered in turn, the question asked once.

#include "app/ui/VarentolioApp.h"

#include <utility>

#include "app/application/ProgramGlobals.h"
#include "app/application/RecoveryFiles.h"
#include "app/application/Varentolio4App.h"
#include "app/document/Varentolio4Doc.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ScoreDocument.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProgramMessages.h"
#include "score/file/Autosave.h"

void CVarentolioApp::StartRecoveryOffers() {
  m_mainFrame->Bind(
      EVT_PROGRAM_MESSAGE, [this](wxCommandEvent&) { m_mainFrame->OnOfferRecovery(); }, static_cast<int>(kMsgOfferRecovery));
  // The poster it replaces is not needed again.
  (void)RecoveryOfferPosterHook().Exchange([this] {
    if (m_mainFrame) PostProgramMessage(m_mainFrame, static_cast<int>(kMsgOfferRecovery));
  });
}

// The poster it removes is not needed again.
void CVarentolioApp::StopRecoveryOffers() { (void)RecoveryOfferPosterHook().Exchange(nullptr); }

void CVarentolioApp::OfferRecoveryFile() {
  TRecoveryHandler handler;
  handler.ask = [this](const std::string& question) {
    return ShowMessage(question, EMessageIcon::kQuestion, EMessageButtons::kYesNo, m_mainFrame) ==
           EMessageAnswer::kYes;
  };
  handler.open = [this](const std::string& path) { return OpenRecoveryFile(path); };
  handler.tell = [this](const std::string& text) {
    (void)ShowMessage(text, EMessageIcon::kExclamation, EMessageButtons::kOk, m_mainFrame);  // OK is the only answer
  };
  OfferRecovery(handler);
}

ERecoveryOpen CVarentolioApp::OpenRecoveryFile(const std::string& path) {
  if (!m_app) return ERecoveryOpen::kNotOpened;
  g_strRecoveryPath = path;
  m_recovered = nullptr;
  // The new document that the request makes opens the file as a document
  // of its own and fails itself.
  m_app->m_nDocRequestFlags |= CVarentolio4App::kRequestRecovery;
  (void)NewDocument();
  m_app->m_nDocRequestFlags &= ~CVarentolio4App::kRequestRecovery;
  CScoreDocument* document = std::exchange(m_recovered, nullptr);
  if (!document) return ERecoveryOpen::kNotOpened;
  auto* autosave = dynamic_cast<CAutosave*>(document->GetAutosave());
  if (!autosave || !autosave->Save()) return ERecoveryOpen::kNotKept;
  // The files still left are offered one after the other: the recovered
  // score's window asks for the next once its document is ready.
  return ERecoveryOpen::kKept;
}
