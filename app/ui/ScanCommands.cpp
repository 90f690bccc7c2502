/*
 * Carries scanned pages from the scanner to a file, an image document or the bin. Both scan loops
 * collect pages in one local list and pass it to DisposeOfPages, whose answer either ends the
 * command or sends the loop round for another page. When a loop ends without such an answer,
 * OfferHeldPages puts the remaining pages to the user once more. The save dialog and the page
 * source are reached through hooks, so either can be replaced without touching the loops.
 */
#include "app/ui/ScanCommands.h"

#include <wx/filedlg.h>
#include <wx/utils.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "app/application/ProgramGlobals.h"
#include "app/settings/PropertiesOwner.h"
#include "app/ui/CheckedMessageBox.h"
#include "app/ui/DocTemplates.h"
#include "app/ui/MainFrame.h"
#include "app/ui/RecogniseScannedPages.h"
#include "app/ui/VarentolioApp.h"
#include "images/gear/GearHandle.h"
#include "images/scan/ScanSourceInterface.h"
#include "images/ui/ImageDoc.h"
#include "images/ui/ScanCompanionDlgs.h"
#include "images/ui/ScanDlg.h"
#include "platform/resources/RcDataResource.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr int32_t kSettingScanFlags = 208;
constexpr uint32_t kScanThroughSourceInterface = 0x8;
constexpr int32_t kSettingAskForSource = 215;
constexpr int32_t kSettingScanFolder = 268;
constexpr uint32_t kScanSaveFilters = 68;
constexpr long kStringImproperResolution = 170;
constexpr long kStringScanAtResolution = 306;
constexpr long kStringReset = 24748;
constexpr long kStringIgnore = 24600;
constexpr long kStringScannerNotReady = 24633;
constexpr long kStringReplaceFile = 24790;
constexpr long kStringScanNotSaved = 24791;
constexpr int kImageToolMode = 3;

bool ShowScanSaveDialog(const TScanSaveRequest& request, TScanSaveAnswer& answer) {
  wxFileDialog dialog(wxGetApp().GetMainFrame(), "Save As", wxString::FromUTF8(request.folder), wxString(),
                      wxString::FromUTF8(request.wildcard), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  // The dialog counts filters from 0, the request and answer from 1: request 1 selects entry 0,
  // and a chosen entry 0 goes back as 1.
  dialog.SetFilterIndex(request.filterIndex - 1);
  if (dialog.ShowModal() != wxID_OK) return false;
  answer.path = dialog.GetPath().utf8_string();
  answer.filterIndex = dialog.GetFilterIndex() + 1;
  return true;
}

int AcquireThroughSource(TImageHandle* slot) { return AcquireWithSourceInterface(1, slot); }

}  // namespace

CProgramHook<TScanSaveChooser>& ScanSaveChooserHook() {
  static CProgramHook<TScanSaveChooser> hook(ShowScanSaveDialog);
  return hook;
}

CProgramHook<TSourcePageAcquirer>& SourcePageAcquirerHook() {
  static CProgramHook<TSourcePageAcquirer> hook(AcquireThroughSource);
  return hook;
}

void SelectTwainSource(wxWindow* window) { (void)GearSelectSource(window); }

CScanCommands::CScanCommands(IPropertiesOwner& settings, wxWindow* mainWindow)
    : m_settings(settings), m_mainWindow(mainWindow) {}

