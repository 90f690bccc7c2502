#include "recognition/classifiers/nets/NetContext.h"

#define cimg_display 0
#include <CImg.h>

#include <cstring>

#include "recognition/classifiers/nets/NetSymbolPass.h"

namespace {

// The engine image as the region grower reads it.
CNetSymbolPass::TGreyImage ToGreyPage(const morvane::Image& image) {
  CNetSymbolPass::TGreyImage grey(static_cast<unsigned>(image.width), static_cast<unsigned>(image.height), 1, 1);
  if (!image.pixels.empty()) std::memcpy(grey.data(), image.pixels.data(), image.pixels.size());
  return grey;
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
