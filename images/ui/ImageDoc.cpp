#include "images/ui/ImageDoc.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/utils.h>

#include "app/application/Varentolio4App.h"
#include "app/ui/VarentolioApp.h"
#include "images/library/ImageConvert.h"
#include "images/library/ImageRec.h"
#include "images/ui/ImageDialogs.h"
#include "images/ui/ImageFrame.h"
#include "images/ui/ImageViewWindow.h"
#include "images/ui/PdfToTiffDialogs.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/MessageBox.h"

wxIMPLEMENT_DYNAMIC_CLASS(CImageDocument, wxDocument);

namespace {

// The commands an image document handles.
constexpr int kCmdDeletePage = 365;
constexpr int kCmdNextPage = 32808;
constexpr int kCmdPreviousPage = 32807;
constexpr int kCmdUndo = 57643;
constexpr int kCmdRedo = 57644;
constexpr int kCmdInvert = 32771;
constexpr int kCmdRotateByDialog = 141;
constexpr int kCmdRotateLeft = 142;
constexpr int kCmdRotateRight = 143;
constexpr int kCmdToolFirst = 370;
constexpr int kCmdToolLast = 375;
constexpr int kCmdBlackPen = 32798;
constexpr int kCmdWhitePen = 32802;
constexpr int kCmdToggleBlackWhite = 33173;
constexpr int kCmdTransparent = 32797;
constexpr int kCmdOpaque = 32801;
constexpr int kCmdWidthFirst = 950;
constexpr int kCmdWidthLast = 960;
constexpr int kCmdImageInfo = 32815;
constexpr int kCmdConvertBilevel = 34107;

}  // namespace

wxBEGIN_EVENT_TABLE(CImageDocument, wxDocument)
  EVT_MENU(kCmdDeletePage, CImageDocument::OnPageCommand)
  EVT_MENU(kCmdNextPage, CImageDocument::OnPageCommand)
  EVT_MENU(kCmdPreviousPage, CImageDocument::OnPageCommand)
  EVT_MENU(kCmdUndo, CImageDocument::OnEditCommand)
  EVT_MENU(kCmdRedo, CImageDocument::OnEditCommand)
  EVT_MENU(kCmdInvert, CImageDocument::OnEditCommand)
  EVT_MENU(kCmdRotateByDialog, CImageDocument::OnDialogCommand)
  EVT_MENU(kCmdImageInfo, CImageDocument::OnDialogCommand)
  EVT_MENU(kCmdConvertBilevel, CImageDocument::OnDialogCommand)
  EVT_UPDATE_UI(kCmdConvertBilevel, CImageDocument::OnUpdateCommand)
  EVT_UPDATE_UI(kCmdRotateByDialog, CImageDocument::OnUpdateCommand)
  EVT_MENU(kCmdRotateLeft, CImageDocument::OnEditCommand)
  EVT_MENU(kCmdRotateRight, CImageDocument::OnEditCommand)
  EVT_MENU_RANGE(kCmdToolFirst, kCmdToolLast, CImageDocument::OnTool)
  EVT_MENU(kCmdBlackPen, CImageDocument::OnPenOrWidth)
  EVT_MENU(kCmdWhitePen, CImageDocument::OnPenOrWidth)
  EVT_MENU(kCmdToggleBlackWhite, CImageDocument::OnPenOrWidth)
  EVT_MENU(kCmdTransparent, CImageDocument::OnPenOrWidth)
  EVT_MENU(kCmdOpaque, CImageDocument::OnPenOrWidth)
  EVT_MENU_RANGE(kCmdWidthFirst, kCmdWidthLast, CImageDocument::OnPenOrWidth)
  EVT_UPDATE_UI_RANGE(kCmdRotateLeft, kCmdRotateRight, CImageDocument::OnUpdateCommand)
  EVT_UPDATE_UI(kCmdDeletePage, CImageDocument::OnUpdateCommand)
  EVT_UPDATE_UI_RANGE(kCmdToolFirst, kCmdToolLast, CImageDocument::OnUpdateCommand)
  EVT_UPDATE_UI(kCmdNextPage, CImageDocument::OnUpdateCommand)
  EVT_UPDATE_UI(kCmdPreviousPage, CImageDocument::OnUpdateCommand)
  EVT_UPDATE_UI(kCmdUndo, CImageDocument::OnUpdateCommand)
  EVT_UPDATE_UI(kCmdRedo, CImageDocument::OnUpdateCommand)
  EVT_UPDATE_UI(kCmdInvert, CImageDocument::OnUpdateCommand)
  EVT_UPDATE_UI(kCmdBlackPen, CImageDocument::OnUpdateCommand)
  EVT_UPDATE_UI(kCmdWhitePen, CImageDocument::OnUpdateCommand)
  EVT_UPDATE_UI(kCmdToggleBlackWhite, CImageDocument::OnUpdateCommand)
  EVT_UPDATE_UI(kCmdTransparent, CImageDocument::OnUpdateCommand)
  EVT_UPDATE_UI(kCmdOpaque, CImageDocument::OnUpdateCommand)
