/*
 * Takes one scan from the scan dialog to an opened image document. RunScanCommand moves the pages
 * out of CScanDlg, asks what to do with them, settles on a file path, and passes both to
 * WriteScannedPages. The document is opened from the written file, so writing must succeed first.
 * Leaving at any of the dialogs ends the command before a file is written.
 */
#include "images/ui/ScanCommand.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ui/VarentolioApp.h"
#include "images/library/ImageConvert.h"
#include "images/library/ImageFiles.h"
#include "images/scan/TwainPresence.h"
#include "images/ui/ScanCompanionDlgs.h"
#include "images/ui/ScanDlg.h"

namespace {

// A name in the temporary folder that no file has yet.
std::string FreeTemporaryName() {
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  // Counts up from 1 until a name is unused: with pages 1 and 2 already there, the result ends in
  // "3.tif".
  for (int n = 1;; ++n) {
    const std::filesystem::path path = folder / ("Scanned pages " + std::to_string(n) + ".tif");
    if (!std::filesystem::exists(path)) return path.string();
  }
}

}  // namespace

bool WriteScannedPages(const std::string& path, std::vector<TImageRecPtr>& pages) {
  std::vector<const TImageRec*> records;
  bool bilevel = true;
  for (TImageRecPtr& page : pages) {
    // The inversion changes the caller's records in place, so a second call with the same pages
    // would turn them back.
    ImageInvertNoStatus(page.get());
    records.push_back(page.get());
    // One page that is not 1-bit settles the format for the whole file, because Group 4 codes
    // bilevel images only.
    bilevel = bilevel && ImageGetBitCount(page.get()) == 1;
  }
  return SaveImages(path.c_str(), records.data(), static_cast<int>(records.size()),
                    bilevel ? kFormatTiffGroup4 : kFormatTiffNone) == kImageOk;
}

void RunScanCommand(IPropertiesOwner& settings, wxWindow* mainWindow) {
  if (!IsTwainInstalled()) return;
  std::vector<TImageRecPtr> pages;
  {
    // The block destroys the scan dialog before the next question appears; the pages outlive it
    // because TakePages moves them out.
    CScanDlg scan(mainWindow, settings);
    if (scan.ShowModal() != wxID_OK) return;
    pages = scan.TakePages();
  }
  if (pages.empty()) return;
  CPostScanDlg after(mainWindow);
  const int answer = after.ShowModal();
  std::string path;
  if (answer == wxID_OK) {
    wxFileDialog saveAs(mainWindow, "Save As", "", "Scanned pages.tif", "TIFF files (*.tif)|*.tif",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (saveAs.ShowModal() != wxID_OK) return;
    path = saveAs.GetPath().utf8_string();
  } else if (answer == kAnswerOpenInEditor) {
    path = FreeTemporaryName();
  } else {
    return;
  }
  if (!WriteScannedPages(path, pages)) {
    wxMessageBox(wxString::FromUTF8("The scanned pages could not be written to " + path + "."), "Scan",
                 wxOK | wxICON_EXCLAMATION, mainWindow);
    return;
  }
  (void)wxGetApp().OpenDocumentFile(path);  // a file that does not open reports itself
}
