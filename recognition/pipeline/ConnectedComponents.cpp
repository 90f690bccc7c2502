/*
 * Cuts the black pixels of a 1-bit image into components, diagonal neighbours included, and
 * returns each one within the size limits as a blob with its own image. A scan goes row by row; at
 * each set bit it meets, a breadth-first fill takes the whole component out of the image, so a
 * cleared bit is also the mark of a pixel already visited. The image is used up by this: no set
 * bit is left afterwards, not even those of components too large to return.
 */
#include <algorithm>
#include <deque>
#include <vector>

#include "recognition/classifiers/Image.h"
#include "recognition/classifiers/text/TextBlob.h"
#include "recognition/page/WinRect.h"
#include "recognition/pipeline/ImageIterator.h"

namespace {

// Both limits are inclusive: a component 350 pixels wide is kept, one of 351 is dropped.
constexpr int kMaxComponentWidth = 350;
constexpr int kMaxComponentHeight = 250;

struct TBox {
  int minX, minY, maxX, maxY;
  void Fold(int x, int y) {
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
};

// Takes the whole component through (x, y), whose bit the caller has cleared,
// out of the image: every pixel lands in pixels, in the order reached.
TBox TakeComponent(CBilevelImageIterator& it, int x, int y, int width, int height, std::deque<POINT>& queue,
                   std::vector<POINT>& pixels) {
  TBox box{x, y, x, y};
  queue.push_back({x, y});
  while (!queue.empty()) {
    const POINT p = queue.front();
    queue.pop_front();
    pixels.push_back(p);
    const int x0 = std::max(p.x - 1, 0);
    const int x1 = std::min(p.x + 1, width - 1);
    const int y1 = std::min(p.y + 1, height - 1);
    for (int wy = std::max(p.y - 1, 0); wy <= y1; ++wy) {
      it.SetXY(x0, wy);
      for (int wx = x0; wx <= x1; ++wx, it.NextX()) {
        if (!it.IsSet()) continue;
        // Cleared when queued, not when taken off the queue, so a pixel beside several queued ones
        // enters only once.
        it.Clear();
        queue.push_back({wx, wy});
        box.Fold(wx, wy);
      }
    }
  }
  return box;
}

TTextBlob MakeBlob(const TBox& box, const std::vector<POINT>& pixels) {
  const int w = box.maxX - box.minX + 1;
  const int h = box.maxY - box.minY + 1;
  auto image = std::make_unique<CImage>(w, h);
  image->Fill(255);
  // Only the component's own pixels are drawn; ink of another component inside the same box stays
  // out.
  for (const POINT& p : pixels) image->SetPixel(p.x - box.minX, p.y - box.minY, 0);
  TTextBlob blob;
  blob.SetImage(std::move(image));
  blob.x = box.minX;
  blob.y = box.minY;
  blob.pixelCount = static_cast<int>(pixels.size());
  return blob;
}

}  // namespace

std::vector<TTextBlob> FindConnectedComponents(CImage& image) {
  std::vector<TTextBlob> blobs;
  std::deque<POINT> queue;
  std::vector<POINT> pixels;
  const int width = image.GetWidth();
  const int height = image.GetHeight();
  CBilevelImageIterator scan(image);
  // The fill has its own iterator, so the scan keeps its place in the row.
  CBilevelImageIterator window(image);
  for (int y = 0; y < height; ++y) {
    scan.SetXY(0, y);
    for (int x = 0; x < width; ++x, scan.NextX()) {
      if (!scan.IsSet()) continue;
      scan.Clear();
      const TBox box = TakeComponent(window, x, y, width, height, queue, pixels);
      const bool tooLarge = box.maxX - box.minX + 1 > kMaxComponentWidth || box.maxY - box.minY + 1 > kMaxComponentHeight;
      if (!tooLarge) blobs.push_back(MakeBlob(box, pixels));
      // The buffer is shared by all components, so it is emptied after a dropped one too.
      pixels.clear();
    }
  }
  return blobs;
}
