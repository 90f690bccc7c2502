#include "app/ui/FileOpenChooser.h"

#include <wx/filedlg.h>

namespace {

struct TFilter {
  const char* name;
  const char* patterns;
};

constexpr TFilter kFilters[kFilterCount] = {
    {"Varentolio Files", "*.zid"},
    {"MIDI Files", "*.rmi;*.mid"},
    {"Image Files", "*.tif;*.tiff;*.pdf;*.bmp"},
    {"NIFFs", "*.nif"},
    {"Music XML", "*.xml"},
    {"All Readable Files", "*.zid;*.rmi;*.mid;*.tif;*.tiff;*.pdf;*.bmp;*.nif;*.xml"},
};

}  // namespace

CProgramHook<FileOpenChooser>& FileOpenChooserHook() {
  static CProgramHook<FileOpenChooser> hook{FileOpenChooser(ShowFileOpenDialog)};
  return hook;
}

std::string FileOpenWildcard() {
  std::string wildcard;
  for (const TFilter& filter : kFilters) {
    if (!wildcard.empty()) wildcard += '|';
    wildcard += std::string(filter.name) + "|" + filter.patterns;
  }
  return wildcard;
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
