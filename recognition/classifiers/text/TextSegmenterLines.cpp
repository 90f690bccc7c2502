/*
 * Moves blobs out of m_blobs into lines, one line per successful BuildLine call. Each call
 * measures the topmost remaining blobs, starts at the leftmost blob that is high enough and walks
 * right, following a slanting line by a running centre row. A true result has removed at least one
 * blob, so the caller's loop ends; blobs left after a false one stay in m_blobs.
 */
#include <algorithm>
#include <cstddef>

#include "recognition/classifiers/text/TextSegmenter.h"

namespace {

// Blobs whose top lies this close to the topmost one measure the line.
constexpr int kLineTopBand = 8;
constexpr size_t kMaxMeasuredBlobs = 100;
constexpr size_t kEnoughMeasuredBlobs = 8;

int CentreRow(const TTextBlob& blob) { return blob.y + blob.height / 2; }

bool IsSmallMark(const TTextBlob& blob, int lineHeight) { return blob.width <= 5 && blob.height <= lineHeight / 2; }

}  // namespace

int CTextSegmenter::FindLineStart(int limit) const {
  int start = -1;
  for (size_t i = 0; i < m_blobs.size(); ++i) {
    if (CentreRow(m_blobs[i]) > limit) continue;
    if (start < 0 || m_blobs[i].x < m_blobs[static_cast<size_t>(start)].x) start = static_cast<int>(i);
  }
  return start;
}

bool CTextSegmenter::BuildLine(int meanHeight) {
  if (m_blobs.empty()) return false;
  int topmost = m_blobs.front().y;
  for (const TTextBlob& blob : m_blobs) topmost = std::min(topmost, blob.y);
  double topSum = 0;
  double bottomSum = 0;
  size_t n = 0;
  for (const TTextBlob& blob : m_blobs) {
    if (n == kMaxMeasuredBlobs) break;
    if (blob.y >= topmost + kLineTopBand) continue;
    topSum += blob.y;
    bottomSum += blob.Bottom();
    ++n;
  }
  // n is at least 1 here, since the topmost blob itself lies in the band.
  const double meanTop = topSum / static_cast<double>(n);
  const double meanBottom = bottomSum / static_cast<double>(n);
  int lineHeight = static_cast<int>(meanBottom - meanTop + 0.5);
  int limit;
  if (n >= kEnoughMeasuredBlobs) {
    limit = static_cast<int>(meanBottom + 0.5);
  } else {
    // Few blobs measure a line poorly: lean on the region's mean blob height.
    lineHeight = (lineHeight + meanHeight) / 2;
    // With a mean top of 10, a mean bottom of 30 and a region mean of 30, the height becomes 25
    // and the limit 35.
    limit = static_cast<int>(meanTop + lineHeight + 0.5);
  }

  const int start = FindLineStart(limit);
  if (start < 0) return false;
  TTextLine line;
  // The returned pointer lasts only until the next call, which may reallocate line.blobs.
  auto take = [&](size_t i) {
    line.blobs.push_back(std::move(m_blobs[i]));
    m_blobs.erase(m_blobs.begin() + static_cast<std::ptrdiff_t>(i));
    return &line.blobs.back();
  };
  int cx = take(static_cast<size_t>(start))->x;
  int centre = static_cast<int>((meanTop + meanBottom) * 0.5 + 0.5);
  // Each blob that is no small mark moves the centre a quarter of the way: from 40, one centred at
  // 48 gives 42.
  for (;;) {
    int next = -1;
    for (size_t i = 0; i < m_blobs.size(); ++i) {
      const TTextBlob& blob = m_blobs[i];
      // Only blobs too far below the centre are passed over, 15 rows or more for a line height of
      // 20; there is no such limit upwards.
      if (CentreRow(blob) - centre >= (3 * lineHeight) / 4 || blob.x < cx) continue;
      if (next < 0 || blob.x < m_blobs[static_cast<size_t>(next)].x) next = static_cast<int>(i);
    }
    if (next < 0) break;
    const TTextBlob* blob = take(static_cast<size_t>(next));
    cx = blob->x;
    // Commas and dots hang low or sit high; they must not pull the line along.
    if (!IsSmallMark(*blob, lineHeight)) centre = (blob->height / 2 + blob->y + 3 * centre) / 4;
  }
  m_lines.push_back(std::move(line));
  return true;
}
