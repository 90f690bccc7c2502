#include "images/pdf/PdfToTiff.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>

#include "images/library/ImageRec.h"
#include "images/library/PageFileLimits.h"
#include "images/library/TiffFile.h"
#include "platform/paths/AtomicFile.h"

namespace {

constexpr long kStringConversionFailed = 63044;
constexpr int kTiffLzw = 5;
// Recognition holds page coordinates in 16 bits; a larger page is refused
// rather than rendered into memory the machine may not have.
constexpr double kMaxTiffPageSide = 32767.0;

enum class EPdfTiffCommit { kReplace, kAsNew };

bool RenderPdfToTiffFile(const std::filesystem::path& pdfPath, const std::filesystem::path& tiffPath, int dpi,
                         EPdfTiffCommit commit, std::string* error, const TPdfPageProgress& progress);

// Poppler's own complaints about a damaged file, kept for the error text
// instead of going to the standard error stream.
thread_local std::string t_popplerMessage;

void KeepPopplerMessage(const std::string& message, void* closure) {
  (void)closure;
  t_popplerMessage = message;
}

std::string WithPopplerMessage(std::string text) {
  if (!t_popplerMessage.empty()) text += " (" + t_popplerMessage + ")";
  return text;
}

// A grey record of the rendered page, or null.
TImageRecPtr GreyRecordOf(const poppler::image& picture, int dpi) {
  const int width = picture.width();
  const int height = picture.height();
  TImageRecPtr record(ImageNew());
  if (!record || ImageCreate(record.get(), height, width, kPixelGrey) != kImageOk) return nullptr;
  const char* data = picture.const_data();
  const int rowBytes = picture.bytes_per_row();
  if (!data || rowBytes < width) return nullptr;
  for (int y = 0; y < height; ++y) {
    std::memcpy(ImageGetRow(record.get(), y), data + static_cast<size_t>(y) * rowBytes, static_cast<size_t>(width));
  }
  ImageSetXDpi(record.get(), dpi);
  ImageSetYDpi(record.get(), dpi);
  return record;
}

// Renders one page of an open document as a grey record, or null.
TImageRecPtr RenderPage(const poppler::document& document, int index, int dpi, std::string* error) {
  const std::string where = "page " + std::to_string(index + 1) + ": ";
  std::unique_ptr<poppler::page> page(document.create_page(index));
  if (!page) {
    *error = WithPopplerMessage(where + "cannot be read");
    return nullptr;
  }
  const poppler::rectf box = page->page_rect(poppler::media_box);
  const double scale = dpi / 72.0;
  const double width = box.width() * scale;
  const double height = box.height() * scale;
  if (!(width >= 1.0 && height >= 1.0 && width <= kMaxTiffPageSide && height <= kMaxTiffPageSide)) {
    *error = where + "its size cannot be rendered at " + std::to_string(dpi) + " dpi";
    return nullptr;
  }
  // The pixels are counted before any is made: the renderer holds several
  // bytes a pixel while it draws.
  if (std::ceil(width) * std::ceil(height) > static_cast<double>(kMaxPdfPagePixels)) {
    *error = where + "at " + std::to_string(dpi) + " dpi it would take " + std::to_string(std::lround(width)) +
             " x " + std::to_string(std::lround(height)) + " pixels, more than the " +
             std::to_string(kMaxPdfPagePixels / 1000000) + " million a page may have";
    return nullptr;
  }
  poppler::page_renderer renderer;
  renderer.set_image_format(poppler::image::format_gray8);
  renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
  renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
  const poppler::image picture = renderer.render_page(page.get(), dpi, dpi);
  if (!picture.is_valid() || picture.format() != poppler::image::format_gray8) {
    *error = WithPopplerMessage(where + "cannot be rendered");
    return nullptr;
  }
  TImageRecPtr record = GreyRecordOf(picture, dpi);
  if (!record) *error = where + "out of memory";
  return record;
}

// A readable, unlocked document with pages, or null.
std::unique_ptr<poppler::document> OpenPdf(const std::filesystem::path& pdfPath, std::string* error) {
  t_popplerMessage.clear();
  poppler::set_debug_error_function(KeepPopplerMessage, nullptr);
  std::error_code code;
  if (!std::filesystem::is_regular_file(pdfPath, code)) {
    *error = "the file cannot be opened";
    return nullptr;
  }
  std::unique_ptr<poppler::document> document(poppler::document::load_from_file(pdfPath.string()));
  if (!document) {
    *error = WithPopplerMessage("not a PDF file that can be read");
    return nullptr;
  }
  if (document->is_locked()) {
    *error = "the file is protected by a password";
    return nullptr;
  }
  if (document->pages() < 1) {
    *error = "the file has no pages";
    return nullptr;
  }
  if (document->pages() > kMaxFilePages) {
    *error = "the file has " + std::to_string(document->pages()) + " pages; at most " +
             std::to_string(kMaxFilePages) + " are converted";
    return nullptr;
  }
  return document;
}

}  // namespace

bool IsPdfConverterPresent() { return true; }

