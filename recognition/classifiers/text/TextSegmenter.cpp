/*
 * Runs the segmentation and holds its filtering stage and the dot tests. Segment cuts the image
 * into blobs, drops the small ones, keeps those inside the zones, joins dots and then calls
 * BuildLine until it returns false. The stages share m_blobs, and the sort by top row in
 * FilterByZones gives the order that the dot merging relies on.
 */
#include "recognition/classifiers/text/TextSegmenter.h"

#include <algorithm>

#include "recognition/classifiers/Image.h"

namespace {

constexpr int kMinBlobArea = 9;

bool IsTinyBlob(const TTextBlob& blob) { return blob.width * blob.height < kMinBlobArea; }

}  // namespace

CTextSegmenter::CTextSegmenter() = default;
CTextSegmenter::~CTextSegmenter() = default;

void CTextSegmenter::SetImage(std::unique_ptr<CImage> image) { m_image = std::move(image); }

// Zones must run from top to bottom, since FilterByZones only steps forward through them.
void CTextSegmenter::SetZones(std::vector<RECT> zones) { m_zones = std::move(zones); }

void CTextSegmenter::Segment() {
  if (!m_image) return;
  m_blobs = FindConnectedComponents(*m_image);
  std::erase_if(m_blobs, IsTinyBlob);
  FilterByZones();
  MergeDotPieces();
  // Measured after the merging, so an i counts with its dot as one height.
  long long heights = 0;
  for (const TTextBlob& blob : m_blobs) heights += blob.height;
  const int meanHeight = m_blobs.empty() ? 0 : static_cast<int>(heights / static_cast<long long>(m_blobs.size()));
  while (BuildLine(meanHeight)) {
  }
}

void CTextSegmenter::FilterByZones() {
  // The sort comes before the early return because the merging needs it without zones too.
  std::stable_sort(m_blobs.begin(), m_blobs.end(), [](const TTextBlob& a, const TTextBlob& b) { return a.y < b.y; });
  if (m_zones.empty()) return;
  size_t zone = 0;
  bool exhausted = false;
  std::vector<TTextBlob> kept;
  kept.reserve(m_blobs.size());
  for (TTextBlob& blob : m_blobs) {
    // A zone without blobs must not cost the first blob of the next one.
    while (!exhausted && m_zones[zone].bottom < blob.y) exhausted = ++zone == m_zones.size();
    // A blob must fit one zone whole: with zones 0-40 and 50-90, one from 30 to 45 is dropped and
    // one from 55 to 80 is kept.
    if (!exhausted && blob.y >= m_zones[zone].top && blob.Bottom() <= m_zones[zone].bottom) kept.push_back(std::move(blob));
  }
  m_blobs = std::move(kept);
}

bool CTextSegmenter::IsDot(TTextBlob& blob) const {
  if (blob.dotState == 0 || blob.dotState == 1) return blob.dotState == 1;
  const double ratio = static_cast<double>(blob.width) / blob.height;
  const bool large = std::max(blob.width, blob.height) >= 10;
  const bool square = large ? (ratio >= 0.8 && ratio <= 1.2) : (ratio >= 0.65 && ratio <= 1.4);
  const int regionHeight = m_image ? m_image->GetHeight() : 0;
  const bool aboveLastRows = blob.y + blob.height <= regionHeight - 2;
  bool solid = false;
  if (square && aboveLastRows && blob.image) {
    // The rim is left out of the count: 8 by 8 leaves 4 by 4, where at least 15 of the 16 pixels
    // must count.
    const int e = (blob.width > 4 && blob.height > 4) ? 2 : (blob.width > 2 && blob.height > 2) ? 1 : 0;
    int ink = 0;
    for (int row = e; row < blob.height - e; ++row) {
      for (int column = e; column < blob.width - e; ++column) ink += blob.image->GetPixel(column, row) == 0;
    }
    const double area = static_cast<double>(blob.width - 2 * e) * (blob.height - 2 * e);
    solid = ink / area >= 0.9;
  }
  blob.dotState = (square && aboveLastRows && solid) ? 1 : 0;
  return blob.dotState == 1;
}

bool CTextSegmenter::IsDotPair(TTextBlob& q, TTextBlob& r) const {
  if (!IsDot(q) || !IsDot(r)) return false;
  const int m = std::min(q.height, r.height);
  // The test is one-sided, so q must be the upper blob. With heights 6 and 8, r may start up to 2
  // rows lower and the gap between columns may reach 11.
  if (!(r.y - q.y < m / 2.0)) return false;
  if (r.x > q.Right()) return r.x - q.Right() < 2 * m;
  if (q.x > r.Right()) return q.x - r.Right() < 2 * m;
  return false;
}
