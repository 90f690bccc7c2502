#include "app/ui/MainFrame.h"

#include "app/application/StartupPlan.h"
#include "app/application/Varentolio4App.h"
#include "app/ui/QuickReferencePrompt.h"
#include "app/ui/VarentolioApp.h"
#include "images/ui/ScanCommand.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/MenuResource.h"

namespace {

constexpr long kStringApplicationTitle = 57344;
const wxSize kInitialSize(1200, 900);

}  // namespace

wxBEGIN_EVENT_TABLE(CMainFrame, wxDocMDIParentFrame)
  EVT_MENU(kCmdFileOpen, CMainFrame::OnFileOpen)
  EVT_MENU(kCmdOpenAllReadable, CMainFrame::OnFileOpen)
  EVT_MENU(kCmdOpenImage, CMainFrame::OnFileOpen)
  EVT_MENU(kCmdOpenMidi, CMainFrame::OnFileOpen)
  EVT_MENU(kCmdFileClose, CMainFrame::OnFileClose)
  EVT_MENU(kCmdFileSave, CMainFrame::OnFileSave)
  EVT_MENU(kCmdFileSaveAs, CMainFrame::OnFileSaveAs)
  EVT_MENU(kCmdWindowNew, CMainFrame::OnWindowNew)
  EVT_MENU(kCmdExit, CMainFrame::OnExit)
  EVT_UPDATE_UI(kCmdFileClose, CMainFrame::OnUpdateNeedsDocument)
  EVT_UPDATE_UI(kCmdFileSave, CMainFrame::OnUpdateNeedsDocument)
  EVT_UPDATE_UI(kCmdFileSaveAs, CMainFrame::OnUpdateNeedsDocument)
  EVT_UPDATE_UI(kCmdWindowNew, CMainFrame::OnUpdateNeedsDocument)
  EVT_DROP_FILES(CMainFrame::OnDropFiles)
  EVT_MENU(static_cast<int>(kCmdQuickReference), CMainFrame::OnQuickReference)
  EVT_MENU(static_cast<int>(kCmdAcquire), CMainFrame::OnAcquire)
wxEND_EVENT_TABLE()

CMainFrame::CMainFrame(wxDocManager* manager, const std::string& menuFile)
    : wxDocMDIParentFrame(manager, nullptr, wxID_ANY, wxString::FromUTF8(LoadString(kStringApplicationTitle)),
                          wxDefaultPosition, kInitialSize) {
  TMenuCommandMap commands;
  if (wxMenuBar* bar = LoadMenuBar(menuFile, m_menuError, commands)) {
    SetMenuBar(bar);
    RouteMenuCommands(*this, commands);
  }
}

void CMainFrame::OnUpdateFrameTitle(bool addToTitle) {
  (void)addToTitle;  // the documents' titles show on their own windows
  SetTitle(wxString::FromUTF8(LoadString(kStringApplicationTitle)));
}

void CMainFrame::OnFileOpen(wxCommandEvent& event) { wxGetApp().OnFileOpen(event.GetId()); }

void CMainFrame::OnFileClose(wxCommandEvent& event) {
  (void)event;
  if (wxDocument* document = GetDocumentManager()->GetCurrentDocument()) {
    if (document->Close()) (void)document->DeleteAllViews();  // a view that refuses keeps its window
  }
}

void CMainFrame::OnFileSave(wxCommandEvent& event) {
  (void)event;
  if (wxDocument* document = GetDocumentManager()->GetCurrentDocument()) (void)document->Save();  // reports its own failure
}

void CMainFrame::OnFileSaveAs(wxCommandEvent& event) {
  (void)event;
  if (wxDocument* document = GetDocumentManager()->GetCurrentDocument()) (void)document->SaveAs();  // reports its own failure
}

void CMainFrame::OnWindowNew(wxCommandEvent& event) {
  (void)event;
  wxDocument* document = GetDocumentManager()->GetCurrentDocument();
  if (!document || !document->GetDocumentTemplate()) return;
  (void)document->GetDocumentTemplate()->CreateView(document);  // a view that cannot be made makes no window
}

void CMainFrame::OnExit(wxCommandEvent& event) {
  (void)event;
  Close();
}

void CMainFrame::OnUpdateNeedsDocument(wxUpdateUIEvent& event) {
  event.Enable(GetDocumentManager()->GetCurrentDocument() != nullptr);
}

void CMainFrame::OnDropFiles(wxDropFilesEvent& event) {
  for (int i = 0; i < event.GetNumberOfFiles(); ++i) {
    (void)wxGetApp().OpenDocumentFile(event.GetFiles()[i].utf8_string());  // each failure is reported by its document
  }
}

void CMainFrame::OnQuickReference(wxCommandEvent& event) {
  (void)event;
  if (CVarentolio4App* app = wxGetApp().GetSettingsApp()) OfferQuickReference(*app, this);
}

void CMainFrame::OnAcquire(wxCommandEvent& event) {
  (void)event;
  if (CVarentolio4App* app = wxGetApp().GetSettingsApp()) RunScanCommand(*app, this);
}
