// Where the scanned pages lie under the drawn ones: the Scan View window
// shows the part of the page image that the pointer is over.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "editing/controller/EditController.h"
#include "score/layout/Page.h"
#include "score/layout/PageImage.h"
#include "score/layout/PageImageList.h"
#include "score/model/Part.h"
#include "score/model/Score.h"

namespace {

// The loaded image of a page, null when its slot is empty or its file was
// not found.
const TPageImage* LoadedImageOf(const CPage& page) {
  CPart* part = page.GetPart();
  if (!part) return nullptr;
  const TPageImage* image = part->GetPageImages().GetImage(part->GetPageIndex(&page));
  return image && image->loaded && image->width > 0 && image->height > 0 ? image : nullptr;
}

// The image pixel at a distance (view pixels) from the page's edge.
int32_t ImagePixelAt(int32_t offset, double viewPixelsPerImagePixel, int32_t imageSide) {
  const double pixel = std::floor(offset / viewPixelsPerImagePixel);
  return static_cast<int32_t>(std::clamp(pixel, 0.0, static_cast<double>(imageSide - 1)));
}

}  // namespace

TGfxPoint CEditController::MapToPageImage(TGfxPoint point, int32_t& imageIndex) {
  imageIndex = -1;
  (void)RefreshCursor();  // the pages' places come with the layout
  if (!m_score) return {};
  const std::vector<CPage*>& pages = m_score->GetPages();
  for (size_t i = 0; i < pages.size(); ++i) {
    const TGfxRect rect = m_painter.GetPageRect(static_cast<int>(i));
    if (point.x < rect.left || point.x >= rect.right || point.y < rect.top || point.y >= rect.bottom) continue;
    const TPageImage* image = pages[i] ? LoadedImageOf(*pages[i]) : nullptr;
    if (!image) return {};
    int32_t width = 0;
    int32_t height = 0;
    pages[i]->GetSize(width, height);
    const double scale = image->LayoutUnitsPerPixel(width, height) * m_painter.GetZoom() / 100.0;
    if (!std::isfinite(scale) || scale <= 0) return {};
    imageIndex = static_cast<int32_t>(i);
    return {ImagePixelAt(point.x - rect.left, scale, image->width),
            ImagePixelAt(point.y - rect.top, scale, image->height)};
  }
  return {};
}

bool CEditController::GetPageImageFile(int32_t imageIndex, std::string& path, int32_t& page) {
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  if (!m_score) return false;
  const std::vector<CPage*>& pages = m_score->GetPages();
  if (imageIndex < 0 || static_cast<size_t>(imageIndex) >= pages.size() || !pages[static_cast<size_t>(imageIndex)])
    return false;
  const TPageImage* image = LoadedImageOf(*pages[static_cast<size_t>(imageIndex)]);
  if (!image) return false;
  path = image->path;
  page = image->page;
  return true;
}
