#pragma once
// Cuts the 1-bit image of a text region (ink as set bits) into lines of glyph
// blobs for the character reader: specks and blobs outside the zones go, dots
// join the shapes they belong to (i and j, colons, exclamation marks, pairs of
// dots), and what remains is gathered into lines from the top down.

#include <memory>
#include <vector>

#include "recognition/classifiers/text/TextBlob.h"
#include "recognition/page/WinRect.h"

class CImage;

// One line of glyph blobs in reading order.
struct TTextLine {
  std::vector<TTextBlob> blobs;
};

class CTextSegmenter {
 public:
  CTextSegmenter();
  ~CTextSegmenter();
  CTextSegmenter(const CTextSegmenter&) = delete;
  CTextSegmenter& operator=(const CTextSegmenter&) = delete;

  void SetImage(std::unique_ptr<CImage> image);
  // Bands of the region, in the region's pixels; only top and bottom count.
  void SetZones(std::vector<RECT> zones);
  // Consumes the image's ink (it is left blank, its size unchanged).
  void Segment();

  const std::vector<TTextLine>& GetLines() const { return m_lines; }
  // The blobs that no line took.
  const std::vector<TTextBlob>& GetBlobs() const { return m_blobs; }

  // Near-square, nearly solid, and not in the region's last two rows. The
  // answer is kept in the blob.
  bool IsDot(TTextBlob& blob) const;
  // Two dots side by side at about the same height.
  bool IsDotPair(TTextBlob& q, TTextBlob& r) const;

 private:
  void FilterByZones();
  void MergeDotPieces();
  void MeasureBelowGaps();
  bool MergeIntoDotPair(size_t q, size_t r);
  bool TryMergeBelow(size_t q, size_t r, int gap);
  bool TryMergeOverlapping(size_t q, size_t r, int gap);
  void MarkBlobUnderDotPair(size_t q, size_t from);
  void MergeAndRemove(size_t q, size_t r);
  // Index of the blob that starts the next line, -1 when none.
  int FindLineStart(int limit) const;
  bool BuildLine(int meanHeight);

  std::unique_ptr<CImage> m_image;
  std::vector<TTextBlob> m_blobs;
  std::vector<TTextLine> m_lines;
  std::vector<RECT> m_zones;
};
