/*
 * Finds the image file behind a page of a score, checks its header and draws the page at a zoom.
 * Load settles the path, size and resolution; DrawScaled takes pixels from displayBitmap or from
 * CPageImageCache, turns layout units into output pixels and lets the page-image source do the
 * scaling, or draws a placeholder when there are no pixels. The cache is one list guarded by its
 * mutex, with the page used last in front, so trimming from the back drops the page unused for
 * longest.
 */
#include "score/layout/PageImage.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/GfxFont.h"
#include "platform/strings/StringTable.h"
#include "score/layout/ScaledSize.h"

namespace {

// One inch is 9144 layout units, so a pixel at 200 dpi covers 45.72 of them.
constexpr double kLayoutPerInch = 9144.0;
// Equal to kLowResolution, and the stretch test is strictly below it, so a page that states no
// resolution is not stretched.
constexpr double kDefaultDpi = 200.0;
// Below this resolution a page is stretched to fill the paper instead of
// keeping its stated size.
constexpr double kLowResolution = 200.0;
constexpr long kImageNotFoundText = 46035;
// Larger bitmaps are not made: the zoom or the page size is absurd.
constexpr int64_t kMaxBitmapSide = 32768;
constexpr int32_t kPlaceholderMargin = 2;

// Stored paths may come from either kind of system.
size_t LastSeparator(std::string_view path) { return path.find_last_of("\\/"); }

std::string FileNameOf(const std::string& path) {
  const size_t at = LastSeparator(path);
  return at == std::string::npos ? path : path.substr(at + 1);
}

// Only regular files are opened: a FIFO or a device named by a score file
// could hang the load.
bool OpensAsRegularFile(const std::string& path) {
  // stat follows links, so a link to a regular file passes; the open below proves that the file
  // can be read.
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return text;
}

// Cuts at the first dot: Trio.old.tif and Trio.x both give Trio, and a name starting with a dot
// gives an empty base.
std::string BaseNameOf(const std::string& fileName) { return fileName.substr(0, fileName.find('.')); }

// A file of the folder (not its subfolders) named after the score, with an
// image extension in any case.
std::string FindImageNamedAfterScore(const std::string& folder, const std::string& scorePath) {
  const std::string scoreBase = BaseNameOf(FileNameOf(scorePath));
  if (scoreBase.empty()) return {};
  std::error_code error;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified; sorting makes the same file win each time when several match.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const size_t dot = name.rfind('.');
    // The base ends at the first dot but the extension starts at the last, so Trio.scan.TIF
    // matches a score Trio.x. Case matters in the base only.
    if (dot == std::string::npos || BaseNameOf(name) != scoreBase) continue;
    const std::string extension = Lower(name.substr(dot));
    if (extension != ".tif" && extension != ".tiff" && extension != ".pdf" && extension != ".bmp") continue;
    if (OpensAsRegularFile(folder + name)) return folder + name;
  }
  return {};
}

// Tries the stored path, then the same file name in the score's folder, then an image named after
// the score. Without a folder only the stored path is tried.
std::string FindFile(const std::string& path, const std::string& scoreFolder, const std::string& scorePath) {
  if (OpensAsRegularFile(path)) return path;
  if (scoreFolder.empty()) return {};
  const std::string beside = scoreFolder + FileNameOf(path);
  if (OpensAsRegularFile(beside)) return beside;
  return FindImageNamedAfterScore(scoreFolder, scorePath);
}

// Caps at 32769, one over the limit, so a huge side fits the cast and DrawScaled still rejects it.
// A length of 77724 at zoom 10 gives 7772; less than one pixel gives 0.
int32_t ScaledSide(double length, int32_t zoom) {
  const double side = length * zoom / 100.0;
  return side < 1.0 ? 0 : static_cast<int32_t>(std::min<double>(side, kMaxBitmapSide + 1.0));
}

