#pragma once
// One connected piece of ink of a text region, with its own 1-bit image (ink as
// clear bits on set background) and what the segmenter and the text recogniser
// learn of it. Copies share the image; the last copy frees it.

#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CImage;

struct TTextBlob {
  int x = 0;  // bounding box in the region's pixels
  int y = 0;
  int width = 0;
  int height = 0;
  int leftGap = INT_MAX;   // to a taller blob on the left
  int belowGap = INT_MAX;  // to a blob below that spans this one
  int dotState = -1;       // -1 not tested yet, 0 no dot, 1 dot
  // -1 none; 0 a merged pair of dots; above 0 how far this blob's top lies
  // below the top of a pair of dots over it.
  int markOffset = -1;
  std::shared_ptr<CImage> image;
  int pixelCount = 0;  // -1 when not counted
  std::map<std::string, int> resultTable;
  std::string resultText = "~";
  int resultValue = 0;

  int Right() const { return x + width - 1; }
  int Bottom() const { return y + height - 1; }

  // Takes the image over; the size becomes the image's and the pixel count is
  // no longer known.
  void SetImage(std::unique_ptr<CImage> newImage);
  // Joins other's box, image and pixel count into this blob; this blob's other
  // fields stay. Where the boxes overlap, other's bits win.
  void Merge(const TTextBlob& other);
};

// The 8-connected components of the set bits of image, in the raster order of
// their first pixels. Components wider than 350 or taller than 250 pixels are
// dropped. Every set bit is cleared on the way.
std::vector<TTextBlob> FindConnectedComponents(CImage& image);
