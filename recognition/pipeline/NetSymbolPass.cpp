#include "recognition/pipeline/NetSymbolPass.h"

#include <cstdint>
#include <span>

#include "images/library/ImageRec.h"
#include "recognition/classifiers/EngineImage.h"
#include "recognition/classifiers/PageImages.h"
#include "recognition/classifiers/nets/NetContext.h"
#include "recognition/page/PageState.h"
#include "recognition/page/RecogJob.h"
#include "recognition/symbols/LocPage.h"

namespace {

// Two palette entries lie between a 1-bit page's header and its rows.
constexpr uint32_t kNetPassPaletteBytes = 8;

// The job's 1-bit rows as the page bitmap describes them; empty when the
// job has no such page.
std::span<const uint8_t> NetPassPageBits(const TRecogJob& job, const TPageBitmap& bitmap) {
  const TBitmapInfoHeader* header = job.pageHeader;
  if (!header || header->biBitCount != 1 || bitmap.size == 0) return {};
  const auto* start = reinterpret_cast<const uint8_t*>(header) + header->biSize + kNetPassPaletteBytes;
  return {start, bitmap.size};
}

}  // namespace

void CNetSymbolPass::RunNetSymbolPass(const TRecogJob& job, morvane::Morvane& engine, bool withNets,
                                      const std::vector<TLocRect>& leftovers) {
  if (!withNets || leftovers.empty()) return;
  const morvane::ImagePtr page = MakeBilevelImage(m_page.bitmap, NetPassPageBits(job, m_page.bitmap));
  if (!page) return;
  CStaffLineSlices& slices = m_page.locPage->GetStaffLineSlices();
  slices.Build(m_page.rleImage);
  CNetContext nets(&engine);
  nets.CollectCandidates(leftovers);
  nets.ClassifyCandidates(page, m_page.locPage.get(), slices);
}