bool IsPdfPath(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  std::string extension = name.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == "pdf";
}

std::filesystem::path TiffPathForPdf(const std::filesystem::path& pdfPath) {
  const std::string name = pdfPath.filename().string();
  const size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos || dot == 0 ? name + "." : name.substr(0, dot + 1);
  return pdfPath.parent_path() / (stem + "tif");
}

TImageRecPtr RenderPdfPage(const std::filesystem::path& pdfPath, int pageIndex, int dpi, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  const std::unique_ptr<poppler::document> document = OpenPdf(pdfPath, error);
  if (!document) return nullptr;
  if (pageIndex < 0 || pageIndex >= document->pages()) {
    *error = "the file has no page " + std::to_string(pageIndex + 1);
    return nullptr;
  }
  return RenderPage(*document, pageIndex, dpi, error);
}

bool RenderPdfToTiff(const std::filesystem::path& pdfPath, const std::filesystem::path& tiffPath, int dpi,
                     std::string* error, const TPdfPageProgress& progress) {
  return RenderPdfToTiffFile(pdfPath, tiffPath, dpi, EPdfTiffCommit::kReplace, error, progress);
}

namespace {

bool RenderPdfToTiffFile(const std::filesystem::path& pdfPath, const std::filesystem::path& tiffPath, int dpi,
                         EPdfTiffCommit commit, std::string* error, const TPdfPageProgress& progress) {
  std::string ignored;
  if (!error) error = &ignored;
  const std::unique_ptr<poppler::document> document = OpenPdf(pdfPath, error);
  if (!document) return false;
  CAtomicFile target(tiffPath.string());
  TTiffFile* file = target.IsOpen() ? TiffOpenWriteDescriptor(target.Descriptor(), target.TempPath().c_str(),
                                                              TiffSoftwareName().Get())
                                    : nullptr;
  if (!file) {
    *error = "the TIFF file cannot be created";
    return false;
  }
  bool written = true;
  const int pages = document->pages();
  for (int index = 0; index < pages && written; ++index) {
    if (progress && !progress(index, pages)) {
      *error = kPdfCancelled;
      written = false;
      break;
    }
    const TImageRecPtr page = RenderPage(*document, index, dpi, error);
    written = page != nullptr;
    if (written && TiffWritePage(page.get(), file, kTiffLzw) != kImageOk) {
      *error = "page " + std::to_string(index + 1) + ": cannot be written to the TIFF file";
      written = false;
    }
  }
  TiffCloseFile(file);
  if (written && !(commit == EPdfTiffCommit::kReplace ? target.Commit() : target.CommitAsNew())) {
    *error = commit == EPdfTiffCommit::kReplace ? "the TIFF file cannot be saved"
                                         : "the TIFF file cannot be saved (is a file of its name there now?)";
    written = false;
  }
  return written;
}

}  // namespace

std::filesystem::path FreePathBeside(const std::filesystem::path& path) {
  std::error_code code;
  if (!std::filesystem::exists(path, code) && !std::filesystem::is_symlink(path, code)) return path;
  const std::string stem = path.stem().string();
  const std::string extension = path.extension().string();
  for (int n = 2;; ++n) {
    const std::filesystem::path candidate =
        path.parent_path() / (stem + " (" + std::to_string(n) + ")" + extension);
    if (!std::filesystem::exists(candidate, code) && !std::filesystem::is_symlink(candidate, code)) return candidate;
  }
}

bool ConvertPdfToTiff(const std::filesystem::path& pdfPath, std::filesystem::path& tiffPath,
                      IPdfConvertHost& host) {
  std::error_code code;
  if (std::filesystem::exists(tiffPath, code)) {
    switch (host.AskExistingTiff(tiffPath)) {
      case EExistingTiff::kCancel: return false;
      case EExistingTiff::kUseExisting: return true;
      case EExistingTiff::kConvertAgain: break;
    }
  }
  // The file of that name may be the user's own work, not an earlier
  // conversion: it is never written over.
  const std::filesystem::path target = FreePathBeside(tiffPath);
  host.BeginProgress(pdfPath, target);
  // The pages render on a worker thread; this one shows how far it got and
  // passes a cancel on, which takes effect before the next page.
  std::atomic<int> done{0};
  std::atomic<int> total{0};
  std::atomic<bool> cancel{false};
  std::atomic<bool> finished{false};
  std::string error;
  bool converted = false;
  std::thread worker([&] {
    converted = RenderPdfToTiffFile(pdfPath, target, kPdfRenderDpi, EPdfTiffCommit::kAsNew, &error,
                                    [&](int index, int count) {
                                      done = index;
                                      total = count;
                                      return !cancel.load();
                                    });
    finished = true;
  });
  while (!finished.load()) {
    if (!cancel.load() && !host.ShowProgress(done.load(), total.load())) cancel = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  worker.join();
  if (converted) tiffPath = target;
  host.EndProgress();
  // The user who cancelled needs no box saying so.
  if (!converted && error != kPdfCancelled) host.ShowError(kStringConversionFailed, pdfPath.string() + ": " + error);
  return converted;
}