wxEND_EVENT_TABLE()

namespace {

constexpr long kStringReplaceFile = 30205;

// The options the image documents keep between them.
constexpr int32_t kOptionTool = 194;
constexpr int32_t kOptionLineWidth = 195;
constexpr int32_t kOptionPasteMode = 196;
constexpr int32_t kOptionPenColour = 197;
constexpr int32_t kOptionSaveFolder = 268;

CVarentolio4App* ProgramSettings() {
  auto* app = dynamic_cast<CVarentolioApp*>(wxTheApp);
  return app ? app->GetSettingsApp() : nullptr;
}

TImageDocSettings ReadSettings() {
  TImageDocSettings settings;
  if (const CVarentolio4App* app = ProgramSettings()) {
    settings.tool = app->GetSettingInt(kOptionTool);
    settings.lineWidth = app->GetSettingInt(kOptionLineWidth);
    settings.penColour = app->GetSettingDword(kOptionPenColour);
    settings.pasteMode = app->GetSettingDword(kOptionPasteMode);
    settings.saveFolder = app->GetSettingString(kOptionSaveFolder);
  }
  return settings;
}

void WriteSettings(const TImageDocSettings& settings) {
  CVarentolio4App* app = ProgramSettings();
  if (!app) return;
  // A setting the program did not declare is simply not kept.
  (void)app->SetSettingInt(kOptionTool, settings.tool);
  (void)app->SetSettingInt(kOptionLineWidth, settings.lineWidth);
  (void)app->SetSettingDword(kOptionPenColour, settings.penColour);
  (void)app->SetSettingDword(kOptionPasteMode, settings.pasteMode);
  (void)app->SetSettingString(kOptionSaveFolder, settings.saveFolder);
}

}  // namespace

CImageDocument::CImageDocument() : m_doc(std::make_unique<CImageDoc>(*this, ReadSettings())) {}

CImageDocument::~CImageDocument() { WriteSettings(m_doc->GetSettings()); }

bool CImageDocument::OnOpenDocument(const wxString& path) {
  if (!m_doc->OnOpenDocument(std::filesystem::path(path.utf8_string()))) return false;
  SetFilename(path, true);
  Modify(false);
  wxDocument::UpdateAllViews();
  return true;
}

bool CImageDocument::OnSaveDocument(const wxString& path) {
  if (!m_doc->OnSaveDocument(std::filesystem::path(path.utf8_string()))) return false;
  Modify(false);
  return true;
}

bool CImageDocument::Save() { return SaveThrough(m_doc->GetPathName()); }

bool CImageDocument::SaveAs() { return SaveThrough({}); }

bool CImageDocument::SaveThrough(const std::filesystem::path& path) {
  m_doc->SetTitle(GetUserReadableName().utf8_string());
  if (!m_doc->DoSave(path, true)) return false;
  SetFilename(wxString::FromUTF8(m_doc->GetPathName().string()), true);
  Modify(false);
  return true;
}

bool CImageDocument::DeleteContents() {
  m_doc->DeleteContents();
  return wxDocument::DeleteContents();
}

void CImageDocument::ShowMessage(long stringId, bool warning) {
  // The message has only an OK button: there is no answer to act on.
  (void)ShowMessageId(stringId, warning ? EMessageIcon::kExclamation : EMessageIcon::kInformation);
}

std::optional<TSaveDialogAnswer> CImageDocument::AskSavePath(const TSaveDialogRequest& request) {
  wxFileDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxString(),
                      wxString::FromUTF8(request.initialFolder), wxString::FromUTF8(request.proposedName),
                      wxString::FromUTF8(request.filters), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  dialog.SetFilterIndex(request.selectedEntry);
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return TSaveDialogAnswer{std::filesystem::path(dialog.GetPath().utf8_string()), dialog.GetFilterIndex()};
}

