// Drawing the pages of a part and of the score, with the scanned page images
// behind them, and handing their geometry to the painter's layout records.

#include <memory>
#include <vector>

#include "score/layout/Page.h"
#include "score/layout/PageImageList.h"
#include "score/layout/ScorePainter.h"
#include "score/model/Part.h"
#include "score/model/Score.h"

namespace {

// The comparisons are strict, so rectangles that only share an edge do not meet: one ending at 100
// and one starting at 100 give false.
bool Meets(const TGfxRect& a, const TGfxRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Expands the bitmap row by row into one colour value per pixel: set bits become black, the others
// white.
TGfxImage ImageOf(const CBitmap& bitmap) {
  TGfxImage image;
  image.width = bitmap.GetWidth();
  image.height = bitmap.GetHeight();
  image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x) {
      image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)] =
          bitmap.IsSet(x, y) ? 0x000000 : 0xffffff;
    }
  }
  return image;
}

}  // namespace

void CPart::DrawPages(IScorePainter& painter, const CScoreEditController* controller, const TGfxRect& clip) {
  for (const auto& page : m_pages) {
    if (Meets(painter.GetPageRect(page->GetScoreIndex()), clip)) page->Draw(painter, controller);
  }
}

void CPart::DrawPageImages(IScorePainter& painter, const TGfxRect& clip, std::vector<CBitmap*>& cache) {
  // Two numberings meet here: i counts within the part and picks the cache slot and page image,
  // while the painter finds the rectangle by the page's score index.
  for (size_t i = 0; i < m_pages.size(); ++i) {
    CPage& page = *m_pages[i];
    if (!Meets(painter.GetPageRect(page.GetScoreIndex()), clip)) continue;
    // A filled slot is reused without comparing zoom or page size, so the cache's owner must empty
    // it when either changes. A slot left null is asked for again at the next draw.
    if (i < cache.size() && !cache[i]) {
      int32_t width = 0;
      int32_t height = 0;
      page.GetSize(width, height);
      const auto zoom = static_cast<int32_t>(painter.GetZoom());
      // release() leaves the bitmap to the cache's raw pointer, which the caller has to delete.
      cache[i] = m_pageImages.GetPageBitmap(static_cast<int32_t>(i), zoom, width, height).release();
    }
    painter.DrawPage(&page, true);
    if (i < cache.size() && cache[i] && !cache[i]->IsEmpty()) painter.DrawPageImage(&page, ImageOf(*cache[i]), clip);
  }
}

void CPart::PublishLayout(IScorePainter& painter) {
  for (const auto& page : m_pages) page->PublishLayout(painter);
}

void CPart::ListPageImages(std::vector<TPageImageRow>& rows) const {
  m_pageImages.ListImages(rows, m_index);
  // Starts at the first page without an image: with 2 images and 5 pages, rows 2, 3 and 4 are
  // added; with more images than pages, none.
  for (size_t row = static_cast<size_t>(m_pageImages.GetCount()); row < m_pages.size(); ++row) {
    rows.push_back({std::string(), 0, 0, m_index, static_cast<int32_t>(row)});
  }
}

void CScore::DrawPages(IScorePainter& painter, const CScoreEditController* controller, const TGfxRect& clip) {
  for (const auto& part : m_parts) part->DrawPages(painter, controller, clip);
}

void CScore::DrawPageImages(IScorePainter& painter, const TGfxRect& clip,
                            std::vector<std::vector<CBitmap*>>& caches) {
  for (size_t i = 0; i < m_parts.size(); ++i) {
    // Caches match parts by position. A part without one is skipped entirely, so
    // PrepareBitmapCaches has to run first and again after parts are added.
    if (i < caches.size()) m_parts[i]->DrawPageImages(painter, clip, caches[i]);
  }
}

void CScore::PublishLayout(IScorePainter& painter) {
  for (const auto& part : m_parts) part->PublishLayout(painter);
}

void CScore::ListPageImages(std::vector<TPageImageRow>& rows) const {
  for (const auto& part : m_parts) part->ListPageImages(rows);
}

void CScore::PrepareBitmapCaches(std::vector<std::vector<CBitmap*>>& caches) const {
  caches.resize(m_parts.size());
  for (size_t i = 0; i < m_parts.size(); ++i) m_parts[i]->PrepareBitmapCache(caches[i]);
}
