/*
 * Settles whether a modified document may close, by a three-way question that names it among the
 * other open documents. The answer is turned into the return value that lets the close go on or
 * stops it.
 */
#include "app/ui/SaveModifiedQuestion.h"

#include <wx/app.h>
#include <wx/docmdi.h>
#include <wx/docview.h>
#include <wx/msgdlg.h>

#include <vector>

#include "app/application/SaveQuestion.h"

namespace {

std::string QuestionName(wxDocument& document) {
  wxDocManager* manager = document.GetDocumentManager();
  if (!manager) return document.GetUserReadableName().utf8_string();
  std::vector<TOpenDocumentName> open;
  size_t index = 0;
  for (wxDocument* each : manager->GetDocumentsVector()) {
    // The index is taken before the push, so it equals the document's own place: with two names
    // already listed, it is 2.
    if (each == &document) index = open.size();
    open.push_back({each->GetUserReadableName().utf8_string(), each->GetFilename().utf8_string()});
  }
  return SaveQuestionName(open, index);
}

}  // namespace

bool AskToSaveModified(wxDocument& document) {
  if (!document.IsModified()) return true;
  // The window the question is about comes forward first.
  wxView* view = document.GetFirstView();
  if (auto* child = view ? dynamic_cast<wxMDIChildFrame*>(view->GetFrame()) : nullptr) child->Activate();
  const wxString text = wxString::Format("Do you want to save changes to %s?", wxString::FromUTF8(QuestionName(document)));
  switch (wxMessageBox(text, wxTheApp->GetAppDisplayName(), wxYES_NO | wxCANCEL | wxICON_QUESTION | wxCENTRE,
                       document.GetDocumentWindow())) {
    case wxNO:
      // Clearing the mark makes a second call for this document return true without asking again.
      document.Modify(false);
      return true;
    case wxYES:
      return document.Save();
    // Closing the box counts as Cancel, and so does a failed box.
    default:
      return false;
  }
}
