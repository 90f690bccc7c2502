/*
 * Joins dots to the shapes they belong to by comparing pairs of blobs in order of their tops.
 * MergeDotPieces first has the nearest gap below each blob measured, then gathers gaps to taller
 * left neighbours as it goes; both keep a dot from joining one shape when another is nearer. A
 * merge goes into the earlier blob q, so q's index stays valid when r is erased.
 */
#include <algorithm>
#include <cstddef>

#include "recognition/classifiers/text/TextSegmenter.h"

namespace {

constexpr int kMaxDotDistance = 100;

}  // namespace

void CTextSegmenter::MeasureBelowGaps() {
  for (size_t p = 0; p < m_blobs.size(); ++p) {
    TTextBlob& upper = m_blobs[p];
    for (size_t q = p + 1; q < m_blobs.size(); ++q) {
      const TTextBlob& lower = m_blobs[q];
      const int d = lower.y - upper.Bottom();
      if (d <= kMaxDotDistance && upper.x >= lower.x && upper.Right() <= lower.Right() + 5)
        upper.belowGap = std::min(upper.belowGap, d);
    }
  }
}

void CTextSegmenter::MergeAndRemove(size_t q, size_t r) {
  m_blobs[q].Merge(m_blobs[r]);
  m_blobs.erase(m_blobs.begin() + static_cast<std::ptrdiff_t>(r));
}

// The pair stays a blob of its own; the first shape that fits under it only gets the distance
// between their tops, 10 for tops at 14 and 24.
void CTextSegmenter::MarkBlobUnderDotPair(size_t q, size_t from) {
  const TTextBlob& pair = m_blobs[q];
  for (size_t i = from; i < m_blobs.size(); ++i) {
    TTextBlob& s = m_blobs[i];
    const int g = s.y - pair.Bottom();
    if (g >= 1 && pair.x >= s.x - 5 && pair.Right() <= s.Right() + 5 && g < s.height / 2 && g < pair.leftGap &&
        g < 3 * pair.height && 2 * pair.height < s.height) {
      s.markOffset = s.y - pair.y;
      return;
    }
  }
}

bool CTextSegmenter::MergeIntoDotPair(size_t q, size_t r) {
  if (!IsDotPair(m_blobs[q], m_blobs[r])) return false;
  m_blobs[q].Merge(m_blobs[r]);
  m_blobs[q].markOffset = 0;
  MarkBlobUnderDotPair(q, r);
  m_blobs.erase(m_blobs.begin() + static_cast<std::ptrdiff_t>(r));
  return true;
}

// r starts gap rows below q's bottom: q a dot over r, r a dot under q, or two
// dots stacked. Only the first arrangement whose geometry fits is tried.
bool CTextSegmenter::TryMergeBelow(size_t q, size_t r, int gap) {
  TTextBlob& upper = m_blobs[q];
  TTextBlob& lower = m_blobs[r];
  bool merge = false;
  // A dot of height 6 over a stem of height 24 fits with a gap of 5: that is under 12 and under
  // 18, and twice 6 is under 24. The left edge gets no slack, the right edge 5 columns.
  if (upper.x >= lower.x && upper.Right() <= lower.Right() + 5 && gap < lower.height / 2 && gap < upper.leftGap &&
      gap < 3 * upper.height && 2 * upper.height < lower.height) {
    merge = IsDot(upper);
  } else if (lower.x >= upper.x - 5 && lower.Right() <= upper.Right() + 5 && gap < upper.height / 2 &&
             gap < lower.belowGap && gap < 3 * lower.height && 2 * lower.height < upper.height) {
    // The belowGap test has already kept out a dot that lies as near or nearer to a shape beneath
    // it.
    merge = IsDot(lower);
  } else if (upper.x >= lower.x - 5 && upper.Right() <= lower.Right() + 5 && gap < 2 * lower.height) {
    merge = IsDot(lower) && IsDot(upper);
  }
  if (merge) MergeAndRemove(q, r);
  return merge;
}

// r starts above q's bottom (gap < 0): a dot inside q's columns and rows.
bool CTextSegmenter::TryMergeOverlapping(size_t q, size_t r, int gap) {
  const TTextBlob& outer = m_blobs[q];
  TTextBlob& inner = m_blobs[r];
  const bool merge = inner.x >= outer.x && inner.Right() <= outer.Right() && -gap < outer.height && IsDot(inner);
  if (merge) MergeAndRemove(q, r);
  return merge;
}

void CTextSegmenter::MergeDotPieces() {
  MeasureBelowGaps();
  for (size_t q = 0; q < m_blobs.size(); ++q) {
    for (size_t r = q + 1; r < m_blobs.size(); ++r) {
      TTextBlob& first = m_blobs[q];
      TTextBlob& second = m_blobs[r];
      const int gap = second.y - first.Bottom();
      if (gap > kMaxDotDistance) continue;
      // Only a neighbour that starts more than second's own height above it counts, so dots side
      // by side do not limit each other.
      if (second.x > first.x && second.y < first.Bottom() && first.y < second.y - second.height)
        second.leftGap = std::min(second.leftGap, second.x - first.Right());
      if (gap > first.belowGap) continue;
      // A merge erases r and leaves second stale, so the scan for this q must end; q therefore
      // takes in one piece at most.
      if (MergeIntoDotPair(q, r)) break;
      if (gap > 0 && TryMergeBelow(q, r, gap)) break;
      if (gap < 0 && TryMergeOverlapping(q, r, gap)) break;
    }
  }
}
