/*
 * Replaces a blob's image and joins two blobs on one canvas spanning both boxes. Merge ends
 * through SetImage, which resets size and pixel count, so the summed count is stored after it.
 */
#include "recognition/classifiers/text/TextBlob.h"

#include <algorithm>

#include "recognition/classifiers/Image.h"

void TTextBlob::SetImage(std::unique_ptr<CImage> newImage) {
  image = std::move(newImage);
  width = image ? image->GetWidth() : 0;
  height = image ? image->GetHeight() : 0;
  pixelCount = -1;
}

void TTextBlob::Merge(const TTextBlob& other) {
  if (&other == this) return;
  const int left = std::min(x, other.x);
  const int top = std::min(y, other.y);
  const int right = std::max(Right(), other.Right());
  const int bottom = std::max(Bottom(), other.Bottom());
  // Right and Bottom are inclusive, hence the 1: columns 3 to 6 make width 4.
  const int mergedWidth = right - left + 1;
  const int mergedHeight = bottom - top + 1;
  auto merged = std::make_unique<CImage>(mergedWidth, mergedHeight);
  merged->Fill(255);
  if (image) merged->Paste(x - left, y - top, *image);
  if (other.image) merged->Paste(other.x - left, other.y - top, *other.image);
  const int count = pixelCount + other.pixelCount;
  SetImage(std::move(merged));
  pixelCount = count;
  x = left;
  y = top;
}