bool CImageDocument::ConfirmOverwrite(const std::filesystem::path& path) {
  const std::string text = path.string() + "\n" + LoadString(kStringReplaceFile);
  return ::ShowMessage(text, EMessageIcon::kQuestion, EMessageButtons::kYesNo) == EMessageAnswer::kYes;
}

void CImageDocument::OpenDocumentFile(const std::filesystem::path& path) {
  if (wxDocManager* manager = GetDocumentManager()) {
    // A file that does not open reports itself.
    (void)manager->CreateDocument(wxString::FromUTF8(path.string()), wxDOC_SILENT);
  }
}

void CImageDocument::SetWaitStatus(bool waiting) {
  if (waiting) {
    wxBeginBusyCursor();
  } else {
    wxEndBusyCursor();
  }
}

void CImageDocument::AddToRecentFiles(const std::filesystem::path& path) {
  if (wxDocManager* manager = GetDocumentManager()) manager->AddFileToHistory(wxString::FromUTF8(path.string()));
}

EExistingTiff CImageDocument::AskExistingTiff(const std::filesystem::path& tiffPath) {
  CPdfToTiffFileExistDlg question(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, tiffPath.string());
  if (question.ShowModal() != wxID_OK) return EExistingTiff::kCancel;
  return question.GetChoice() == CPdfToTiffFileExistDlg::kUseExisting ? EExistingTiff::kUseExisting
                                                                       : EExistingTiff::kConvertAgain;
}

void CImageDocument::BeginProgress(const std::filesystem::path& pdfPath, const std::filesystem::path& tiffPath) {
  m_progress = new CPDFtoTIFFDlg(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, pdfPath.string(), tiffPath.string());
  m_progress->Show();
  // Painted now: the conversion keeps the program busy until it ends.
  m_progress->Update();
  wxTheApp->SafeYieldFor(m_progress, wxEVT_CATEGORY_UI);
}

void CImageDocument::EndProgress() {
  if (m_progress) m_progress->Destroy();
  m_progress = nullptr;
}

bool CImageDocument::ShowProgress(int pagesDone, int pageCount) {
  if (!m_progress) return true;
  m_progress->ShowPages(pagesDone, pageCount);
  // Only the note takes input meanwhile: the document waits for its pages.
  if (wxTheApp) (void)wxTheApp->SafeYieldFor(m_progress, wxEVT_CATEGORY_ALL);
  return !m_progress->IsCancelled();
}

void CImageDocument::ShowError(long stringId, const std::string& detail) {
  // The message has only an OK button: there is no answer to act on.
  (void)::ShowMessage(LoadString(stringId) + "\n" + detail, EMessageIcon::kStop);
}

void CImageDocument::SyncModified() {
  if (m_doc->IsModified() != IsModified()) Modify(m_doc->IsModified());
}

void CImageDocument::OnPageCommand(wxCommandEvent& event) {
  switch (event.GetId()) {
    case kCmdDeletePage: m_doc->DeletePage(); break;
    case kCmdNextPage: m_doc->NextPage(); break;
    case kCmdPreviousPage: m_doc->PreviousPage(); break;
    default: break;
  }
  SyncModified();
}

void CImageDocument::OnEditCommand(wxCommandEvent& event) {
  // A change that fails leaves the page as it was; there is nothing to add.
  switch (event.GetId()) {
    case kCmdUndo: m_doc->Undo(); break;
    case kCmdRedo: m_doc->Redo(); break;
    case kCmdInvert: (void)m_doc->Invert(); break;
    case kCmdRotateLeft: (void)m_doc->RotateLeft(); break;
    case kCmdRotateRight: (void)m_doc->RotateRight(); break;
    default: break;
  }
  SyncModified();
}

void CImageDocument::OnTool(wxCommandEvent& event) { m_doc->SetTool(event.GetId() - kCmdToolFirst); }

void CImageDocument::OnPenOrWidth(wxCommandEvent& event) {
  const int id = event.GetId();
  if (id == kCmdBlackPen) m_doc->SetPenColour(kPenBlack);
  if (id == kCmdWhitePen) m_doc->SetPenColour(kPenWhite);
  if (id == kCmdToggleBlackWhite) m_doc->ToggleBlackWhite();
  if (id == kCmdTransparent) m_doc->SetPasteMode(kPasteTransparent);
  if (id == kCmdOpaque) m_doc->SetPasteMode(kPasteOpaque);
  if (id >= kCmdWidthFirst && id <= kCmdWidthLast) m_doc->SetLineWidthCommand(id - kCmdWidthFirst);
}

