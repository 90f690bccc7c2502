/*
 * Keeps a document as a list of page slots, each knowing where its pixels come from, and loads
 * those pixels only when a page is asked for. Opening fills the slots from the file's headers or
 * the PDF page count and then reads the first page as a test. GetPage is the way in for reading:
 * it stamps the use, reads through ReadPage, and may release other pages through DropUnusedPages.
 * Saving collects a record for each slot, writes them in order and then points the slots at the
 * new file. Paging and deleting move m_current first and then show the page.
 */
#include "images/document/ImageDoc.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "images/document/ImageDocStatus.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageRegion.h"
#include "platform/io/LoadResult.h"
#include "platform/resources/RcDataResource.h"

namespace {

constexpr long kStringCompressedBitmap = 63057;
// "Cannot open image." and "A page of the image cannot be shown.": the
// reason follows on the next line.
constexpr long kStringCannotOpenImage = 9271;
constexpr long kStringCannotShowPage = 9272;
constexpr long kStringConversionFailed = 63044;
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
// The dialog's answer is an index into this table, so its order must match the filter text: entry
// 2 is G4 in both.
constexpr TSaveEntry kSaveEntries[] = {
    {kDocFormatTiffNone, ".TIF"}, {kDocFormatTiffPackBits, ".TIF"}, {kDocFormatTiffG4, ".TIF"}, {kDocFormatBmp, ".BMP"}};

int SaveEntryOfFormat(int format) {
  for (int i = 0; i < static_cast<int>(std::size(kSaveEntries)); ++i) {
    if (kSaveEntries[i].format == format) return i;
  }
  // A format without an entry, such as LZW, selects the first one.
  return 0;
}

// The file name without its extension (a leading dot is part of the name).
std::string ProposedName(const std::filesystem::path& path) {
  std::string name = path.filename().string();
  // "scan.old.tif" becomes "scan.old", while ".tif" has its only dot at position 0 and stays
  // whole.
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace

CImageDoc::CImageDoc(IImageDocHost& host, TImageDocSettings settings) : m_host(host), m_settings(std::move(settings)) {}

CImageDoc::~CImageDoc() { DeleteContents(); }

// Path, format, modified flag and settings are left alone; the open methods set them once the new
// file has proved readable.
void CImageDoc::DeleteContents() {
  m_pages.clear();
  m_selection.reset();
  m_undo.reset();
  m_redo.reset();
  m_previewAside.reset();
  // Empty slots below the count would be pages that are not there.
  m_count = 0;
  m_current = 0;
}

// For callers about to alter or replace a page. The index is not checked and nothing is read here.
// Marking the slot as changed keeps DropUnusedPages from releasing pixels that the file does not
// have.
TImageRecPtr& CImageDoc::Slot(int index) {
  TPageSlot& slot = m_pages[static_cast<size_t>(index)];
  slot.changed = true;
  return slot.record;
}

// Const for callers, though it fills the mutable slots. A returned pointer to an unchanged page
// that is not the current one may die when a later call reads another page, so do not keep it
// across calls.
TImageRec* CImageDoc::GetPage(int index) const {
  if (index < 0 || index >= m_count) return nullptr;
  TPageSlot& slot = m_pages[static_cast<size_t>(index)];
  slot.lastUse = ++m_uses;
  // A failure is remembered in the slot, so repeated painting does not try the file again; a
  // successful save clears the mark.
  if (!slot.record && !slot.unreadable && !ReadPage(index)) slot.unreadable = true;
  return slot.record.get();
}

bool CImageDoc::IsPageHeld(int index) const {
  return index >= 0 && index < m_count && m_pages[static_cast<size_t>(index)].record != nullptr;
}

bool CImageDoc::ReadPage(int index) const {
  TPageSlot& slot = m_pages[static_cast<size_t>(index)];
  // Without a file there is nowhere to read the pixels from, so a slot with neither file nor
  // record can only fail.
  if (slot.file.empty()) {
    m_readFailure = "page " + std::to_string(index + 1) + " has no pixels";
    return false;
  }
  TImageRecPtr page;
  if (slot.rendered) {
    std::string error;
    page = RenderPdfPageAlone(slot.file, slot.filePage, kPdfRenderDpi, &error);
    if (!page) m_readFailure = slot.file.string() + ": " + error;
  } else {
    const TLoadResult read = LoadImagePage(slot.file.c_str(), slot.filePage, -1, page, nullptr, nullptr);
    if (!read) {
      // Whatever a failed load left behind is dropped, so that the one null test below covers both
      // kinds of source.
      page.reset();
      m_readFailure = FormatLoadResult(slot.file.string() + ", page " + std::to_string(slot.filePage + 1), read);
    }
  }
  if (!page) return false;
  // Replaces what was known before the read; for a PDF page that was only an assumed bit count.
  slot.info = {ImageGetWidth(page.get()), ImageGetHeight(page.get()), ImageBitCountOf(page.get()),
               page->header->biXPelsPerMeter, page->header->biYPelsPerMeter};
  slot.record = std::move(page);
  // Runs after the record is stored; the index passed protects this page even when it is not the
  // current one.
  DropUnusedPages(index);
  return true;
}

// Releases the least recently used page, one per round, until at most kImageDocKeptPages remain
// besides the protected ones. Paging from page 0 to page 3 finds 0, 1 and 2 held on the last step;
// that is one over the limit of 2, and page 0 has the lowest lastUse, so it goes.
void CImageDoc::DropUnusedPages(int reading) const {
  for (;;) {
    int held = 0;
    TPageSlot* oldest = nullptr;
    for (int i = 0; i < m_count; ++i) {
      TPageSlot& slot = m_pages[static_cast<size_t>(i)];
      // The current page, the one being read and those changed stay.
      if (!slot.record || slot.changed || slot.file.empty() || i == m_current || i == reading) continue;
      ++held;
      if (!oldest || slot.lastUse < oldest->lastUse) oldest = &slot;
    }
    if (held <= kImageDocKeptPages || !oldest) return;
    oldest->record.reset();
  }
}

bool CImageDoc::SetCurrentPage(int index) {
  if (index < 0 || index >= m_count) return false;
  m_current = index;
  return true;
}

bool CImageDoc::AddPage(TImageRecPtr page) {
  // The page is taken by value, so a refused one is freed on return.
  if (!page || m_count >= kImageDocMaxPages) return false;
  TPageSlot slot;
  slot.info = {ImageGetWidth(page.get()), ImageGetHeight(page.get()), ImageBitCountOf(page.get()),
               page->header ? page->header->biXPelsPerMeter : 0, page->header ? page->header->biYPelsPerMeter : 0};
  slot.record = std::move(page);
  // There is no file to read this page from again, so it must stay held until a save gives it one.
  slot.changed = true;
  m_pages.push_back(std::move(slot));
  ++m_count;
  return true;
}

bool CImageDoc::IsCurrentPageBilevel() const { return ImageBitCountOf(GetCurrentPage()) == 1; }

bool CImageDoc::AreAllPagesBilevel() const {
  // A page not held answers from its header: no page is read for it.
  for (const TPageSlot& slot : m_pages) {
    // A held record is asked first, because an edit may have changed its depth since the header
    // was noted.
    if ((slot.record ? ImageBitCountOf(slot.record.get()) : slot.info.bitCount) != 1) return false;
  }
  return true;
}

void CImageDoc::ShowReadFailure(long stringId, const std::string& detail) { m_host.ShowError(stringId, detail); }

// Opening.

bool CImageDoc::OnOpenDocument(const std::filesystem::path& path) {
  // Branches before anything is cleared, since the PDF path may still be cancelled by the user.
  if (IsPdfPath(path)) return OpenPdf(path);
  DeleteContents();
  std::vector<TImagePageInfo> headers;
  int format = 0;
  // Only the headers: a file of many pages opens as fast as one of a few.
  const TLoadResult listed = ListImagePages(path.string().c_str(), headers, &format);
  m_format = format;
  if (listed) {
    for (size_t i = 0; i < headers.size(); ++i) {
      TPageSlot slot;
      slot.file = path;
      slot.filePage = static_cast<int>(i);
      slot.info = headers[i];
      m_pages.push_back(std::move(slot));
    }
    m_count = static_cast<int>(m_pages.size());
  }
  // The order matters: the first page is tried only when the list has one. Later pages are not
  // tested here; a damaged one is reported when it is shown.
  if (!listed || m_count == 0 || !GetPage(0)) {
    const std::string reason = listed ? m_readFailure : FormatLoadResult(path.string(), listed);
    DeleteContents();
    if (format == kDocFormatBmpRefused) {
      m_host.ShowMessage(kStringCompressedBitmap, true);
    } else {
      ShowReadFailure(kStringCannotOpenImage, reason);
    }
    return false;
  }
  m_path = path;
  m_modified = false;
  // Opaque is forced for a page that is not bilevel; a bilevel page keeps the mode from the
  // settings.
  if (!IsCurrentPageBilevel()) m_settings.pasteMode = kPasteOpaque;
  m_host.ShowImageToolBars();
  return true;
}

bool CImageDoc::OpenPdf(const std::filesystem::path& path) {
  const std::filesystem::path tiffPath = TiffPathForPdf(path);
  std::error_code code;
  if (std::filesystem::exists(tiffPath, code)) {
    switch (m_host.AskExistingTiff(tiffPath)) {
      case EExistingTiff::kCancel: return false;
      // False here means only that this document took nothing in: the application opens the TIFF
      // file itself, and the pages held here stay as they were.
      case EExistingTiff::kUseExisting: m_host.OpenDocumentFile(tiffPath); return false;
      case EExistingTiff::kConvertAgain: break;
    }
  }
  // Cleared only after the question is answered, so Cancel leaves the old pages in place.
  DeleteContents();
  // The pages are rendered as they are shown, each as the conversion renders
  // it; a save writes them all, as the conversion would.
  CImageDocWaitStatus wait(m_host);
  std::string error;
  const int pages = CountPdfPages(path, &error);
  for (int i = 0; i < pages; ++i) {
    TPageSlot slot;
    slot.file = path;
    slot.filePage = i;
    slot.rendered = true;
    // Assumed until the page is rendered. It makes AreAllPagesBilevel answer false, so the default
    // save format for unrendered pages is PackBits and not G4.
    slot.info.bitCount = 8;
    m_pages.push_back(std::move(slot));
  }
  m_count = pages;
  if (pages < 1 || !GetPage(0)) {
    const std::string reason = pages < 1 ? path.string() + ": " + error : m_readFailure;
    DeleteContents();
    ShowReadFailure(kStringConversionFailed, reason);
    return false;
  }
  m_path = path;
  m_format = kDocFormatNone;
  m_modified = false;
  m_settings.pasteMode = kPasteOpaque;
  m_host.ShowImageToolBars();
  return true;
}

// Saving.

bool CImageDoc::OnSaveDocument(const std::filesystem::path& path) {
  m_saveAnswered = false;
  if (m_count < 1) return false;
  // Pages of a PDF file not rendered yet are rendered first, each run of
  // them by one renderer, with the progress and its Cancel shown.
  struct TRun {
    int firstSlot = 0;
    int lastSlot = 0;
    std::unique_ptr<CRenderedPdfPages> pages;
  };
  std::vector<TRun> runs;
  int toRender = 0;
  for (int i = 0; i < m_count; ++i) {
    const TPageSlot& slot = m_pages[static_cast<size_t>(i)];
    if (slot.record || !slot.rendered) continue;
    const TPageSlot* before = i > 0 ? &m_pages[static_cast<size_t>(i - 1)] : nullptr;
    // A run needs neighbouring slots that are also neighbouring pages of the same file. With file
    // pages 0, 1, 3, 4 left after a deletion and none held, the runs are slots 0 to 1 and 2 to 3.
    // A run ending at i - 1 implies i > 0, so before is not null when it is used.
    const bool continues = !runs.empty() && runs.back().lastSlot == i - 1 && before->file == slot.file &&
                           before->filePage + 1 == slot.filePage;
    if (continues) {
      runs.back().lastSlot = i;
    } else {
      runs.push_back({i, i, std::make_unique<CRenderedPdfPages>()});
    }
    ++toRender;
  }
  std::string error;
  // All rendering is finished before the target is written, so a cancel or a failed page leaves an
  // existing target untouched.
  if (!runs.empty()) {
    m_host.BeginProgress(m_pages[static_cast<size_t>(runs.front().firstSlot)].file, path);
    int rendered = 0;
    const bool all = RunPdfWorkWithProgress(m_host, [&](const TPdfPageProgress& progress) {
      for (TRun& run : runs) {
        const TPageSlot& first = m_pages[static_cast<size_t>(run.firstSlot)];
        const int count = run.lastSlot - run.firstSlot + 1;
        // Turns a file page into a position in the whole job: with 2 pages done and a run starting
        // at file page 4, page 5 reports 2 + 5 - 4 = 3 of toRender.
        const TPdfPageProgress overall = [&](int index, int) { return progress(rendered + index - first.filePage, toRender); };
        if (!run.pages->Render(first.file, first.filePage, first.filePage + count - 1, kPdfRenderDpi, &error, overall)) {
          return false;
        }
        rendered += count;
      }
      return true;
    });
    m_host.EndProgress();
    if (!all) {
      // The user who cancelled needs no box saying so.
      if (error != kPdfCancelled) ShowReadFailure(kStringConversionFailed, error);
      m_saveAnswered = true;
      return false;
    }
  }
  size_t run = 0;
  // Gives the writer one page at a time. Held pages are lent from their slot; others are owned by
  // keep. The run index only moves forward and Next hands out pages in sequence, so pages must be
  // asked for in rising order, once each.
  const TPageSupplier supplier = [&](int index, TImageRecPtr& keep) -> const TImageRec* {
    const TPageSlot& slot = m_pages[static_cast<size_t>(index)];
    if (slot.record) return slot.record.get();
    while (run < runs.size() && runs[run].lastSlot < index) ++run;
    if (run < runs.size() && runs[run].firstSlot <= index) {
      keep = runs[run].pages->Next(&error);
    } else if (!LoadImagePage(slot.file.c_str(), slot.filePage, -1, keep, nullptr, nullptr).Ok()) {
      keep.reset();
    }
    return keep.get();
  };
  // The inner scope ends the wait status before the result is examined, so it is over when DoSave
  // shows a message.
  const int saved = [&] {
    CImageDocWaitStatus wait(m_host);
    return SaveImagePages(path.string().c_str(), m_count, m_format, supplier);
  }();
  // The slots still name their old sources, and m_saveAnswered stays false so that DoSave reports
  // the failure.
  if (saved != kImageOk) return false;
  // The file holds every page now: each is read from it when it is not held.
  for (int i = 0; i < m_count; ++i) {
    TPageSlot& slot = m_pages[static_cast<size_t>(i)];
    slot.file = path;
    // Pages were written in slot order, so slot i is page i of the new file, even where deletions
    // had left gaps in the old numbering.
    slot.filePage = i;
    slot.rendered = false;
    slot.changed = false;
    slot.unreadable = false;
  }
  m_modified = false;
  return true;
}

bool CImageDoc::DoSave(const std::filesystem::path& path, bool replace) {
  if (!GetCurrentPage()) return false;
  // A PDF file's pages are written as a TIFF or bitmap file, never over
  // the PDF file: its save always asks where.
  std::filesystem::path target = IsPdfPath(path) ? std::filesystem::path() : path;
  const int formatBefore = m_format;
  bool accepted = target.empty() ? CheckSaveFormat(true, false) : CheckSaveFormat(false, true);
  // Repeats until there is both a target and a format that fits. Choosing G4 with a grey page
  // shows the refusal and brings the dialog back with the name just chosen.
  while (target.empty() || !accepted) {
    if (!SaveAsDialog(target, replace)) return false;
    accepted = CheckSaveFormat(false, true);
  }
  if (!OnSaveDocument(target)) {
    if (!m_saveAnswered) m_host.ShowMessage(kStringSaveFailed, true);
    // The file is as it was: a later Save writes it in its own format.
    m_format = formatBefore;
    return false;
  }
  if (replace) {
    m_path = target;
    m_host.AddToRecentFiles(target);
  }
  return true;
}

bool CImageDoc::CheckSaveFormat(bool reset, bool message) {
  // One page that is not bilevel is enough to make PackBits the default for the whole file.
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
  // The chosen file type decides the extension: "page.tif" saved as Bitmap becomes "page.BMP", a
  // name the dialog has not asked about.
  chosen.replace_extension(entry.extension);
  if (chosen != answer->path) {
    std::error_code code;
    if (std::filesystem::exists(chosen, code) && !m_host.ConfirmOverwrite(chosen)) return false;
  }
  // Folder, format and path change only from here on, so a cancelled dialog or a declined
  // overwrite alters none of them.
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

void CImageDoc::ShowCurrentPage() {
  // Must be taken before GetCurrentPage, which sets the mark itself when the read fails;
  // afterwards a first failure would look like an old one.
  const bool toldBefore = m_current < m_count && m_pages[static_cast<size_t>(m_current)].unreadable;
  // Read here, inside the wait status, rather than by the view's painting.
  if (!GetCurrentPage() && m_count > 0 && !toldBefore) {
    ShowReadFailure(kStringCannotShowPage, m_readFailure);
  }
  PageChanged();
}

void CImageDoc::NextPage() {
  if (!CanGoNext()) return;
  CImageDocWaitStatus wait(m_host);
  // A floating selection is not tied to a page and travels along; without one, the views'
  // rectangles would refer to the page being left.
  if (!m_selection) m_host.DropViewSelections();
  // Both images belong to the page being left: Redo would put its image on
  // the next page.
  m_undo.reset();
  m_redo.reset();
  // Moved before the page is read, so that the new page counts as current and the one left may be
  // released.
  ++m_current;
  ShowCurrentPage();
}

void CImageDoc::PreviousPage() {
  if (!CanGoPrevious()) return;
  CImageDocWaitStatus wait(m_host);
  if (!m_selection) m_host.DropViewSelections();
  m_undo.reset();
  m_redo.reset();
  --m_current;
  ShowCurrentPage();
}

void CImageDoc::DeletePage() {
  if (!CanDeletePage()) return;
  // The remaining slots keep their own file page numbers, so pages not held are still read
  // correctly after the indexes shift.
  m_pages.erase(m_pages.begin() + m_current);
  --m_count;
  // Deleting the last of three pages shows page 0; deleting the middle one keeps index 1, now the
  // page that followed.
  if (m_current >= m_count) m_current = 0;
  // The images were of the deleted page.
  m_undo.reset();
  m_redo.reset();
  m_modified = true;
  ShowCurrentPage();
  ResetOneShotTool();
}

// Tools and pens.

void CImageDoc::SetTool(int tool) {
  m_settings.tool = tool;
  m_host.UpdateAllViews();
}

// Deskew falls back to selection and zoom to brush; other tools stay. The views are not updated
// here.
void CImageDoc::ResetOneShotTool() {
  if (m_settings.tool == kToolDeskew) m_settings.tool = kToolSelection;
  if (m_settings.tool == kToolZoom) m_settings.tool = kToolBrush;
}

void CImageDoc::SetLineWidthCommand(int index) {
  // Index 6 gives width 10; an index outside the table changes nothing, not even the tool.
  static constexpr int kWidths[] = {1, 2, 3, 4, 5, 7, 10, 15, 20, 30, 50};
  if (index < 0 || index >= static_cast<int>(std::size(kWidths))) return;
  m_settings.lineWidth = kWidths[index];
  ResetOneShotTool();
}

void CImageDoc::SetPenColour(uint32_t colour) {
  m_settings.penColour = colour;
  ResetOneShotTool();
}

// Flips all 24 colour bits: black and white swap, and any other colour becomes its complement,
// 0x0000FF turning into 0xFFFF00.
void CImageDoc::ToggleBlackWhite() { SetPenColour(m_settings.penColour ^ kPenWhite); }

void CImageDoc::SetPasteMode(uint32_t mode) {
  m_settings.pasteMode = mode;
  m_host.UpdateAllViews();
}
