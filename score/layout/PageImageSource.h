#pragma once
// The model's port to the image library: reading one page of an image file
// as one bit per pixel and scaling such a page. The recognition engine
// installs the library's implementation; without one no page image loads
// (the pages draw their "Image not found" placeholder).

#include <cstdint>
#include <string>
#include <vector>

// A one-bit page, rows from the top, (width + 7) / 8 bytes a row, ink as set
// bits, the leftmost pixel in the highest bit.
struct TBilevelPage {
  int32_t width = 0;
  int32_t height = 0;
  double dpi = 0;  // horizontal resolution
  std::vector<uint8_t> bits;

  int32_t RowBytes() const { return (width + 7) / 8; }
  bool IsSet(int32_t x, int32_t y) const;
  void Set(int32_t x, int32_t y);
  // A blank page of the size; false for a size that is not positive.
  bool Resize(int32_t newWidth, int32_t newHeight);
};

// What a page's header says: the sides and resolution the page has once
// read; no side for a page that would not be read.
struct TPageImageHeader {
  int32_t width = 0;
  int32_t height = 0;
  double dpi = 0;  // horizontal resolution
};

class IPageImageSource {
 public:
  virtual ~IPageImageSource() = default;
  // The number of pages of the file, -1 when it cannot be read; the page is
  // read into out when it is below that count.
  virtual int32_t LoadPage(const std::string& path, int32_t page, TBilevelPage& out) = 0;
  // As LoadPage, but the page's header only, checked as reading the page
  // would check it, without its pixels. A source that cannot tell reads the
  // page.
  virtual int32_t CheckPage(const std::string& path, int32_t page, TPageImageHeader& out);
  // The page at the size; false when it cannot be scaled.
  virtual bool Scale(const TBilevelPage& page, int32_t width, int32_t height, TBilevelPage& out) = 0;
};

// Returns the source installed before.
IPageImageSource* SetPageImageSource(IPageImageSource* source);
IPageImageSource* GetPageImageSource();
