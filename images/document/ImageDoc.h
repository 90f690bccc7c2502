#pragma once
// The image document without its window: the pages of one file, read one at
// a time when they are shown (a page of a PDF file rendered then), the
// floating selection, one step of undo and redo of the current page, the
// tool and pen settings, and opening and saving through the image library.
// What needs the user (messages, the save dialog, the PDF questions, views
// and the status bar) goes through IImageDocHost, which the window layer or a
// test supplies.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "images/library/ImageFiles.h"
#include "images/library/ImageRec.h"
#include "images/pdf/PdfToTiff.h"

typedef struct _cairo_surface cairo_surface_t;

// The pages a caller may add to a document (scanned pages, held in memory).
// A file opened brings all its pages, which are read when shown.
constexpr int kImageDocMaxPages = 32;
// The pages read from the file that are held besides the current one and
// those changed since they were read: the ones shown last. The others are
// read again when they are shown again.
constexpr int kImageDocKeptPages = 2;

// Tools; the command that selects tool t is 370 + t.
constexpr int kToolNone = 0;
constexpr int kToolSelection = 1;
constexpr int kToolLine = 2;
constexpr int kToolBrush = 3;
constexpr int kToolDeskew = 4;
constexpr int kToolZoom = 5;

constexpr uint32_t kPenBlack = 0;
constexpr uint32_t kPenWhite = 0xFFFFFF;
constexpr uint32_t kPasteOpaque = 0xCC0020;       // SRCCOPY
constexpr uint32_t kPasteTransparent = 0x8800C6;  // SRCAND

// The document's file formats: the TIFF compression codes the loader reports,
// and the bitmap codes.
constexpr int kDocFormatTiffNone = 1;
constexpr int kDocFormatTiffG4 = 4;
constexpr int kDocFormatTiffLzw = 5;
constexpr int kDocFormatTiffPackBits = 32773;
constexpr int kDocFormatBmp = 1024;
constexpr int kDocFormatBmpRefused = 1025;
// Pages of a file the document cannot write back (a PDF file's): a save
// asks for a file type.
constexpr int kDocFormatNone = 0;

// The settings a document starts with and hands back when it closes
// (options 194 tool, 195 line width, 197 pen colour, 196 paste mode, and 268
// the folder the save dialog last used).
struct TImageDocSettings {
  int tool = kToolSelection;
  int lineWidth = 1;
  uint32_t penColour = kPenBlack;
  uint32_t pasteMode = kPasteOpaque;
  std::string saveFolder;
};

// What the save dialog is given and what it answers.
struct TSaveDialogRequest {
  std::string proposedName;
  std::string filters;  // "text|pattern|text|pattern..."
  int selectedEntry = 0;
  std::string defaultExtension;
  std::string initialFolder;
};
struct TSaveDialogAnswer {
  std::filesystem::path path;
  int entry = 0;
};

class IImageDocHost : public IPdfConvertHost {
 public:
  // A message box with the string's text: warning boxes carry the
  // exclamation mark, others are plain.
  virtual void ShowMessage(long stringId, bool warning) = 0;
  // Nothing on Cancel.
  virtual std::optional<TSaveDialogAnswer> AskSavePath(const TSaveDialogRequest& request) = 0;
  // The dialog's overwrite prompt covered the name the user typed; the file
  // type's extension may name another file, which is asked about here.
  virtual bool ConfirmOverwrite(const std::filesystem::path& path) = 0;
  // The application opens a file (the TIFF file a PDF file became).
  virtual void OpenDocumentFile(const std::filesystem::path& path) = 0;
  virtual void UpdateAllViews() = 0;
  // Every view forgets its selection rectangle.
  virtual void DropViewSelections() = 0;
  // "Please Wait..." and the wait cursor, or "Ready".
  virtual void SetWaitStatus(bool waiting) = 0;
  // The tool bars show the image tools.
  virtual void ShowImageToolBars() = 0;
  virtual void AddToRecentFiles(const std::filesystem::path& path) = 0;
};