void CScanCommands::OnAcquire() {
  // The setting is cleared whatever the choice of source ended in, so the question comes up once
  // and Select Source serves afterwards.
  if (m_settings.GetSettingBool(kSettingAskForSource)) {
    SelectTwainSource(m_mainWindow);
    (void)m_settings.SetSettingBool(kSettingAskForSource, false);  // unkept: asked again next run
  }
  // Only this one bit decides: flags of 0xA contain 0x8 and take the scanner's own interface,
  // while 0x2 goes on to the scan dialog.
  if (m_settings.GetSettingDword(kSettingScanFlags) & kScanThroughSourceInterface) {
    ScanWithScannerInterface();
    return;
  }
  // Declared outside the loop so that pages from earlier rounds stay held when the user asks for
  // the next one.
  TScannedPages pages;
  for (;;) {
    {
      // The inner block destroys the scan dialog before the question about its pages opens.
      CScanDlg scan(m_mainWindow, m_settings);
      if (scan.ShowModal() != wxID_OK) break;
      for (TImageRecPtr& page : scan.TakePages()) pages.push_back(std::move(page));
    }
    if (pages.empty()) break;
    if (DisposeOfPages(pages, true) == EAfterScan::kDone) return;
  }
  // Cleared before the offer, not after it, because a save made from the offer sets the name
  // again.
  g_strLastScanFile.clear();
  OfferHeldPages(pages);
}

void CScanCommands::OnSelectSource() { SelectTwainSource(m_mainWindow); }

void CScanCommands::ScanWithScannerInterface() {
  // Taken once, so the same source serves every page of this run even if the hook is exchanged
  // meanwhile.
  const TSourcePageAcquirer acquire = SourcePageAcquirerHook().Get();
  TScannedPages pages;
  for (;;) {
    TImageHandle cell = nullptr;
    // A missing source, a non-zero result or a handle without an image ends the scanning; pages
    // already held go on to the offer below.
    if (!acquire || acquire(&cell) != 0 || !GearHasImage(cell)) {
      (void)GearFree(&cell);
      break;
    }
    // The image moves into the list first, and the handle left behind is then freed on its own.
    pages.push_back(std::move(*cell));
    (void)GearFree(&cell);
    int advised = 0;
    {
      const wxBusyCursor wait;
      advised = CheckScannedPageResolution(&pages.back());
    }
    // An advised value of 0 skips the question. On Reset only the newest page is dropped; those
    // before it stay in the list.
    if (advised != 0 && AskImproperResolution(advised)) {
      pages.pop_back();  // scanned again at the advised resolution
      continue;
    }
    if (DisposeOfPages(pages, true) == EAfterScan::kDone) return;
  }
  OfferHeldPages(pages);
  if (!IsTwainReady()) (void)ShowMessageId(kStringScannerNotReady, EMessageIcon::kInformation);
}

// Loops until the pages are disposed of or another is wanted. Saving does not empty the list, so
// callers must return on kDone instead of offering the pages again; their local list then frees
// what is left.
CScanCommands::EAfterScan CScanCommands::DisposeOfPages(TScannedPages& pages, bool nextPage) {
  for (;;) {
    int answer = wxID_CANCEL;
    if (nextPage) {
      CPostScanUIDlg after(m_mainWindow);
      answer = after.ShowModal();
    } else {
      CPostScanDlg after(m_mainWindow);
      answer = after.ShowModal();
    }
    if (answer == wxID_OK) {
      if (SaveScannedPages(pages, true)) return EAfterScan::kDone;
      continue;  // not saved: the pages are still the user's to dispose of
    }
    if (answer == kAnswerOpenInEditor) {
      (void)AddPagesToImageDocument(pages);
      return EAfterScan::kDone;
    }
    // The next-page answer counts only where it was offered. Every answer not handled above,
    // closing the dialog included, discards the pages.
    if (answer == kAnswerScanNextPage && nextPage) return EAfterScan::kScanNext;
    (void)DiscardScannedPages(pages);
    return EAfterScan::kDone;
  }
}

void CScanCommands::OfferHeldPages(TScannedPages& pages) {
  if (!pages.empty()) (void)DisposeOfPages(pages, false);
}

bool CScanCommands::AskImproperResolution(int advised) {
  CCheckedMessageBox box(m_mainWindow);
  char text[512];
  std::snprintf(text, sizeof text, LoadString(kStringScanAtResolution).c_str(), advised);
  return box.RunTwoButtons(kStringImproperResolution, text, kStringReset, kStringIgnore) == IDYES;
}

