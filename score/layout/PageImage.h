#pragma once
// One scanned page of a part: the image file and the page inside it, found on
// disk (also next to the score file when the stored path is stale) and its
// header checked through the image library (PageImageSource.h); its pixels
// are read when the page is drawn, once for every entry that names the same
// page (CPageImageCache below).

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "score/layout/PageBitmap.h"

struct TPageImage {
  TPageImage(std::string path, int32_t page) : path(std::move(path)), page(page) {}

  // Finds the file and checks the page (it is there and its header is
  // within what is read) without reading its pixels; the path becomes the
  // file found. scoreFolder ends with its separator, empty when the score
  // has no folder.
  bool Load(const std::string& scoreFolder, const std::string& scorePath);
  // Where Load looks later: a page read from a score is loaded when it is
  // first shown, not while the score opens.
  void Defer(std::string folder, std::string score) {
    scoreFolder = std::move(folder);
    scorePath = std::move(score);
    deferred = true;
  }
  // Loads a deferred page once (a page that fails is not tried again);
  // answers whether it is loaded.
  bool LoadIfDeferred() {
    if (deferred) {
      deferred = false;
      Load(scoreFolder, scorePath);
    }
    return loaded;
  }
  // The display bitmap becomes a copy of the page, drawn instead of the
  // file's pixels; false for an empty page.
  bool CreateDisplayBitmap(const TBilevelPage& image);
  // A new bitmap of the page at the zoom (per cent) for a page of that size
  // (layout units); the "Image not found" placeholder when not loaded or
  // when its pixels cannot be read.
  std::unique_ptr<CBitmap> DrawScaled(int32_t zoom, int32_t pageWidth, int32_t pageHeight) const;
  // The layout units one pixel of the loaded page covers on a page of that
  // size: the page keeps its stated size, unless its resolution is so low
  // that it is stretched to fill the paper.
  double LayoutUnitsPerPixel(int32_t pageWidth, int32_t pageHeight) const;

  std::string path;  // code page 1252
  int32_t page;      // from 0
  int32_t pageCount = -1;
  double resolution = 300.0;  // dots per inch
  std::unique_ptr<CBitmap> displayBitmap;
  int32_t width = 0;
  int32_t height = 0;
  bool loaded = false;
  bool deferred = false;
  std::string scoreFolder;
  std::string scorePath;
};

// The pixels of the page images every open score shows, read through the
// page-image source once per file and page however many entries name it,
// and kept within one budget: the pages drawn last stay, the others are read
// again when they are drawn again. A file changed since its page was read is
// read again.
// A page of 32768 pixels a side, the largest a page file holds, takes 128 MB.
constexpr uint64_t kPageImageCacheBytes = uint64_t{160} << 20;

class CPageImageCache {
 public:
  // The program's one cache.
  static CPageImageCache& Instance();

  // The page's pixels (page from 0), read when they are not kept; null when
  // the file or the page cannot be read.
  std::shared_ptr<const TBilevelPage> Get(const std::string& path, int32_t page);
  // The bytes of the pages kept, and how many pages were read so far.
  uint64_t GetHeldBytes() const;
  uint64_t GetReads() const;
  // Lets every page go (a budget of 0 keeps none but the last read).
  void Clear();
  void SetBudget(uint64_t bytes);

 private:
  struct TEntry {
    std::string path;
    int32_t page = 0;
    // The file as it was read: a file written since is another.
    int64_t size = -1;
    int64_t modified = 0;
    std::shared_ptr<const TBilevelPage> pixels;
  };
  void Trim();

  mutable std::mutex m_mutex;
  // The page drawn last first.
  std::list<TEntry> m_entries;
  uint64_t m_budget = kPageImageCacheBytes;
  uint64_t m_held = 0;
  uint64_t m_reads = 0;
};

// The score's folder from its path: up to and including the last separator,
// empty when it has none.
std::string PageImageFolderOf(const std::string& scorePath);
