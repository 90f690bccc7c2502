/*
 * Joins the wxWidgets document framework to CImageDoc, which does the work on the pages. Menu
 * commands arrive through the event table and are passed to m_doc; those that can change a page
 * then bring the framework's modified flag into line. In the other direction m_doc receives this
 * object when it is built, and the methods here put up message boxes, file dialogs, the busy
 * cursor and the progress note. Drawing options are read from the program settings at construction
 * and written back at destruction.
 */
#include "images/ui/ImageDoc.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/utils.h>

#include "app/application/Varentolio4App.h"
#include "app/ui/SaveModifiedQuestion.h"
#include "app/ui/VarentolioApp.h"
#include "editing/undo/CommandIds.h"
#include "images/library/ImageConvert.h"
#include "images/library/ImageRec.h"
#include "images/ui/ImageDialogs.h"
#include "images/ui/ImageFrame.h"
#include "images/ui/ImageViewWindow.h"
#include "images/ui/PdfToTiffDialogs.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/MessageBox.h"

// Lets wxWidgets create the document by its class information, which needs a constructor without
// arguments.
wxIMPLEMENT_DYNAMIC_CLASS(CImageDocument, wxDocument);

namespace {

}  // namespace

// Related commands share a handler that tells them apart by id. A new command needs an entry here
// and a branch in its handler, and, where its menu state varies, an update entry and a case in
// OnUpdateCommand.
wxBEGIN_EVENT_TABLE(CImageDocument, wxDocument)
  EVT_MENU(cmd::kDeletePage, CImageDocument::OnPageCommand)
  EVT_MENU(cmd::kNextPage, CImageDocument::OnPageCommand)
  EVT_MENU(cmd::kPreviousPage, CImageDocument::OnPageCommand)
  EVT_MENU(cmd::kUndo, CImageDocument::OnEditCommand)
  EVT_MENU(cmd::kRedo, CImageDocument::OnEditCommand)
  EVT_MENU(cmd::kInvert, CImageDocument::OnEditCommand)
  EVT_MENU(cmd::kRotate, CImageDocument::OnDialogCommand)
  EVT_MENU(cmd::kImageInformation, CImageDocument::OnDialogCommand)
  EVT_MENU(cmd::kConvertToBlackAndWhite, CImageDocument::OnDialogCommand)
  EVT_UPDATE_UI(cmd::kConvertToBlackAndWhite, CImageDocument::OnUpdateCommand)
  EVT_UPDATE_UI(cmd::kRotate, CImageDocument::OnUpdateCommand)
  EVT_MENU(cmd::kRotateLeft, CImageDocument::OnEditCommand)
  EVT_MENU(cmd::kRotateRight, CImageDocument::OnEditCommand)
  EVT_MENU_RANGE(cmd::kImageTools.first, cmd::kImageTools.last, CImageDocument::OnTool)
  EVT_MENU(cmd::kBlackPen, CImageDocument::OnPenOrWidth)
  EVT_MENU(cmd::kWhitePen, CImageDocument::OnPenOrWidth)
  EVT_MENU(cmd::kToggleBlackWhitePen, CImageDocument::OnPenOrWidth)
  EVT_MENU(cmd::kPasteTransparent, CImageDocument::OnPenOrWidth)
  EVT_MENU(cmd::kPasteOpaque, CImageDocument::OnPenOrWidth)
  EVT_MENU_RANGE(cmd::kLineWidths.first, cmd::kLineWidths.last, CImageDocument::OnPenOrWidth)
  EVT_UPDATE_UI_RANGE(cmd::kRotateLeft, cmd::kRotateRight, CImageDocument::OnUpdateCommand)
  EVT_UPDATE_UI(cmd::kDeletePage, CImageDocument::OnUpdateCommand)
  EVT_UPDATE_UI_RANGE(cmd::kImageTools.first, cmd::kImageTools.last, CImageDocument::OnUpdateCommand)
  EVT_UPDATE_UI(cmd::kNextPage, CImageDocument::OnUpdateCommand)
  EVT_UPDATE_UI(cmd::kPreviousPage, CImageDocument::OnUpdateCommand)
  EVT_UPDATE_UI(cmd::kUndo, CImageDocument::OnUpdateCommand)
  EVT_UPDATE_UI(cmd::kRedo, CImageDocument::OnUpdateCommand)
  EVT_UPDATE_UI(cmd::kInvert, CImageDocument::OnUpdateCommand)
  EVT_UPDATE_UI(cmd::kBlackPen, CImageDocument::OnUpdateCommand)
  EVT_UPDATE_UI(cmd::kWhitePen, CImageDocument::OnUpdateCommand)
  EVT_UPDATE_UI(cmd::kToggleBlackWhitePen, CImageDocument::OnUpdateCommand)
  EVT_UPDATE_UI(cmd::kPasteTransparent, CImageDocument::OnUpdateCommand)
  EVT_UPDATE_UI(cmd::kPasteOpaque, CImageDocument::OnUpdateCommand)
