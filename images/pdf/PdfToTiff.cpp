#include "images/pdf/PdfToTiff.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "images/library/ImageRec.h"
#include "images/library/PageFileLimits.h"
#include "images/library/TiffFile.h"
#include "platform/paths/AtomicFile.h"
#include "platform/paths/Paths.h"

namespace {

constexpr long kStringConversionFailed = 63044;
constexpr int kTiffLzw = 5;
// Recognition holds page coordinates in 16 bits; a larger page is refused
// rather than rendered into memory the machine may not have.
constexpr double kMaxTiffPageSide = 32767.0;

enum class EPdfTiffCommit { kReplace, kAsNew };

// Where the renderer program finds its report pipe and its TIFF file.
constexpr int kRendererReportFd = 3;
constexpr int kRendererTiffFd = 4;

bool RenderPdfToTiffFile(const std::filesystem::path& pdfPath, const std::filesystem::path& tiffPath, int dpi,
                         EPdfTiffCommit commit, std::string* error, const TPdfPageProgress& progress,
                         std::chrono::milliseconds pageLimit);

// The pages a renderer draws, from 0, last included; a last page of -1 is
// the file's last.
struct TPdfPageRange {
  int first = 0;
  int last = -1;
};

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

std::chrono::milliseconds PdfPageTimeLimit(uintmax_t fileBytes) {
  return std::chrono::seconds(fileBytes < kSmallPdfBytes ? kMaxSmallPdfPageSeconds : kMaxPdfPageSeconds);
}

bool RenderPdfToTiff(const std::filesystem::path& pdfPath, const std::filesystem::path& tiffPath, int dpi,
                     std::string* error, const TPdfPageProgress& progress, std::chrono::milliseconds pageLimit) {
  return RenderPdfToTiffFile(pdfPath, tiffPath, dpi, EPdfTiffCommit::kReplace, error, progress, pageLimit);
}

namespace {

// What the rendering process tells the converting thread, one message a
// line: "P index count" before each page is drawn, "R" once it is drawn,
// "E reason" when it fails, "D" once every page is written.
bool Tell(int fd, std::string line) {
  // A reason quoted from the file stays on its line.
  std::replace(line.begin(), line.end(), '\n', ' ');
  const std::string bytes = line + "\n";
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The wall-clock allowance of a page, as a multiple of its processor-time
// limit, and of the renderer's start before its first page.
constexpr int kPdfPageWallFactor = 5;
constexpr int kPdfStartMilliseconds = 30000;

// The processor time (user and system) a process has used so far, read from
// /proc; zero when it cannot be read.
std::chrono::milliseconds ProcessCpuTime(pid_t pid) {
  std::FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (!file) return std::chrono::milliseconds::zero();
  char line[1024];
  const size_t n = std::fread(line, 1, sizeof line - 1, file);
  std::fclose(file);
  line[n] = '\0';
  // The command name is in parentheses and may hold spaces: the fields are
  // counted from the last ')'; utime and stime are the 12th and 13th after it.
  const char* rest = std::strrchr(line, ')');
  unsigned long long utime = 0;
  unsigned long long stime = 0;
  if (!rest || std::sscanf(rest + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2) {
    return std::chrono::milliseconds::zero();
  }
  const long ticks = ::sysconf(_SC_CLK_TCK);
  if (ticks <= 0) return std::chrono::milliseconds::zero();
  return std::chrono::milliseconds((utime + stime) * 1000 / static_cast<unsigned long long>(ticks));
}

// "2 s", or "0.25 s" for a limit that is no whole number of seconds.
std::string LimitText(std::chrono::milliseconds limit) {
  const long long ms = limit.count();
  if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(ms) / 1000.0);
  return text;
}

// The rendering process's work: the range's pages into the open TIFF file.
int RenderPages(const std::filesystem::path& pdfPath, int tiffFd, const std::string& tiffName, int dpi, int report,
                TPdfPageRange range) {
  std::string error;
  const std::unique_ptr<poppler::document> document = OpenPdf(pdfPath, &error);
  if (!document) return Tell(report, "E " + error) ? 1 : 2;
  const int pages = document->pages();
  const int last = range.last < 0 ? pages - 1 : range.last;
  if (range.first < 0 || range.first > last || last >= pages) {
    return Tell(report, "E the file has no page " + std::to_string(std::max(range.first, last) + 1)) ? 1 : 2;
  }
  TTiffFile* file = TiffOpenWriteDescriptor(tiffFd, tiffName.c_str(), TiffSoftwareName().Get());
  if (!file) return Tell(report, "E the TIFF file cannot be created") ? 1 : 2;
  bool written = true;
  for (int index = range.first; index <= last && written; ++index) {
    if (!Tell(report, "P " + std::to_string(index) + " " + std::to_string(pages))) return 2;
    const TImageRecPtr page = RenderPage(*document, index, dpi, &error);
    // Drawing is what the limit is for; writing the page is bounded by its
    // pixels, which were counted before it was drawn.
    if (!Tell(report, "R")) return 2;
    written = page != nullptr;
    if (written && TiffWritePage(page.get(), file, kTiffLzw) != kImageOk) {
      error = "page " + std::to_string(index + 1) + ": cannot be written to the TIFF file";
      written = false;
    }
  }
  TiffCloseFile(file);
  return Tell(report, written ? std::string("D") : "E " + error) ? 0 : 2;
}

// The renderer program: beside the running program, else in the build
// folder the program came from; empty when neither is there.
std::string FindPdfRenderer() {
  std::vector<std::string> candidates{GetProgramFilePath(kPdfRendererProgram)};
#ifdef VARENTOLIO_PDF_RENDERER_BUILT
  candidates.emplace_back(VARENTOLIO_PDF_RENDERER_BUILT);
#endif
  for (const std::string& candidate : candidates) {
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// In the forked child: becomes the renderer program, with the report pipe as
// descriptor 3 and the TIFF file as 4. A fork of a program with threads may
// hold a lock another thread had taken (the allocator's, the font
// library's) that nothing will release; a fresh program has none. Returns
// only when the program cannot be run.
void ExecRenderer(const char* const* argv, int reportFd, int tiffFd) {
  // Out of the way of 3 and 4 first, so that neither move overwrites the other.
  const int report = ::fcntl(reportFd, F_DUPFD_CLOEXEC, 10);
  const int tiff = ::fcntl(tiffFd, F_DUPFD_CLOEXEC, 10);
  if (report < 0 || tiff < 0) return;
  if (::dup2(report, kRendererReportFd) < 0 || ::dup2(tiff, kRendererTiffFd) < 0) ::_exit(2);
  ::execv(argv[0], const_cast<char* const*>(argv));
  ::_exit(2);
}

// Runs the rendering in a child process and follows it: a page that takes
// longer than the limit, or a cancel, ends it at once, and what it
// allocated goes with it. True once it has written every page of the range
// into the file open as tiffFd.
bool RenderInChild(const std::filesystem::path& pdfPath, int tiffFd, const std::string& tiffName, int dpi,
                   TPdfPageRange range, std::string* error, const TPdfPageProgress& progress,
                   std::chrono::milliseconds pageLimit) {
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    *error = "the renderer cannot be started";
    return false;
  }
  // Everything the child needs is made before the fork: between fork and
  // exec it may only call what takes no lock.
  const std::string renderer = FindPdfRenderer();
  const std::string pdfArgument = pdfPath.string();
  const std::string dpiArgument = std::to_string(dpi);
  const std::string firstArgument = std::to_string(range.first);
  const std::string lastArgument = std::to_string(range.last);
  const char* argv[] = {renderer.c_str(),      pdfArgument.c_str(),   tiffName.c_str(), dpiArgument.c_str(),
                        firstArgument.c_str(), lastArgument.c_str(), nullptr};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    if (!renderer.empty()) ExecRenderer(argv, report[1], tiffFd);
    ::_exit(RenderPages(pdfPath, tiffFd, tiffName, dpi, report[1], range));
  }
  ::close(report[1]);
  if (child < 0) {
    ::close(report[0]);
    *error = "the renderer cannot be started";
    return false;
  }
  // A page is timed by the renderer's own processor time, which a busy
  // machine does not stretch; a renderer that waits instead of drawing is
  // stopped by the clock on the wall, at a multiple of the limit, and its
  // start (opening the file) has the clock's allowance alone.
  using Clock = std::chrono::steady_clock;
  const auto wallLimit = std::max(pageLimit * kPdfPageWallFactor, std::chrono::milliseconds(kPdfStartMilliseconds));
  auto wallDeadline = Clock::now() + wallLimit;
  std::chrono::milliseconds pageStartCpu{-1};
  std::string pending;
  std::string page = "page 1";
  bool done = false;
  bool stopped = false;
  for (;;) {
    pollfd entry{report[0], POLLIN, 0};
    const int ready = ::poll(&entry, 1, 50);
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0) {
      char chunk[512];
      const ssize_t n = ::read(report[0], chunk, sizeof chunk);
      if (n <= 0) break;  // the process has ended
      pending.append(chunk, static_cast<size_t>(n));
      for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
        const std::string line = pending.substr(0, end);
        int index = 0;
        int count = 0;
        if (std::sscanf(line.c_str(), "P %d %d", &index, &count) == 2) {
          page = "page " + std::to_string(index + 1);
          wallDeadline = Clock::now() + wallLimit;
          pageStartCpu = ProcessCpuTime(child);
          if (progress && !progress(index, count)) {
            *error = kPdfCancelled;
            stopped = true;
          }
        } else if (line == "R") {
          pageStartCpu = std::chrono::milliseconds(-1);
          wallDeadline = Clock::now() + std::chrono::milliseconds(kPdfStartMilliseconds);
        } else if (line == "D") {
          done = true;
        } else if (line.rfind("E ", 0) == 0) {
          *error = line.substr(2);
        }
      }
    }
    const bool overCpu = pageStartCpu.count() >= 0 && ProcessCpuTime(child) - pageStartCpu > pageLimit;
    if (!stopped && (overCpu || Clock::now() > wallDeadline)) {
      *error = page + ": takes more than " + LimitText(pageLimit) + " to draw";
      stopped = true;
    }
    if (stopped) break;
  }
  if (stopped) ::kill(child, SIGKILL);
  ::close(report[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  const bool whole = done && !stopped && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!whole && error->empty()) *error = page + ": the renderer failed";
  return whole;
}

bool RenderPdfToTiffFile(const std::filesystem::path& pdfPath, const std::filesystem::path& tiffPath, int dpi,
                         EPdfTiffCommit commit, std::string* error, const TPdfPageProgress& progress,
                         std::chrono::milliseconds pageLimit) {
  std::string ignored;
  if (!error) error = &ignored;
  error->clear();
  // A file that cannot be read is said so before anything is made.
  if (!OpenPdf(pdfPath, error)) return false;
  if (progress && !progress(0, 0)) {
    *error = kPdfCancelled;
    return false;
  }
  CAtomicFile target(tiffPath.string());
  if (!target.IsOpen()) {
    *error = "the TIFF file cannot be created";
    return false;
  }
  if (pageLimit <= std::chrono::milliseconds::zero()) {
    std::error_code code;
    const uintmax_t bytes = std::filesystem::file_size(pdfPath, code);
    pageLimit = PdfPageTimeLimit(code ? kSmallPdfBytes : bytes);
  }
  if (!RenderInChild(pdfPath, target.Descriptor(), target.TempPath(), dpi, TPdfPageRange{}, error, progress,
                     pageLimit)) {
    return false;
  }
  if (!(commit == EPdfTiffCommit::kReplace ? target.Commit() : target.CommitAsNew())) {
    *error = commit == EPdfTiffCommit::kReplace ? "the TIFF file cannot be saved"
                                                : "the TIFF file cannot be saved (is a file of its name there now?)";
    return false;
  }
  return true;
}

}  // namespace

int RunPdfRenderer(int argc, char** argv) {
  if (argc != 4 && argc != 6) {
    std::fprintf(stderr, "%s: renders a PDF file's pages for the program that started it\n", argc > 0 ? argv[0] : kPdfRendererProgram);
    return 2;
  }
  char* end = nullptr;
  const long dpi = std::strtol(argv[3], &end, 10);
  if (*end != '\0' || dpi < 1 || dpi > 2400) {
    (void)Tell(kRendererReportFd, "E the resolution is out of range");
    return 1;
  }
  TPdfPageRange range;
  if (argc == 6) {
    char* firstEnd = nullptr;
    char* lastEnd = nullptr;
    const long first = std::strtol(argv[4], &firstEnd, 10);
    const long last = std::strtol(argv[5], &lastEnd, 10);
    if (*firstEnd != '\0' || *lastEnd != '\0' || first < 0 || first > kMaxFilePages || last < -1 ||
        last > kMaxFilePages) {
      (void)Tell(kRendererReportFd, "E the pages are out of range");
      return 1;
    }
    range = {static_cast<int>(first), static_cast<int>(last)};
  }
  return RenderPages(argv[1], kRendererTiffFd, argv[2], static_cast<int>(dpi), kRendererReportFd, range);
}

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

bool RunPdfWorkWithProgress(IPdfConvertHost& host, const std::function<bool(const TPdfPageProgress&)>& work) {
  // The pages render on a worker thread; this one shows how far it got and
  // passes a cancel on, which takes effect before the next page.
  std::atomic<int> done{0};
  std::atomic<int> total{0};
  std::atomic<bool> cancel{false};
  std::atomic<bool> finished{false};
  bool result = false;
  std::thread worker([&] {
    const TPdfPageProgress progress = [&](int index, int count) {
      done = index;
      total = count;
      return !cancel.load();
    };
    result = work(progress);
    finished = true;
  });
  while (!finished.load()) {
    if (!cancel.load() && !host.ShowProgress(done.load(), total.load())) cancel = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  worker.join();
  return result;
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
  std::string error;
  const bool converted = RunPdfWorkWithProgress(host, [&](const TPdfPageProgress& progress) {
    return RenderPdfToTiffFile(pdfPath, target, kPdfRenderDpi, EPdfTiffCommit::kAsNew, &error, progress,
                               std::chrono::milliseconds::zero());
  });
  if (converted) tiffPath = target;
  host.EndProgress();
  // The user who cancelled needs no box saying so.
  if (!converted && error != kPdfCancelled) host.ShowError(kStringConversionFailed, pdfPath.string() + ": " + error);
  return converted;
}

int CountPdfPages(const std::filesystem::path& pdfPath, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  const std::unique_ptr<poppler::document> document = OpenPdf(pdfPath, error);
  return document ? document->pages() : 0;
}

CRenderedPdfPages::~CRenderedPdfPages() { Close(); }

void CRenderedPdfPages::Close() {
  if (m_file) TiffCloseFile(m_file);
  m_file = nullptr;
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

bool CRenderedPdfPages::Render(const std::filesystem::path& pdfPath, int first, int last, int dpi, std::string* error,
                               const TPdfPageProgress& progress) {
  std::string ignored;
  if (!error) error = &ignored;
  error->clear();
  Close();
  if (first < 0 || last < first) {
    *error = "no pages to render";
    return false;
  }
  // The pages go to a file that loses its name at once: nothing is left
  // behind however the rendering or the program ends.
  std::error_code code;
  std::string name = (std::filesystem::temp_directory_path(code) / "varentolio-pdf-XXXXXX").string();
  m_fd = ::mkstemp(name.data());
  if (m_fd < 0) {
    *error = "no temporary file can be made for the pages";
    return false;
  }
  ::unlink(name.c_str());
  const uintmax_t bytes = std::filesystem::file_size(pdfPath, code);
  const std::chrono::milliseconds limit = PdfPageTimeLimit(code ? kSmallPdfBytes : bytes);
  if (!RenderInChild(pdfPath, m_fd, name, dpi, TPdfPageRange{first, last}, error, progress, limit)) {
    Close();
    return false;
  }
  m_file = TiffOpenReadDescriptor(m_fd, name.c_str());
  if (!m_file) {
    *error = "the rendered pages cannot be read";
    Close();
    return false;
  }
  m_first = first;
  m_last = last;
  m_next = first;
  return true;
}

TImageRecPtr CRenderedPdfPages::Next(std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  const std::string where = "page " + std::to_string(m_next + 1) + ": ";
  if (!m_file || m_next > m_last) {
    *error = where + "was not rendered";
    return nullptr;
  }
  if (m_next > m_first && NextTIFFImage(m_file) != 1) {
    *error = where + "is missing from the rendered pages";
    return nullptr;
  }
  TImageRecPtr page;
  const TLoadResult read = ReadTiffCurrentPage(m_file, m_next - m_first, -1, page);
  if (!read) {
    *error = where + "the rendered page cannot be read";
    return nullptr;
  }
  ++m_next;
  return page;
}

TImageRecPtr RenderPdfPageAlone(const std::filesystem::path& pdfPath, int pageIndex, int dpi, std::string* error,
                                const TPdfPageProgress& progress) {
  CRenderedPdfPages pages;
  if (!pages.Render(pdfPath, pageIndex, pageIndex, dpi, error, progress)) return nullptr;
  return pages.Next(error);
}
