#pragma once
// The application's scan commands: Acquire (through the program's scan
// dialog, or page by page through the scanner's own settings with a check of
// each page's resolution), Select Source, and what becomes of the scanned
// pages: saved as one TIFF file and recognised, opened in the image editor,
// kept for the next page, or thrown away. Pages the user has not disposed of
// are offered again before the command ends.

#include <functional>
#include <string>

#include "images/scan/ScannedPages.h"
#include "platform/hooks/ProgramHook.h"

class IPropertiesOwner;
class wxWindow;

// The save dialog of the scan files.
struct TScanSaveRequest {
  // "name|pattern|name|pattern", as the dialog takes it.
  std::string wildcard;
  // 1-based.
  int filterIndex = 0;
  std::string folder;
  std::string defaultExtension;
};
struct TScanSaveAnswer {
  std::string path;
  // 1-based.
  int filterIndex = 0;
};
// True with the answer; false on Cancel. The dialog asks itself before the
// typed name replaces a file.
using TScanSaveChooser = std::function<bool(const TScanSaveRequest&, TScanSaveAnswer&)>;
CProgramHook<TScanSaveChooser>& ScanSaveChooserHook();

// One page through the scanner's own settings, as AcquireWithSourceInterface
// answers; tests hand in pages of their own.
using TSourcePageAcquirer = std::function<int(TImageHandle* slot)>;
CProgramHook<TSourcePageAcquirer>& SourcePageAcquirerHook();

class CScanCommands {
 public:
  CScanCommands(IPropertiesOwner& settings, wxWindow* mainWindow);

  // Command 32867.
  void OnAcquire();
  // Command 32868.
  void OnSelectSource();
  void ScanWithScannerInterface();
  // 1 when the pages were saved (and, with recognise, handed to a new
  // recognition); 0 when there were none or the user cancelled, the pages
  // then kept.
  int SaveScannedPages(TScannedPages& pages, bool recognise);
  // 1; 0 only for no pages. Pages an image document cannot hold are freed.
  int AddPagesToImageDocument(TScannedPages& pages);
  // 1; every page freed.
  int DiscardScannedPages(TScannedPages& pages);

 private:
  enum class EAfterScan { kDone, kScanNext };
  // The post-scan choice, asked again after a save the user cancelled;
  // nextPage offers Scan Next Page.
  EAfterScan DisposeOfPages(TScannedPages& pages, bool nextPage);
  // Pages still held when scanning ends are offered once more.
  void OfferHeldPages(TScannedPages& pages);
  // True for Reset.
  bool AskImproperResolution(int advised);
  bool ConfirmReplace(const std::string& path);

  IPropertiesOwner& m_settings;
  wxWindow* m_mainWindow;
};

// Shows the choice of scanners; the chosen one is used by later scans.
void SelectTwainSource(wxWindow* window);
