/*
 * Builds the child window of an image document and joins the page view to the main window.
 * CreateFrame makes the wx frame first, then the view window inside it, and binds the commands;
 * later calls pass redraws, activation and help text on. Recognition works on a file, so it goes
 * through the document's save prompt before anything starts.
 */
#include "images/ui/ImageFrame.h"

#include <string>
#include <vector>

#include "app/application/StartupPlan.h"
#include "app/ui/RecognitionCommands.h"
#include "app/ui/TemplateMenus.h"
#include "editing/undo/CommandIds.h"
#include "images/ui/ImageDoc.h"
#include "images/ui/ImageViewWindow.h"

bool CImageFrame::CreateFrame(CImageDocument* document, wxView* view, wxMDIParentFrame* parent) {
  if (!Create(document, view, parent, wxID_ANY, wxString())) return false;
  (void)SetTemplateMenuBar(*this);  // without menus of its own the window shows the main window's
  m_document = document;
  m_view = new CImageViewWindow(this, document);
  m_view->BindCommands(*this);
  Bind(wxEVT_ACTIVATE, &CImageFrame::OnActivate, this);
  Bind(wxEVT_MENU, &CImageFrame::OnRecognition, this, static_cast<int>(cmd::kRecognition));
  return true;
}

void CImageFrame::OnRecognition(wxCommandEvent& event) {
  (void)event;
  if (!m_document) return;
  // Cancel starts nothing; after a save the saved file is what is read.
  if (!m_document->OnSaveModified()) return;
  // Read after the prompt, since a save may have given the document a new file name; an empty name
  // passes an empty list.
  const std::string path = m_document->GetFilename().utf8_string();
  (void)RecognisePageFiles(path.empty() ? std::vector<std::string>{} : std::vector<std::string>{path});
}

void CImageFrame::DoGiveHelp(const wxString& text, bool show) {
  if (wxMDIParentFrame* main = GetMDIParent()) main->DoGiveHelp(text, show);
}

void CImageFrame::ShowPage() {
  if (m_view) m_view->UpdateFromDocument();
}

void CImageFrame::OnActivate(wxActivateEvent& event) {
  if (event.GetActive() && m_view) m_view->ShowStatus();
  // Skipped so that the wx document frame's own activation handling still runs.
  event.Skip();
}
