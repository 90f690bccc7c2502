#include "app/ui/ScoreDocument.h"

#include <algorithm>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/MainFrame.h"
#include "import/midi/MidiDocumentOpen.h"
#include "import/ScoreDocumentImport.h"
#include "platform/io/LoadResult.h"
#include "platform/paths/PathParts.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/MessageBox.h"
#include "score/file/Autosave.h"
#include "score/model/Score.h"
#include "score/model/ScoreImportReport.h"

wxIMPLEMENT_DYNAMIC_CLASS(CScoreDocument, wxDocument);

namespace {

// What was built before a NIFF file's music pass stopped is kept and opened,
// with a warning.
bool OpenImport(CVarentolio4Doc& doc, const std::string& path) {
  TScoreImportReport report;
  if (!OpenImportedScore(doc, path, report)) {
    ShowMessage(FormatLoadResult(path, report.error), EMessageIcon::kStop);
    return false;
  }
  if (!report.stop) ShowMessage(FormatLoadResult(path, report.stop), EMessageIcon::kExclamation);
  return true;
}

}  // namespace

CScoreDocument::CScoreDocument() : m_doc(std::make_unique<CVarentolio4Doc>()) {
  auto autosave = std::make_unique<CAutosave>();
  autosave->SetDocument(m_doc.get());
  m_doc->SetAutosave(std::move(autosave));
}

CScoreDocument::~CScoreDocument() { DetachDocumentPaletteState(m_doc->GetPaletteState()); }

bool CScoreDocument::OnOpenDocument(const wxString& path) {
  if (!OpenByExtension(path.utf8_string())) return false;
  // A score file keeps no pages: they are laid out here, once for every
  // window of the document.
  if (m_doc->HasScore()) (void)m_doc->GetScore()->RebuildPages(nullptr);  // the layout counter is not needed here
  SetFilename(path, true);
  Modify(false);
  SetDocumentSaved(true);
  UpdateAllViews();
  return true;
}

bool CScoreDocument::OpenByExtension(const std::string& path) {
  const std::string extension = GetLowerExtensionOfPath(path);
  if (extension == ".mid" || extension == ".midi" || extension == ".rmi") {
    std::string message;
    const bool opened = OpenMidiDocument(*m_doc, path, message).Ok();
    if (!message.empty()) ShowMessage(message, opened ? EMessageIcon::kExclamation : EMessageIcon::kStop);
    return opened;
  }
  if (IsMusicXmlPath(path) || IsNiffPath(path)) return OpenImport(*m_doc, path);
  if (extension != ".zid") return false;
  if (m_doc->OnOpenDocument(path)) {
    if (m_doc->GetOpenMessageId()) ShowMessageId(m_doc->GetOpenMessageId(), EMessageIcon::kExclamation);
    return true;
  }
  const long why = m_doc->GetOpenMessageId();
  if (why) ShowMessageId(why, EMessageIcon::kStop);
  else ShowMessage(path + ": the score file cannot be read", EMessageIcon::kStop);
  return false;
}

bool CScoreDocument::DoSaveDocument(const wxString& path) {
  // The file keeps the palettes as the user left them.
  SaveDocumentPaletteState(m_doc->GetPaletteState());
  return m_doc->OnSaveDocument(path.utf8_string());
}

void CScoreDocument::OnChangedViewList() {
  UpdateFrameCounts();
  wxDocument::OnChangedViewList();
}

void CScoreDocument::UpdateFrameCounts() {
  std::vector<CChildFrame*> frames;
  for (wxView* view : GetViewsVector()) {
    auto* frame = dynamic_cast<CChildFrame*>(view->GetFrame());
    if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end()) frames.push_back(frame);
  }
  int number = frames.size() > 1 ? 1 : 0;
  for (CChildFrame* frame : frames) {
    frame->m_nWindow = number;
    if (number) ++number;
    frame->OnUpdateFrameTitle(true);
  }
}

void CScoreDocument::SetViewTitleSuffix(wxView* view, const std::string& suffix) {
  auto* frame = view ? dynamic_cast<CChildFrame*>(view->GetFrame()) : nullptr;
  if (!frame) return;
  frame->m_strTitleSuffix = suffix;
  frame->OnUpdateFrameTitle(true);
}

bool CScoreDocument::IsBusy() const { return m_doc && m_doc->IsBusy(); }

void CScoreDocument::SetBusy(bool busy) {
  if (m_doc) m_doc->SetBusy(busy);
}