wxEND_EVENT_TABLE()

namespace {

constexpr long kStringReplaceFile = 30205;

// The options the image documents keep between them.
constexpr int32_t kOptionTool = 194;
constexpr int32_t kOptionLineWidth = 195;
constexpr int32_t kOptionPasteMode = 196;
constexpr int32_t kOptionPenColour = 197;
constexpr int32_t kOptionSaveFolder = 268;

// Null when the running application is not a CVarentolioApp; reading then keeps the defaults and
// writing does nothing.
CVarentolio4App* ProgramSettings() {
  auto* app = dynamic_cast<CVarentolioApp*>(wxTheApp);
  return app ? app->GetSettingsApp() : nullptr;
}

// Tool and line width are kept as ints, pen colour and paste mode as dwords. WriteSettings must
// use the same kind for each option.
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

// Each document writes its whole set of options, so with several open the one destroyed last
// decides what is kept.
CImageDocument::~CImageDocument() { WriteSettings(m_doc->GetSettings()); }

// Replaces the framework's own loading. If m_doc cannot open the file, the name, the modified flag
// and the views are left alone.
bool CImageDocument::OnOpenDocument(const wxString& path) {
  if (!m_doc->OnOpenDocument(std::filesystem::path(path.utf8_string()))) return false;
  SetFilename(path, true);
  Modify(false);
  // Qualified so that wxDocument's own version runs, whatever this class declares under that name.
  wxDocument::UpdateAllViews();
  return true;
}

// The modified flag is cleared only after a successful save, so a failed one still leads to the
// question on closing.
bool CImageDocument::OnSaveDocument(const wxString& path) {
  if (!m_doc->OnSaveDocument(std::filesystem::path(path.utf8_string()))) return false;
  Modify(false);
  return true;
}

// Save hands over the present path and SaveAs an empty one; the rest is common to both in
// SaveThrough.
bool CImageDocument::Save() { return SaveThrough(m_doc->GetPathName()); }

bool CImageDocument::SaveAs() { return SaveThrough({}); }

bool CImageDocument::OnSaveModified() { return AskToSaveModified(*this); }

bool CImageDocument::SaveThrough(const std::filesystem::path& path) {
  // Set before DoSave so that m_doc already has the name the user sees while it saves.
  m_doc->SetTitle(GetUserReadableName().utf8_string());
  if (!m_doc->DoSave(path, true)) return false;
  // Read back from m_doc rather than taken from the argument, which is empty for SaveAs.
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

// Gives no value when the user cancels. The filter index counts from zero both ways, and the
// chosen one is returned with the path because the user may have switched the file type.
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
  // The member ShowMessage hides the free function, hence the ::. Only Yes allows the overwrite;
  // any other answer counts as a refusal.
  return ::ShowMessage(text, EMessageIcon::kQuestion, EMessageButtons::kYesNo) == EMessageAnswer::kYes;
}

// With a path given, the manager opens that file without asking for one. Without a manager nothing
// happens.
void CImageDocument::OpenDocumentFile(const std::filesystem::path& path) {
  if (wxDocManager* manager = GetDocumentManager()) {
    // A file that does not open reports itself.
    (void)manager->CreateDocument(wxString::FromUTF8(path.string()), wxDOC_SILENT);
  }
}

// wxWidgets counts busy cursors, so each call with true needs exactly one with false, on failing
// paths too; otherwise the wait cursor stays.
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

// Leaving the question by anything but OK cancels. After OK, any choice other than the existing
// file means a new conversion.
EExistingTiff CImageDocument::AskExistingTiff(const std::filesystem::path& tiffPath) {
  CPdfToTiffFileExistDlg question(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, tiffPath.string());
  if (question.ShowModal() != wxID_OK) return EExistingTiff::kCancel;
  return question.GetChoice() == CPdfToTiffFileExistDlg::kUseExisting ? EExistingTiff::kUseExisting
                                                                       : EExistingTiff::kConvertAgain;
}

// The note is shown without a modal loop, so control returns to the conversion at once. Each call
// needs its EndProgress: a second call before that would overwrite the only pointer to the first
// note.
void CImageDocument::BeginProgress(const std::filesystem::path& pdfPath, const std::filesystem::path& tiffPath) {
  m_progress = new CPDFtoTIFFDlg(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, pdfPath.string(), tiffPath.string());
  m_progress->Show();
  // Painted now: the conversion keeps the program busy until it ends.
  m_progress->Update();
  // Lets the note's pending window events through so it appears complete, while the other windows
  // are disabled during the yield.
  wxTheApp->SafeYieldFor(m_progress, wxEVT_CATEGORY_UI);
}

void CImageDocument::EndProgress() {
  // Destroy leaves the deletion to wxWidgets, which waits until events still queued for the window
  // are dealt with. The pointer is cleared afterwards, so a repeated call does nothing.
  if (m_progress) m_progress->Destroy();
  m_progress = nullptr;
}

// False asks the conversion to stop. Without a note there is nobody to cancel, so the answer is
// true.
bool CImageDocument::ShowProgress(int pagesDone, int pageCount) {
  if (!m_progress) return true;
  m_progress->ShowPages(pagesDone, pageCount);
  // Only the note takes input meanwhile: the document waits for its pages.
  if (wxTheApp) (void)wxTheApp->SafeYieldFor(m_progress, wxEVT_CATEGORY_ALL);
  // Asked after the yield, because a click on the note is only handled there; asked earlier, it
  // would be noticed one call late.
  return !m_progress->IsCancelled();
}

void CImageDocument::ShowError(long stringId, const std::string& detail) {
  // The message has only an OK button: there is no answer to act on.
  (void)::ShowMessage(LoadString(stringId) + "\n" + detail, EMessageIcon::kStop);
}

// Two modified flags exist, one in m_doc and one in wxDocument, and the framework consults its own
// when closing. The copy goes both ways: if m_doc no longer counts as modified, the framework's
// flag is cleared too. Equal flags cause no call.
void CImageDocument::SyncModified() {
  if (m_doc->IsModified() != IsModified()) Modify(m_doc->IsModified());
}

void CImageDocument::OnPageCommand(wxCommandEvent& event) {
  switch (event.GetId()) {
    case cmd::kDeletePage: m_doc->DeletePage(); break;
    case cmd::kNextPage: m_doc->NextPage(); break;
    case cmd::kPreviousPage: m_doc->PreviousPage(); break;
    default: break;
  }
  SyncModified();
}

void CImageDocument::OnEditCommand(wxCommandEvent& event) {
  // A change that fails leaves the page as it was; there is nothing to add.
  switch (event.GetId()) {
    case cmd::kUndo: m_doc->Undo(); break;
    case cmd::kRedo: m_doc->Redo(); break;
    case cmd::kInvert: (void)m_doc->Invert(); break;
    case cmd::kRotateLeft: (void)m_doc->RotateLeft(); break;
    case cmd::kRotateRight: (void)m_doc->RotateRight(); break;
    default: break;
  }
  // Runs after failed commands as well, since it compares the flags and does not assume a change.
  SyncModified();
}

// The tool number is the command's offset in its range, so the first id is tool 0. OnUpdateCommand
// uses the same offset for the check mark, so the order of the ids must match the tool numbers.
void CImageDocument::OnTool(wxCommandEvent& event) { m_doc->SetTool(event.GetId() - cmd::kImageTools.first); }

// These commands alter drawing options and not the page, so the modified flag is not brought into
// line here.
void CImageDocument::OnPenOrWidth(wxCommandEvent& event) {
  const int id = event.GetId();
  if (id == cmd::kBlackPen) m_doc->SetPenColour(kPenBlack);
  if (id == cmd::kWhitePen) m_doc->SetPenColour(kPenWhite);
  if (id == cmd::kToggleBlackWhitePen) m_doc->ToggleBlackWhite();
  if (id == cmd::kPasteTransparent) m_doc->SetPasteMode(kPasteTransparent);
  if (id == cmd::kPasteOpaque) m_doc->SetPasteMode(kPasteOpaque);
  if (cmd::kLineWidths.Contains(id)) m_doc->SetLineWidthCommand(id - cmd::kLineWidths.first);
}

// Called by wxWidgets whenever menu and toolbar states are refreshed, so it only queries the
// document, through a const reference.
void CImageDocument::OnUpdateCommand(wxUpdateUIEvent& event) {
  const CImageDoc& doc = *m_doc;
  const int id = event.GetId();
  const bool noSelection = doc.GetSelectionImage() == nullptr;
  switch (id) {
    case cmd::kDeletePage: event.Enable(doc.CanDeletePage()); break;
    case cmd::kNextPage: event.Enable(doc.CanGoNext()); break;
    case cmd::kPreviousPage: event.Enable(doc.CanGoPrevious()); break;
    case cmd::kUndo: event.Enable(doc.CanUndo()); break;
    case cmd::kRedo: event.Enable(doc.CanRedo()); break;
    // Needs a page as well as the test for grey: without a page there is nothing to convert.
    case cmd::kConvertToBlackAndWhite: event.Enable(doc.GetCurrentPage() && !doc.IsCurrentPageBilevel()); break;
    case cmd::kInvert:
    case cmd::kRotate:
    case cmd::kRotateLeft:
    // Turning and inverting are disabled as long as a selection image exists.
    case cmd::kRotateRight: event.Enable(noSelection); break;
    case cmd::kBlackPen: event.Check(doc.GetPenColour() == kPenBlack); break;
    case cmd::kWhitePen: event.Check(doc.GetPenColour() == kPenWhite); break;
    // Checked for any colour but black. With a colour that is neither black nor white, this entry
    // is checked and both pen entries are not.
    case cmd::kToggleBlackWhitePen: event.Check(doc.GetPenColour() != kPenBlack); break;
    case cmd::kPasteTransparent:
    case cmd::kPasteOpaque:
      event.Enable(doc.IsCurrentPageBilevel());
      // Compares the mode with the one that belongs to the id being updated, so exactly one of the
      // two entries is checked when the mode is either of them.
      event.Check(doc.GetPasteMode() == (id == cmd::kPasteOpaque ? kPasteOpaque : kPasteTransparent));
      break;
    default:
      // A range cannot be a case label, so the tools are recognised here.
      if (cmd::kImageTools.Contains(id)) event.Check(doc.GetTool() == id - cmd::kImageTools.first);
      break;
  }
}

// Goes through the frames of all views; a frame of another type, or one without a view window yet,
// is skipped.
void CImageDocument::DropViewSelections() {
  for (wxView* view : GetViewsVector()) {
    auto* frame = dynamic_cast<CImageFrame*>(view->GetFrame());
    if (frame && frame->GetViewWindow()) frame->GetViewWindow()->DropFloating();
  }
}

void CImageDocument::OnDialogCommand(wxCommandEvent& event) {
  wxWindow* parent = wxTheApp->GetTopWindow();
  switch (event.GetId()) {
    case cmd::kRotate: {
      CRotateDlg dialog(parent);
      // The fields hold the answer only after OK. An untouched dialog gives 45.0 degrees and mode
      // 1, which expands the image.
      if (dialog.ShowModal() == wxID_OK) (void)m_doc->RotateByDialog(dialog.angle, dialog.mode);
      break;
    }
    case cmd::kImageInformation: ShowPageInfo(); break;
    case cmd::kConvertToBlackAndWhite: ConvertToBilevel(); break;
    default: break;
  }
  SyncModified();
}

// A one-bit page is shown directly from the document. Any other depth is shown through a temporary
// one-bit copy, while the depth reported stays that of the page itself. If the copy fails, no
// dialog opens.
void CImageDocument::ShowPageInfo() {
  TImageRec* page = m_doc->GetCurrentPage();
  if (!page) return;
  const int bits = ImageBitCountOf(page);
  // Declared before the dialog so that the copy lives until the dialog, which keeps only a
  // pointer, is gone.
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

// Each pass opens a new dialog with the level and place of the one before. Preview ends the
// dialog, shows the result and goes round again; OK converts and Cancel leaves.
void CImageDocument::ConvertToBilevel() {
  if (m_doc->IsCurrentPageBilevel()) return;
  // Keeps the starting level within the slider's 0 to 255: a result of -1 becomes 255, and 256
  // becomes 0.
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
    // A preview from the previous pass stays up while this dialog is open and ends here whatever
    // the answer, before a new preview or the conversion starts.
    m_doc->EndThresholdPreview();
    level = dialog.threshold;
    placement = dialog.placement;
    if (answer == CThresholdDlg::kIdPreview) {
      // The call stands first on purpose. With the operands swapped, the || would skip it after
      // one successful preview, and later levels would not be shown.
      previewed = m_doc->ShowThresholdPreview(level) || previewed;
      continue;
    }
    // With a single page the box is hidden but still true, so allPages counts only if the box was
    // offered. On Cancel after a preview the views are redrawn, to replace the previewed picture
    // with the page.
    if (answer == wxID_OK) (void)m_doc->ConvertToBilevel(level, dialog.showAllPages && dialog.allPages);
    else if (previewed) UpdateAllViews();
    return;
  }
}
