#pragma once
// PDF files become multi-page TIFF files beside them before the program uses
// them: every page rendered at 350 dpi as 8-bit grey, written through the
// image library's TIFF writer as one LZW-compressed file. The user's part (the
// question about a TIFF file already there, the progress note, the messages)
// goes through IPdfConvertHost.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "images/library/ImageRec.h"

struct TTiffFile;

// What to do with a TIFF file that is already at the target path.
enum class EExistingTiff { kConvertAgain, kUseExisting, kCancel };

class IPdfConvertHost {
 public:
  virtual ~IPdfConvertHost() = default;
  virtual EExistingTiff AskExistingTiff(const std::filesystem::path& tiffPath) = 0;
  // Shown while the conversion runs; EndProgress always follows.
  virtual void BeginProgress(const std::filesystem::path& pdfPath, const std::filesystem::path& tiffPath) = 0;
  virtual void EndProgress() = 0;
  // An error box with the string's text; detail says what went wrong where.
  virtual void ShowError(long stringId, const std::string& detail) = 0;
  // Called on the thread that converts, about twenty times a second, while a
  // worker thread renders the pages (pagesDone of pageCount, 0 of 0 while the file opens):
  // false cancels before the next page, and nothing is written.
  virtual bool ShowProgress(int pagesDone, int pageCount) {
    (void)pagesDone;
    (void)pageCount;
    return true;
  }
};

constexpr int kPdfRenderDpi = 350;
// What a conversion renders: a page of at most 48 million pixels (A2 at 350
// dpi takes 47 million) and 32767 a side; a file of at most the pages a page
// file may hold (PageFileLimits.h). A page beyond them fails the conversion,
// naming the page and its size.
constexpr int64_t kMaxPdfPagePixels = 48000000;
// The pages render in a process of their own: one that takes more processor
// time than its limit to draw ends it, and the conversion fails naming the
// page (a busy machine makes a page take longer, not cost more). A printed
// or scanned page draws in well under a second at 350 dpi; a file under 1 MB
// whose page takes seconds is built to make the renderer work (a few forms
// drawing each other can ask for millions of strokes), so small files get
// 2 s a page and larger ones, whose pages may hold real detail, 10 s.
constexpr uintmax_t kSmallPdfBytes = uintmax_t{1} << 20;
constexpr int kMaxSmallPdfPageSeconds = 2;
constexpr int kMaxPdfPageSeconds = 10;
std::chrono::milliseconds PdfPageTimeLimit(uintmax_t fileBytes);
// The pages are drawn by a program of their own, started for each file:
// RunPdfRenderer is its main function.
inline constexpr const char* kPdfRendererProgram = "varentolio-pdf";
int RunPdfRenderer(int argc, char** argv);
// The reason of a conversion that was cancelled.
inline constexpr const char* kPdfCancelled = "cancelled";

// Told before each page is rendered (index from 0, and the page count);
// false stops the conversion there.
using TPdfPageProgress = std::function<bool(int pageIndex, int pageCount)>;

// True: the converter is part of the program.
bool IsPdfConverterPresent();
// True when the extension after the file name's last dot is "pdf" in any case.
bool IsPdfPath(const std::filesystem::path& path);
// The path with the text after the file name's last dot replaced by "tif".
std::filesystem::path TiffPathForPdf(const std::filesystem::path& pdfPath);

// Renders every page of the PDF file at dpi into a grey TIFF file. The file at
// tiffPath is replaced only once the new one is complete, so a failure keeps
// what was there. False with the reason (which page, or why the file cannot be
// read) in *error. A page may take pageLimit to draw (zero: the file's
// PdfPageTimeLimit).
[[nodiscard]] bool RenderPdfToTiff(const std::filesystem::path& pdfPath, const std::filesystem::path& tiffPath,
                                   int dpi, std::string* error, const TPdfPageProgress& progress = {},
                                   std::chrono::milliseconds pageLimit = std::chrono::milliseconds::zero());

// One page (from 0) rendered at dpi as an 8-bit grey record; null with the
// reason in *error.
TImageRecPtr RenderPdfPage(const std::filesystem::path& pdfPath, int pageIndex, int dpi, std::string* error);

// The first name beside path that no file has: path itself, else the stem
// with " (2)", " (3)" ... before the extension.
std::filesystem::path FreePathBeside(const std::filesystem::path& path);

// The number of pages of the PDF file; 0 with the reason when it is not one
// that is rendered (unreadable, protected, without pages or with more than a
// page file may hold).
int CountPdfPages(const std::filesystem::path& pdfPath, std::string* error);

// Pages of a PDF file rendered as a conversion renders them (in the renderer
// process, each page under the file's time limit) into a temporary TIFF
// file without a name, then read back one at a time, in order: a range of
// pages costs the memory of one.
class CRenderedPdfPages {
 public:
  CRenderedPdfPages() = default;
  ~CRenderedPdfPages();
  CRenderedPdfPages(const CRenderedPdfPages&) = delete;
  CRenderedPdfPages& operator=(const CRenderedPdfPages&) = delete;

  // Renders pages first to last (from 0) at dpi; false with the reason
  // (kPdfCancelled when progress answered false).
  [[nodiscard]] bool Render(const std::filesystem::path& pdfPath, int first, int last, int dpi, std::string* error,
                            const TPdfPageProgress& progress = {});
  // The next rendered page in order, as an 8-bit grey record; null with the
  // reason when none is left or it cannot be read.
  TImageRecPtr Next(std::string* error);

 private:
  void Close();

  int m_fd = -1;
  TTiffFile* m_file = nullptr;
  int m_first = 0;
  int m_last = -1;
  int m_next = 0;
};

// One page (from 0) rendered as above; null with the reason.
TImageRecPtr RenderPdfPageAlone(const std::filesystem::path& pdfPath, int pageIndex, int dpi, std::string* error,
                                const TPdfPageProgress& progress = {});

// Runs work on a worker thread while this one shows the host's progress
// about twenty times a second; once the host's Cancel was pressed, the
// progress the work is handed answers false. The work's answer.
bool RunPdfWorkWithProgress(IPdfConvertHost& host, const std::function<bool(const TPdfPageProgress&)>& work);

// The whole step: asks about an existing TIFF file, shows the progress and
// converts on a worker thread, which the host's progress may cancel. An existing file is never replaced: converting again writes a
// new file beside it, whose path tiffPath then holds. True when the caller
// may go on with tiffPath.
[[nodiscard]] bool ConvertPdfToTiff(const std::filesystem::path& pdfPath, std::filesystem::path& tiffPath,
                                    IPdfConvertHost& host);