void CImageDocument::OnUpdateCommand(wxUpdateUIEvent& event) {
  const CImageDoc& doc = *m_doc;
  const int id = event.GetId();
  const bool noSelection = doc.GetSelectionImage() == nullptr;
  switch (id) {
    case kCmdDeletePage: event.Enable(doc.CanDeletePage()); break;
    case kCmdNextPage: event.Enable(doc.CanGoNext()); break;
    case kCmdPreviousPage: event.Enable(doc.CanGoPrevious()); break;
    case kCmdUndo: event.Enable(doc.CanUndo()); break;
    case kCmdRedo: event.Enable(doc.CanRedo()); break;
    case kCmdConvertBilevel: event.Enable(doc.GetCurrentPage() && !doc.IsCurrentPageBilevel()); break;
    case kCmdInvert:
    case kCmdRotateByDialog:
    case kCmdRotateLeft:
    case kCmdRotateRight: event.Enable(noSelection); break;
    case kCmdBlackPen: event.Check(doc.GetPenColour() == kPenBlack); break;
    case kCmdWhitePen: event.Check(doc.GetPenColour() == kPenWhite); break;
    case kCmdToggleBlackWhite: event.Check(doc.GetPenColour() != kPenBlack); break;
    case kCmdTransparent:
    case kCmdOpaque:
      event.Enable(doc.IsCurrentPageBilevel());
      event.Check(doc.GetPasteMode() == (id == kCmdOpaque ? kPasteOpaque : kPasteTransparent));
      break;
    default:
      if (id >= kCmdToolFirst && id <= kCmdToolLast) event.Check(doc.GetTool() == id - kCmdToolFirst);
      break;
  }
}

void CImageDocument::DropViewSelections() {
  for (wxView* view : GetViewsVector()) {
    auto* frame = dynamic_cast<CImageFrame*>(view->GetFrame());
    if (frame && frame->GetViewWindow()) frame->GetViewWindow()->DropFloating();
  }
}

void CImageDocument::OnDialogCommand(wxCommandEvent& event) {
  wxWindow* parent = wxTheApp->GetTopWindow();
  switch (event.GetId()) {
    case kCmdRotateByDialog: {
      CRotateDlg dialog(parent);
      if (dialog.ShowModal() == wxID_OK) (void)m_doc->RotateByDialog(dialog.angle, dialog.mode);
      break;
    }
    case kCmdImageInfo: ShowPageInfo(); break;
    case kCmdConvertBilevel: ConvertToBilevel(); break;
    default: break;
  }
  SyncModified();
}

void CImageDocument::ShowPageInfo() {
  TImageRec* page = m_doc->GetCurrentPage();
  if (!page) return;
  const int bits = ImageBitCountOf(page);
  TImageRecPtr bilevel;
  if (bits != 1) {
    bilevel.reset(ImageNew());
    if (!bilevel || ImageThreshold(bilevel.get(), page, ImageAutoThreshold(page)) != kImageOk) return;
  }
  CImageInfoDlg dialog(wxTheApp->GetTopWindow());
  dialog.SetSource(bilevel ? bilevel.get() : page);
  dialog.SetBitsPerPixel(bits);
  dialog.SetPath(m_doc->GetPathName().string(), m_doc->GetCurrentIndex() + 1);
  (void)dialog.ShowModal();
}

void CImageDocument::ConvertToBilevel() {
  if (m_doc->IsCurrentPageBilevel()) return;
  int level = m_doc->AutoThresholdOfCurrentPage() & 0xFF;
  wxRect placement;
  bool previewed = false;
  for (;;) {
    CThresholdDlg dialog(wxTheApp->GetTopWindow());
    dialog.threshold = level;
    dialog.showAllPages = m_doc->GetPageCount() > 1;
    dialog.placement = placement;
    dialog.HideExplanation();
    const int answer = dialog.ShowModal();
    m_doc->EndThresholdPreview();
    level = dialog.threshold;
    placement = dialog.placement;
    if (answer == CThresholdDlg::kIdPreview) {
      previewed = m_doc->ShowThresholdPreview(level) || previewed;
      continue;
    }
    if (answer == wxID_OK) (void)m_doc->ConvertToBilevel(level, dialog.showAllPages && dialog.allPages);
    else if (previewed) UpdateAllViews();
    return;
  }
}