// A framed page with the text of a missing image, drawn off screen and kept as
// one bit per pixel.
std::unique_ptr<CBitmap> MakePlaceholder(int32_t width, int32_t height, const std::string& text) {
  if (width < 1 || height < 1 || width > kMaxBitmapSide || height > kMaxBitmapSide) {
    return std::make_unique<CBitmap>(TBilevelPage{}, text);
  }
  CDeviceContext dc(width, height);
  dc.Rectangle({0, 0, width, height});
  TGfxFontSpec spec;
  spec.height = 12;
  if (auto font = CGfxFont::Create(spec)) {
    dc.SelectFont(font);
    int32_t y = kPlaceholderMargin;
    const int32_t step = std::max<int32_t>(1, static_cast<int32_t>(font->GetAscent() + font->GetDescent()));
    size_t start = 0;
    // A text of "A", newline, "B" has size 3: lines start at 0 and 2, then start becomes 4 and the
    // loop ends. An empty text still passes once.
    while (start <= text.size()) {
      const size_t end = std::min(text.find('\n', start), text.size());
      dc.TextOut(kPlaceholderMargin, y, std::string_view(text).substr(start, end - start));
      y += step;
      start = end + 1;
    }
  }
  TBilevelPage page;
  page.Resize(width, height);
  for (int32_t row = 0; row < height; ++row) {
    for (int32_t x = 0; x < width; ++x) {
      const COLORREF pixel = dc.GetPixel(x, row);
      // Sets pixels whose channels average below 128: grey 127 sums to 381 and is set, grey 128
      // sums to 384 and is not.
      if (RedOf(pixel) + GreenOf(pixel) + ((pixel >> 16) & 0xff) < 3 * 128) page.Set(x, row);
    }
  }
  return std::make_unique<CBitmap>(std::move(page), text);
}

}  // namespace

// The separator is kept because the file search appends names to the folder directly.
std::string PageImageFolderOf(const std::string& scorePath) {
  const size_t at = LastSeparator(scorePath);
  return at == std::string::npos ? std::string() : scorePath.substr(0, at + 1);
}

bool TPageImage::Load(const std::string& scoreFolder, const std::string& scorePath) {
  loaded = false;
  pageCount = -1;
  if (path.empty()) return false;
  const std::string found = FindFile(path, scoreFolder, scorePath);
  if (found.empty()) return false;
  // Stays changed even if the header check below fails, so the placeholder then names the file
  // found.
  path = found;
  IPageImageSource* source = GetPageImageSource();
  if (!source) return false;
  // The header alone: a score names many pages, each read when it is drawn.
  TPageImageHeader header;
  pageCount = source->CheckPage(path, page, header);
  if (pageCount < 0) pageCount = -1;
  // Pages count from 0, so page 2 of a two-page file fails, and a count of -1 fails for every
  // page.
  if (page < 0 || page >= pageCount || header.width < 1 || header.height < 1) return false;
  width = header.width;
  height = header.height;
  resolution = header.dpi > 0 ? header.dpi : kDefaultDpi;
  loaded = true;
  return true;
}

// The image passed must not be the page inside the current displayBitmap, which is freed before
// the copy is made. Neither resolution nor loaded changes here, and DrawScaled uses the bitmap
// only while loaded is true.
bool TPageImage::CreateDisplayBitmap(const TBilevelPage& image) {
  displayBitmap.reset();
  width = image.width;
  height = image.height;
  if (image.width < 1 || image.height < 1) return false;
  displayBitmap = std::make_unique<CBitmap>(image);
  return true;
}

double TPageImage::LayoutUnitsPerPixel(int32_t pageWidth, int32_t pageHeight) const {
  double scale = kLayoutPerInch / resolution;
  if (resolution < kLowResolution && width > 0 && height > 0) {
    // Each ratio is paper inches over image inches; the smaller one keeps the whole page on the
    // paper. At 100 dpi, 425 by 550 pixels are 4.25 by 5.5 inches, so on 8.5 by 11 paper the
    // factor is 2 and 91.44 units per pixel become 182.88.
    const double byHeight = (pageHeight / kLayoutPerInch) / (height / resolution);
    const double byWidth = (pageWidth / kLayoutPerInch) / (width / resolution);
    scale *= std::min(byHeight, byWidth);
  }
  return scale;
}