bool CScanCommands::ConfirmReplace(const std::string& path) {
  return ShowMessageId(kStringReplaceFile, EMessageIcon::kQuestion, EMessageButtons::kYesNo, path, m_mainWindow) ==
         EMessageAnswer::kYes;
}

// Each failure returns 0 before the history, the last scan file or the recognition is touched, so
// the caller can ask again with the same pages.
int CScanCommands::SaveScannedPages(TScannedPages& pages, bool recognise) {
  if (pages.empty()) return 0;
  const TScanSaveChooser choose = ScanSaveChooserHook().Get();
  TScanSaveRequest request;
  request.wildcard = CRcDataResource(kScanSaveFilters, nullptr, 0).GetText();
  request.filterIndex = kScanSaveDefaultFormat;
  request.defaultExtension = ScanSaveFormat(kScanSaveDefaultFormat).extension;
  request.folder = m_settings.GetSettingString(kSettingScanFolder);
  TScanSaveAnswer answer;
  if (!choose || !choose(request, answer) || answer.path.empty()) return 0;
  const std::filesystem::path chosen = std::filesystem::path(answer.path);
  (void)m_settings.SetSettingString(kSettingScanFolder, chosen.parent_path().string());  // only the next dialog's start
  // The format follows the filter the user ended on, which may differ from the default requested.
  const TScanSaveFormat format = ScanSaveFormat(answer.filterIndex);
  const std::filesystem::path path = ScanFilePath(chosen, format.extension);
  // The dialog asked about the name typed; the extension may name another file.
  std::error_code code;
  if (path != chosen && std::filesystem::exists(path, code) && !ConfirmReplace(path.string())) return 0;
  std::string error;
  if (!WriteScanFile(path, pages, format.formatCode, &error)) {
    (void)ShowMessageId(kStringScanNotSaved, EMessageIcon::kExclamation, EMessageButtons::kOk,
                        path.string() + ": " + error, m_mainWindow);
    return 0;
  }
  if (wxDocManager* manager = wxGetApp().GetDocManager()) manager->AddFileToHistory(wxString::FromUTF8(path.string()));
  // Set before the recognition starts, which is given this one name because all the pages went
  // into a single file.
  g_strLastScanFile = path.string();
  if (recognise) RecogniseScannedPages({g_strLastScanFile});
  return 1;
}

int CScanCommands::AddPagesToImageDocument(TScannedPages& pages) {
  if (pages.empty()) return 0;
  auto* document = dynamic_cast<CImageDocument*>(wxGetApp().NewDocument(wxGetApp().m_pImageTemplate));
  if (!document) {
    (void)DiscardScannedPages(pages);  // no document to hold them: nothing else can
    return 1;
  }
  CImageDoc& images = document->GetImageDoc();
  bool all = true;
  // AddPage stands on the left of && so that it runs for every page: if the first is refused, the
  // second is still added, though all stays false.
  for (TImageRecPtr& page : pages) all = images.AddPage(std::move(page)) && all;  // a refused page is freed
  pages.clear();
  // Normalising is left out as soon as one page was refused.
  if (all) (void)images.NormalizePages();  // a page that cannot be rebuilt shows as it came
  if (images.GetPageCount() > 0) (void)images.SetCurrentPage(0);
  // The image data and the wxDocument around it are marked separately, since the pages exist
  // nowhere but in this document.
  images.SetModifiedFlag(true);
  document->Modify(true);
  if (auto* frame = dynamic_cast<CMainFrame*>(m_mainWindow)) frame->SetToolMode(kImageToolMode, false);
  document->UpdateAllViews();
  return 1;
}

// The leading :: picks the free function of the same name; without it the call would find this
// method and recurse.
int CScanCommands::DiscardScannedPages(TScannedPages& pages) {
  ::DiscardScannedPages(pages);
  return 1;
}
