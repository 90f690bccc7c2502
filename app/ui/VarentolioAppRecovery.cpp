// The recovery offer of the application: a run that ended abnormally left
// recovery files, and each is offered in turn, the question asked once.

#include "app/ui/VarentolioApp.h"

#include "app/application/RecoveryFiles.h"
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
  OfferRecovery(handler);
}

ERecoveryOpen CVarentolioApp::OpenRecoveryFile(const std::string& path) {
  auto* document = dynamic_cast<CScoreDocument*>(OpenDocumentFile(path));
  if (!document) return ERecoveryOpen::kNotOpened;
  // Untitled and modified: closing it asks where to save it.
  document->SetFilename(wxString(), false);
  document->SetTitle(wxString());
  document->Modify(true);
  auto* autosave = dynamic_cast<CAutosave*>(document->GetDoc().GetAutosave());
  if (!autosave || !autosave->Save()) return ERecoveryOpen::kNotKept;
  // The files still left are offered one after the other.
  OfferNextRecovery();
  return ERecoveryOpen::kKept;
}