class CImageDoc {
 public:
  CImageDoc(IImageDocHost& host, TImageDocSettings settings);
  ~CImageDoc();
  CImageDoc(const CImageDoc&) = delete;
  CImageDoc& operator=(const CImageDoc&) = delete;

  // The settings to keep for the next document.
  TImageDocSettings GetSettings() const { return m_settings; }

  // Files. A TIFF or BMP file opens with its pages' headers read and its
  // first page's pixels; a PDF file opens with its first page rendered. A
  // refusal names its reason.
  [[nodiscard]] bool OnOpenDocument(const std::filesystem::path& path);
  // Writes every page, those not held read (or rendered) for the save one
  // at a time; afterwards the pages are read from the saved file.
  [[nodiscard]] bool OnSaveDocument(const std::filesystem::path& path);
  // An empty path is Save As; with replace the saved path becomes the
  // document's.
  [[nodiscard]] bool DoSave(const std::filesystem::path& path, bool replace);
  // Decides whether the present format can be kept (with reset: the default
  // format first); a refusal shows its reason when message is set.
  [[nodiscard]] bool CheckSaveFormat(bool reset, bool message);
  // Runs the save dialog; false on Cancel.
  [[nodiscard]] bool SaveAsDialog(std::filesystem::path& path, bool replace);
  void DeleteContents();
  const std::filesystem::path& GetPathName() const { return m_path; }
  void SetPathName(const std::filesystem::path& path) { m_path = path; }
  // The name the save dialog proposes for a document without a file.
  void SetTitle(const std::string& title) { m_title = title; }
  bool IsModified() const { return m_modified; }
  void SetModifiedFlag(bool modified = true) { m_modified = modified; }
  int GetFileFormat() const { return m_format; }
  void SetFileFormat(int format) { m_format = format; }

  // Pages.
  int GetPageCount() const { return m_count; }
  int GetCurrentIndex() const { return m_current; }
  // The page, read from its file when it is not held (other pages read
  // earlier may be let go); null for an index outside the pages or a page
  // that cannot be read.
  TImageRec* GetPage(int index) const;
  // Whether the page's pixels are in memory now.
  bool IsPageHeld(int index) const;
  TImageRec* GetCurrentPage() const { return GetPage(m_current); }
  [[nodiscard]] bool SetCurrentPage(int index);
  // Takes the page; false (the page freed) when 32 are held or it is null.
  [[nodiscard]] bool AddPage(TImageRecPtr page);
  bool IsCurrentPageBilevel() const;
  bool AreAllPagesBilevel() const;
  bool CanDeletePage() const { return m_count > 1; }
  bool CanGoNext() const { return m_current + 1 < m_count; }
  bool CanGoPrevious() const { return m_current > 0; }
  void NextPage();
  void PreviousPage();
  void DeletePage();

  // Tools and pens.
  int GetTool() const { return m_settings.tool; }
  void SetTool(int tool);
  void ResetOneShotTool();
  int GetLineWidth() const { return m_settings.lineWidth; }
  // The width of line-width command index 0..10 (commands 950..960).
  void SetLineWidthCommand(int index);
  uint32_t GetPenColour() const { return m_settings.penColour; }
  void SetPenColour(uint32_t colour);
  void ToggleBlackWhite();
  uint32_t GetPasteMode() const { return m_settings.pasteMode; }
  void SetPasteMode(uint32_t mode);

  // Undo and redo of the current page.
  [[nodiscard]] bool PrepareUndo();
  bool CanUndo() const { return m_undo != nullptr; }
  bool CanRedo() const { return m_redo != nullptr; }
  void Undo();
  void Redo();

