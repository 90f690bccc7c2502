// Opening files: the one entry through which the File Open dialog, the
// recent-file list and the command line open a document.

#include <wx/docview.h>
#include <wx/dirdlg.h>
#include <wx/utils.h>

#include "app/application/StartupPlan.h"
#include "app/application/Varentolio4App.h"
#include "app/ui/DocTemplates.h"
#include "app/ui/FileOpenChooser.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/VarentolioApp.h"
#include "app/ui/dialogs/TaskDlg.h"
#include "editing/undo/CommandIds.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProgramMessages.h"

namespace {

constexpr long kStringReload = 26;
constexpr int32_t kFilterSetting = 177;
constexpr int32_t kScoreFolderSetting = 266;
constexpr int32_t kMidiFolderSetting = 267;
constexpr int32_t kImageFolderSetting = 268;

void ActivateViewFrame(wxDocument& document, wxWindow* mainWindow) {
  wxView* view = document.GetFirstView();
  wxWindow* frame = view ? view->GetFrame() : nullptr;
  if (auto* child = dynamic_cast<wxMDIChildFrame*>(frame)) child->Activate();
  if (mainWindow && mainWindow != frame) mainWindow->Raise();
}

}  // namespace

wxDocument* CVarentolioApp::OpenDocumentFile(const std::string& path) {
  if (!m_docManager) return nullptr;
  if (path == "-r" || path == "-s") {
    PostCommand(m_mainFrame, static_cast<int>(path == "-r" ? cmd::kRecognition : cmd::kScan));
    return nullptr;
  }
  CloseTaskWindow();
  CMultiExtDocTemplate* docTemplate = FindTemplateForPath(*m_docManager, path);
  if (!docTemplate) return nullptr;
  wxDocument* open = nullptr;
  if (docTemplate->MatchDocType(path, &open) == CMultiExtDocTemplate::kAlreadyOpen && open && open->IsModified()) {
    const EMessageAnswer answer =
        ShowMessageId(kStringReload, EMessageIcon::kQuestion, EMessageButtons::kYesNo, open->GetFilename().utf8_string());
    if (answer != EMessageAnswer::kYes) {
      ActivateViewFrame(*open, m_mainFrame);
      return nullptr;
    }
    // Closed without saving: the user chose the file's own contents.
    open->Modify(false);
    (void)open->OnCloseDocument();  // a document closes even when its own clean-up fails
    (void)open->DeleteAllViews();   // the last view takes the document with it
  }
  // A new document, also when the same file is open already.
  wxDocument* document = docTemplate->CreateDocument(wxString::FromUTF8(path), wxDOC_SILENT);
  if (!document) return nullptr;
  document->SetDocumentName(docTemplate->GetDocumentName());
  document->SetDocumentTemplate(docTemplate);
  if (!document->OnOpenDocument(wxString::FromUTF8(path))) {
    document->Modify(false);
    (void)document->DeleteAllViews();  // takes the document with its last view
    return nullptr;
  }
  m_docManager->AddFileToHistory(wxString::FromUTF8(path));
  return document;
}

wxDocument* CVarentolioApp::OpenHandedOverFile(const std::string& path) {
  if (m_docManager && path != "-r" && path != "-s") {
    for (wxDocument* open : m_docManager->GetDocumentsVector()) {
      const std::string openPath = open->GetFilename().utf8_string();
      if (openPath.empty() || !IsSameFile(openPath, path)) continue;
      CloseTaskWindow();
      ActivateViewFrame(*open, m_mainFrame);
      return open;
    }
  }
  return OpenDocumentFile(path);
}

wxDocument* CVarentolioApp::NewDocument(wxDocTemplate* docTemplate) {
  if (!docTemplate) docTemplate = m_pZidTemplate;
  if (!docTemplate) return nullptr;
  // The window comes first, as for an opened file; the document then
  // becomes what was asked for, or goes with its window.
  wxDocument* document = docTemplate->CreateDocument(wxString(), wxDOC_NEW);
  if (!document) return nullptr;
  document->SetDocumentName(docTemplate->GetDocumentName());
  document->SetDocumentTemplate(docTemplate);
  if (!document->OnNewDocument()) {
    document->Modify(false);
    (void)document->DeleteAllViews();  // takes the document with its last view
    return nullptr;
  }
  if (auto* score = dynamic_cast<CScoreDocument*>(document)) score->UpdateFrameCounts();
  document->UpdateAllViews();
  return document;
}

void CVarentolioApp::OnFileNew() { (void)NewDocument(); }  // a failed document has said why, if it had a reason

wxDocTemplate* CVarentolioApp::GetMidiViewTemplate(int kind) const {
  return kind >= 0 && kind < static_cast<int>(m_midiViewTemplates.size()) ? m_midiViewTemplates[static_cast<size_t>(kind)]
                                                                          : nullptr;
}

void CVarentolioApp::SetMidiViewTemplate(int kind, wxDocTemplate* docTemplate) {
  if (kind >= 0 && kind < static_cast<int>(m_midiViewTemplates.size())) {
    m_midiViewTemplates[static_cast<size_t>(kind)] = docTemplate;
  }
}

std::string CVarentolioApp::InitialOpenFolder() const {
  if (wxGetKeyState(WXK_SHIFT) && wxGetKeyState(WXK_CONTROL)) {
    wxBell();
    wxDirDialog chooser(m_mainFrame, "Select Folder");
    if (chooser.ShowModal() == wxID_OK) return chooser.GetPath().utf8_string();
  }
  const int kind = m_docManager ? GetActiveViewKind(*m_docManager, kImageTemplateMask | kMidiTemplateMask) : 0;
  const int32_t setting = kind == kImageTemplateMask  ? kImageFolderSetting
                          : kind == kMidiTemplateMask ? kMidiFolderSetting
                                                      : kScoreFolderSetting;
  return m_app->GetSettingString(setting);
}

void CVarentolioApp::OnFileOpen(int command) {
  if (!m_app) return;
  // The variants preset the filter. A filter not kept leaves the dialog's last one.
  if (command == cmd::kOpenAllReadableFiles) (void)m_app->SetSettingInt(kFilterSetting, kFilterAllReadable);
  if (command == cmd::kOpenImageFile) (void)m_app->SetSettingInt(kFilterSetting, kFilterImages);
  if (command == cmd::kOpenMidiFile) {
    (void)m_app->SetSettingInt(kFilterSetting, kFilterMidi);  // an unsaved preset only loses the filter
    m_app->m_nDocRequestFlags |= 0x80000;
  }
  TFileOpenRequest request;
  request.wildcard = FileOpenWildcard();
  const int32_t filter = m_app->GetSettingInt(kFilterSetting);
  request.filterIndex = filter >= 1 && filter <= kFilterCount ? filter - 1 : 0;
  request.folder = InitialOpenFolder();
  std::vector<std::string> paths;
  const FileOpenChooser choose = FileOpenChooserHook().Get();
  if (!choose || !choose(request, paths)) return;
  (void)m_app->SetSettingInt(kFilterSetting, kFilterAllReadable);  // declared by the application's settings
  for (const std::string& path : paths) (void)OpenDocumentFile(path);  // each failure is reported by its document
}