// Does not load a deferred page: LoadIfDeferred must run first, or the placeholder is drawn.
std::unique_ptr<CBitmap> TPageImage::DrawScaled(int32_t zoom, int32_t pageWidth, int32_t pageHeight) const {
  std::shared_ptr<const TBilevelPage> pixels;
  if (loaded) {
    // The display bitmap's page is wrapped without ownership: the pointer is not null but frees
    // nothing, and is valid only while displayBitmap lives. A page from the cache is shared, so it
    // survives being trimmed during the drawing.
    pixels = displayBitmap && !displayBitmap->IsEmpty()
                 ? std::shared_ptr<const TBilevelPage>(std::shared_ptr<const TBilevelPage>{}, &displayBitmap->GetPage())
                 : CPageImageCache::Instance().Get(path, page);
  }
  if (!pixels) {
    char text[1024];
    std::snprintf(text, sizeof text, LoadString(kImageNotFoundText).c_str(), path.c_str(), page + 1);
    const TScaledSize size(pageWidth, pageHeight, zoom);
    return MakePlaceholder(size.scaledWidth, size.scaledHeight, text);
  }
  const double scale = LayoutUnitsPerPixel(pageWidth, pageHeight);
  // The pixels' own sides: a file written since the page was checked may
  // hold a page of another size.
  const int32_t outWidth = ScaledSide(scale * pixels->width, zoom);
  const int32_t outHeight = ScaledSide(scale * pixels->height, zoom);
  IPageImageSource* source = GetPageImageSource();
  TBilevelPage scaled;
  // A failure here gives an empty bitmap, not the placeholder, which stands for pixels that could
  // not be had.
  if (!source || outWidth < 1 || outHeight < 1 || outWidth > kMaxBitmapSide || outHeight > kMaxBitmapSide ||
      !source->Scale(*pixels, outWidth, outHeight, scaled)) {
    return std::make_unique<CBitmap>();
  }
  return std::make_unique<CBitmap>(std::move(scaled));
}

namespace {

uint64_t PixelBytesOf(const TBilevelPage& page) { return page.bits.size(); }

// The file's size and time of change; a size of -1 when it is not there.
void FileStampOf(const std::string& path, int64_t& size, int64_t& modified) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    size = -1;
    modified = 0;
    return;
  }
  size = static_cast<int64_t>(info.st_size);
  modified = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

}  // namespace

CPageImageCache& CPageImageCache::Instance() {
  static CPageImageCache cache;
  return cache;
}

std::shared_ptr<const TBilevelPage> CPageImageCache::Get(const std::string& path, int32_t page) {
  int64_t size = 0;
  int64_t modified = 0;
  // Stamped before the read: if the file changes in between, the entry carries the old stamp and
  // the next Get reads it again.
  FileStampOf(path, size, modified);
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (auto at = m_entries.begin(); at != m_entries.end(); ++at) {
      if (at->path != path || at->page != page) continue;
      if (at->size == size && at->modified == modified) {
        // Moves the entry to the front without copying it, which keeps the list in order of use.
        m_entries.splice(m_entries.begin(), m_entries, at);
        return m_entries.front().pixels;
      }
      // m_held must equal the sum over all entries, so a stale page is subtracted before its entry
      // goes.
      m_held -= PixelBytesOf(*at->pixels);
      m_entries.erase(at);
      break;
    }
  }
  // The mutex is free during the file read, so a slow read does not block other callers.
  IPageImageSource* source = GetPageImageSource();
  if (!source || size < 0) return nullptr;
  auto read = std::make_shared<TBilevelPage>();
  const int32_t count = source->LoadPage(path, page, *read);
  if (page < 0 || page >= count || read->width < 1 || read->height < 1) return nullptr;
  std::shared_ptr<const TBilevelPage> pixels = std::move(read);
  const std::lock_guard<std::mutex> lock(m_mutex);
  ++m_reads;
  m_entries.push_front({path, page, size, modified, pixels});
  m_held += PixelBytesOf(*pixels);
  Trim();
  return pixels;
}

// The caller must hold m_mutex, which cannot be locked twice by one thread. With a budget of 160
// MB and two pages of 128 MB, the older is dropped and 128 MB stay.
void CPageImageCache::Trim() {
  // The page just read stays, even alone beyond the budget: it is drawn now.
  while (m_held > m_budget && m_entries.size() > 1) {
    m_held -= PixelBytesOf(*m_entries.back().pixels);
    m_entries.pop_back();
  }
}

uint64_t CPageImageCache::GetHeldBytes() const {
  const std::lock_guard<std::mutex> lock(m_mutex);
  return m_held;
}

uint64_t CPageImageCache::GetReads() const {
  const std::lock_guard<std::mutex> lock(m_mutex);
  return m_reads;
}

// Pixels already handed out live on with their holders; the read count and the budget are kept.
void CPageImageCache::Clear() {
  const std::lock_guard<std::mutex> lock(m_mutex);
  m_entries.clear();
  m_held = 0;
}

void CPageImageCache::SetBudget(uint64_t bytes) {
  const std::lock_guard<std::mutex> lock(m_mutex);
  m_budget = bytes;
  Trim();
}