  // Selection (rectangles in page pixels: left, top, right, bottom; right
  // and bottom exclusive).
  const TImageRec* GetSelectionImage() const { return m_selection.get(); }
  [[nodiscard]] bool CreateSelection(int left, int top, int right, int bottom);
  [[nodiscard]] bool CropToRect(int left, int top, int right, int bottom, bool undo);
  [[nodiscard]] bool DropSelection();
  [[nodiscard]] bool CopyToClipboard(int left, int top, int right, int bottom);
  [[nodiscard]] bool PasteFromClipboard();

  // Page operations.
  [[nodiscard]] bool Invert();
  // The rotate dialog's answer: mode 0 clip, 1 expand.
  [[nodiscard]] bool RotateByDialog(double degrees, int mode);
  [[nodiscard]] bool RotateLeft();
  [[nodiscard]] bool RotateRight();
  [[nodiscard]] bool RotatePage(double degrees, bool expand, bool undo);
  [[nodiscard]] bool DeskewByLine(int x1, int y1, int x2, int y2);
  // The threshold dialog: a preview replaces the current page until it ends.
  int AutoThresholdOfCurrentPage() const;
  [[nodiscard]] bool ShowThresholdPreview(int level);
  void EndThresholdPreview();
  // The dialog's OK: the current page, or every grey page, thresholded.
  [[nodiscard]] bool ConvertToBilevel(int level, bool allPages);
  // A page drawn on in an image surface comes back as the page in slot.
  [[nodiscard]] bool BitmapToPage(int slot, cairo_surface_t* surface, int xppm, int yppm);
  // Scanned pages: bilevel pages with ink as their minority, rebuilt.
  [[nodiscard]] bool NormalizePages();

 private:
  // One page: its pixels while they are held, and where they are read from
  // when they are not.
  struct TPageSlot {
    TImageRecPtr record;
    // The file the page is read from and its page there (from 0); no file
    // for a page that exists only as its record (a scanned one).
    std::filesystem::path file;
    int filePage = 0;
    // A PDF file's page, rendered when shown.
    bool rendered = false;
    // Its header, known without its pixels.
    TImagePageInfo info;
    // Changed since it was read: held until it is saved.
    bool changed = false;
    // Its read failed (and was told once): not tried again.
    bool unreadable = false;
    uint64_t lastUse = 0;
  };

  // The record of a page about to change: the page is held from now on.
  TImageRecPtr& Slot(int index);
  // Reads a page not held; false, with the reason kept, when it cannot be.
  bool ReadPage(int index) const;
  // Lets go of the pages read from the file beyond those kept.
  void DropUnusedPages(int reading) const;
  // After the current page changed: reads it, telling the user once when
  // it cannot be read, and updates the views.
  void ShowCurrentPage();
  // The reason a page or the file could not be read, for the user.
  void ShowReadFailure(long stringId, const std::string& detail);
  // The rectangle clipped to the current page, or false when nothing is left.
  bool ClipToPage(int& left, int& top, int& right, int& bottom) const;
  TImageRecPtr ExtractRect(int left, int top, int right, int bottom) const;
  [[nodiscard]] bool ConvertPastedImage();
  void PageChanged();
  bool OpenPdf(const std::filesystem::path& path);

  IImageDocHost& m_host;
  TImageDocSettings m_settings;
  mutable std::vector<TPageSlot> m_pages;
  mutable uint64_t m_uses = 0;
  // Why the last page read failed.
  mutable std::string m_readFailure;
  // Whether the current page was changed before a threshold preview took
  // its slot.
  bool m_previewAsideChanged = false;
  TImageRecPtr m_selection;
  TImageRecPtr m_undo;
  TImageRecPtr m_redo;
  // The untouched page while a threshold preview stands in its slot.
  TImageRecPtr m_previewAside;
  int m_count = 0;
  int m_current = 0;
  int m_format = 0;
  std::filesystem::path m_path;
  std::string m_title;
  bool m_modified = false;
  // The last save failed with the user told already, or was cancelled:
  // no second box says it failed.
  bool m_saveAnswered = false;
};
