#pragma once
// The net context of one page: built on the page's engine, it takes over
// the sign candidates the signs pass left and has the nets classify them,
// the confident answers going to the managers of the localiser page.

#include <vector>

#include "recognition/classifiers/EngineImage.h"
#include "recognition/page/LocRect.h"

class CLocPage;
class CStaffLineSlices;
namespace morvane {
class Morvane;
}

class CNetContext {
 public:
  explicit CNetContext(morvane::Morvane* engine) : m_engine(engine) {}

  void CollectCandidates(const std::vector<TLocRect>& candidates) { m_candidates = candidates; }
  // The candidates shown to the nets over the bilevel page (0 ink, 255
  // paper), the staff-line slices put back where a candidate crosses them.
  void ClassifyCandidates(const morvane::ImagePtr& page, CLocPage* locPage, const CStaffLineSlices& slices);

 private:
  morvane::Morvane* m_engine;
  std::vector<TLocRect> m_candidates;
};
