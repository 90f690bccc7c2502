#pragma once
// One scanned page of a part: the image file and the page inside it, found on
// disk (also next to the score file when the stored path is stale), read
// through the image library (PageImageSource.h) and kept as a one-bit
// display bitmap.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "score/layout/PageBitmap.h"

struct TPageImage {
  TPageImage(std::string path, int32_t page) : path(std::move(path)), page(page) {}

  // Finds, reads and converts the page; the path becomes the file found.
  // scoreFolder ends with its separator, empty when the score has no folder.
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
  // The display bitmap becomes a copy of the page; false for an empty page.
  bool CreateDisplayBitmap(const TBilevelPage& image);
  // A new bitmap of the page at the zoom (per cent) for a page of that size
  // (layout units); the "Image not found" placeholder when not loaded.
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

// The score's folder from its path: up to and including the last separator,
// empty when it has none.
std::string PageImageFolderOf(const std::string& scorePath);
