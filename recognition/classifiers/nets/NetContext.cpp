#include "recognition/classifiers/nets/NetContext.h"

#define cimg_display 0
#include <CImg.h>

#include <cstddef>

#include "recognition/classifiers/nets/NetSymbolPass.h"

namespace {

// The engine image as the region grower reads it: a view of its pixels, not
// a copy (the pass copies it once more to draw on), so that a page is not
// copied twice.
CNetSymbolPass::TGreyImage ToGreyPage(const morvane::Image& image) {
  const auto width = static_cast<unsigned>(image.width);
  const auto height = static_cast<unsigned>(image.height);
  if (image.pixels.size() != static_cast<size_t>(width) * height) {
    return CNetSymbolPass::TGreyImage(width, height, 1, 1, 255);
  }
  return CNetSymbolPass::TGreyImage(image.pixels.data(), width, height, 1, 1, true);
}

}  // namespace

void CNetContext::ClassifyCandidates(const morvane::ImagePtr& page, CLocPage* locPage,
                                     const CStaffLineSlices& slices) {
  if (!page) return;
  const CNetSymbolPass::TGreyImage working = ToGreyPage(*page);
  CStaffLinePieces pieces;
  pieces.AddSlices(slices);
  CNetSymbolPass pass(m_engine);
  pass.SetPageImage(page);
  pass.SetLocPage(locPage);
  pass.SetWorkingImage(&working);
  pass.SetStaffLinePieces(&pieces);
  pass.Run(m_candidates, nullptr);
  pass.StoreResults();
}
