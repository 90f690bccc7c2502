#include "images/document/ImageDoc.h"

#include <utility>
#include <vector>

#include "images/document/ImageDocStatus.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageList.h"
#include "images/library/ImageRegion.h"
#include "platform/resources/RcDataResource.h"

namespace {

constexpr long kStringCannotOpen = 63052;
constexpr long kStringCompressedBitmap = 63057;
constexpr long kStringGreyAsG4 = 63058;
constexpr long kStringMultiPageBitmap = 63059;
constexpr long kStringSaveFailed = 24680;
constexpr uint32_t kSaveFiltersResource = 65;
// Resource 65's text, for a program whose resources are not beside it.
constexpr const char* kSaveFilters =
    "Tiff Uncompressed (*.tif)|*.tif|Tiff Packbits (*.tif)|*.tif|Tiff CCITT G4 (*.tif)|*.tif|Bitmap (*.bmp)|*.bmp";

// The save dialog's entries in order.
struct TSaveEntry {
  int format;
  const char* extension;
};
constexpr TSaveEntry kSaveEntries[] = {
    {kDocFormatTiffNone, ".TIF"}, {kDocFormatTiffPackBits, ".TIF"}, {kDocFormatTiffG4, ".TIF"}, {kDocFormatBmp, ".BMP"}};

int SaveEntryOfFormat(int format) {
  for (int i = 0; i < static_cast<int>(std::size(kSaveEntries)); ++i) {
    if (kSaveEntries[i].format == format) return i;
  }
  return 0;
}

// The file name without its extension (a leading dot is part of the name).
std::string ProposedName(const std::filesystem::path& path) {
  std::string name = path.filename().string();
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace

CImageDoc::CImageDoc(IImageDocHost& host, TImageDocSettings settings) : m_host(host), m_settings(std::move(settings)) {}

CImageDoc::~CImageDoc() { DeleteContents(); }

void CImageDoc::DeleteContents() {
  for (TImageRecPtr& page : m_pages) page.reset();
  m_selection.reset();
  m_undo.reset();
  m_redo.reset();
  m_previewAside.reset();
  // Empty slots below the count would be pages that are not there.
  m_count = 0;
  m_current = 0;
}

TImageRec* CImageDoc::GetPage(int index) const {
  if (index < 0 || index >= m_count) return nullptr;
  return m_pages[static_cast<size_t>(index)].get();
}

bool CImageDoc::SetCurrentPage(int index) {
  if (index < 0 || index >= m_count) return false;
  m_current = index;
  return true;
}

bool CImageDoc::AddPage(TImageRecPtr page) {
  if (!page || m_count >= kImageDocMaxPages) return false;
  Slot(m_count++) = std::move(page);
  return true;
}

bool CImageDoc::IsCurrentPageBilevel() const { return ImageBitCountOf(GetCurrentPage()) == 1; }

bool CImageDoc::AreAllPagesBilevel() const {
  for (int i = 0; i < m_count; ++i) {
    if (ImageBitCountOf(GetPage(i)) != 1) return false;
  }
  return true;
}

// Opening.

bool CImageDoc::OnOpenDocument(const std::filesystem::path& path) {
  if (IsPdfPath(path)) {
    OpenPdf(path);
    return false;
  }
  DeleteContents();
  TImageList* loaded = nullptr;
  int format = 0;
  const TLoadResult result = LoadImageFileChecked(path.string().c_str(), &loaded, &format);
  TImageListPtr list(loaded);
  m_format = format;
  bool copied = result.Ok() && list && list->count > 0;
  for (int i = 0; copied && i < list->count && i < kImageDocMaxPages; ++i) {
    const TImageRec* page = ImageListGet(list.get(), i);
    TImageRecPtr copy(page ? ImageCrop(page, 0, 0, ImageGetWidth(page), ImageGetHeight(page)) : nullptr);
    copied = AddPage(std::move(copy));
  }
  if (!copied) {
    DeleteContents();
    m_host.ShowMessage(format == kDocFormatBmpRefused ? kStringCompressedBitmap : kStringCannotOpen, true);
    return false;
  }
  m_path = path;
  m_modified = false;
  if (!IsCurrentPageBilevel()) m_settings.pasteMode = kPasteOpaque;
  m_host.ShowImageToolBars();
  return true;
}

void CImageDoc::OpenPdf(const std::filesystem::path& path) {
  std::filesystem::path tiffPath = TiffPathForPdf(path);
  if (ConvertPdfToTiff(path, tiffPath, m_host)) m_host.OpenDocumentFile(tiffPath);
}

// Saving.

bool CImageDoc::OnSaveDocument(const std::filesystem::path& path) {
  std::vector<const TImageRec*> records;
  for (int i = 0; i < m_count; ++i) records.push_back(GetPage(i));
  if (SaveImages(path.string().c_str(), records.data(), m_count, m_format) != kImageOk) return false;
  m_modified = false;
  return true;
}

bool CImageDoc::DoSave(const std::filesystem::path& path, bool replace) {
  if (!GetCurrentPage()) return false;
  std::filesystem::path target = path;
  bool accepted = target.empty() ? CheckSaveFormat(true, false) : CheckSaveFormat(false, true);
  while (target.empty() || !accepted) {
    if (!SaveAsDialog(target, replace)) return false;
    accepted = CheckSaveFormat(false, true);
  }
  if (!OnSaveDocument(target)) {
    m_host.ShowMessage(kStringSaveFailed, true);
    return false;
  }
  if (replace) {
    m_path = target;
    m_host.AddToRecentFiles(target);
  }
  return true;
}

bool CImageDoc::CheckSaveFormat(bool reset, bool message) {
  const int standard = AreAllPagesBilevel() ? kDocFormatTiffG4 : kDocFormatTiffPackBits;
  if (reset) m_format = standard;
  long refusal = 0;
  switch (m_format) {
    case kDocFormatTiffNone:
    case kDocFormatTiffPackBits: return true;
    case kDocFormatTiffG4:
      if (AreAllPagesBilevel()) return true;
      refusal = kStringGreyAsG4;
      break;
    case kDocFormatBmp:
      if (m_count == 1) return true;
      refusal = kStringMultiPageBitmap;
      break;
    default:
      // A format the document cannot write back (LZW, a refused bitmap):
      // the dialog is offered with the usual one.
      m_format = standard;
      return false;
  }
  if (message) m_host.ShowMessage(refusal, false);
  return false;
}

bool CImageDoc::SaveAsDialog(std::filesystem::path& path, bool replace) {
  TSaveDialogRequest request;
  request.proposedName = ProposedName(path.empty() ? m_path : path);
  if (replace && request.proposedName.empty()) request.proposedName = m_title;
  CRcDataResource filters;
  request.filters = filters.Load(kSaveFiltersResource, nullptr, 0) > 0 ? filters.GetText() : kSaveFilters;
  request.selectedEntry = SaveEntryOfFormat(m_format);
  request.defaultExtension = kSaveEntries[request.selectedEntry].extension;
  request.initialFolder = m_settings.saveFolder;
  const std::optional<TSaveDialogAnswer> answer = m_host.AskSavePath(request);
  if (!answer || answer->path.empty() || answer->entry < 0 || answer->entry >= static_cast<int>(std::size(kSaveEntries))) {
    return false;
  }
  const TSaveEntry& entry = kSaveEntries[answer->entry];
  std::filesystem::path chosen = answer->path;
  chosen.replace_extension(entry.extension);
  if (chosen != answer->path) {
    std::error_code code;
    if (std::filesystem::exists(chosen, code) && !m_host.ConfirmOverwrite(chosen)) return false;
  }
  m_settings.saveFolder = answer->path.parent_path().string();
  m_format = entry.format;
  path = chosen;
  return true;
}

// Pages.

void CImageDoc::PageChanged() {
  if (!IsCurrentPageBilevel()) m_settings.pasteMode = kPasteOpaque;
  m_host.UpdateAllViews();
}

void CImageDoc::NextPage() {
  if (!CanGoNext()) return;
  CImageDocWaitStatus wait(m_host);
  if (!m_selection) m_host.DropViewSelections();
  // Both images belong to the page being left: Redo would put its image on
  // the next page.
  m_undo.reset();
  m_redo.reset();
  ++m_current;
  PageChanged();
}

void CImageDoc::PreviousPage() {
  if (!CanGoPrevious()) return;
  CImageDocWaitStatus wait(m_host);
  if (!m_selection) m_host.DropViewSelections();
  m_undo.reset();
  m_redo.reset();
  --m_current;
  PageChanged();
}

void CImageDoc::DeletePage() {
  if (!CanDeletePage()) return;
  for (int i = m_current; i + 1 < m_count; ++i) Slot(i) = std::move(Slot(i + 1));
  Slot(--m_count).reset();
  if (m_current >= m_count) m_current = 0;
  // The images were of the deleted page.
  m_undo.reset();
  m_redo.reset();
  m_modified = true;
  PageChanged();
  ResetOneShotTool();
}

// Tools and pens.

void CImageDoc::SetTool(int tool) {
  m_settings.tool = tool;
  m_host.UpdateAllViews();
}

void CImageDoc::ResetOneShotTool() {
  if (m_settings.tool == kToolDeskew) m_settings.tool = kToolSelection;
  if (m_settings.tool == kToolZoom) m_settings.tool = kToolBrush;
}

void CImageDoc::SetLineWidthCommand(int index) {
  static constexpr int kWidths[] = {1, 2, 3, 4, 5, 7, 10, 15, 20, 30, 50};
  if (index < 0 || index >= static_cast<int>(std::size(kWidths))) return;
  m_settings.lineWidth = kWidths[index];
  ResetOneShotTool();
}

void CImageDoc::SetPenColour(uint32_t colour) {
  m_settings.penColour = colour;
  ResetOneShotTool();
}

void CImageDoc::ToggleBlackWhite() { SetPenColour(m_settings.penColour ^ kPenWhite); }

void CImageDoc::SetPasteMode(uint32_t mode) {
  m_settings.pasteMode = mode;
  m_host.UpdateAllViews();
}
