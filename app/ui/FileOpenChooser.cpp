#include "app/ui/FileOpenChooser.h"

#include <wx/filedlg.h>

#include "import/ScoreDocumentImport.h"
#include "platform/resources/RcDataResource.h"

CProgramHook<FileOpenChooser>& FileOpenChooserHook() {
  static CProgramHook<FileOpenChooser> hook{FileOpenChooser(ShowFileOpenDialog)};
  return hook;
}

// The filter list is the program's raw data resource 64, in the toolkit's
// "name|patterns|..." form, with the MusicXML files that the import reads.
std::string FileOpenWildcard() {
  return WithMusicXmlPatterns(CRcDataResource(kFileOpenFilters, nullptr, 0).GetText());
}

bool ShowFileOpenDialog(const TFileOpenRequest& request, std::vector<std::string>& paths) {
  wxFileDialog dialog(nullptr, wxFileSelectorPromptStr, wxString::FromUTF8(request.folder), wxString(),
                      wxString::FromUTF8(request.wildcard), wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
  dialog.SetFilterIndex(request.filterIndex);
  if (dialog.ShowModal() != wxID_OK) return false;
  wxArrayString chosen;
  dialog.GetPaths(chosen);
  paths.clear();
  for (const wxString& path : chosen) paths.push_back(path.utf8_string());
  return true;
}
