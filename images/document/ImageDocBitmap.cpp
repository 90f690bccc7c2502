// The image document's pages through image surfaces and the clipboard.

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "images/document/ImageDoc.h"
#include "images/document/PageSurface.h"
#include "images/gear/GearHandle.h"
#include "images/library/ImageConvert.h"
#include "images/library/ImageDib.h"
#include "images/library/ImageRegion.h"
#include "platform/clipboard/Clipboard.h"

bool CImageDoc::BitmapToPage(int slot, cairo_surface_t* surface, int xppm, int yppm) {
  const TImageRec* page = GetPage(slot);
  if (!page) return false;
  // The new record is made before the old one goes, so a failed read keeps
  // the page.
  TImageRecPtr drawn = SurfaceToPage(surface, ImageBitCountOf(page) == 1, xppm, yppm);
  if (!drawn) return false;
  Slot(slot) = std::move(drawn);
  return true;
}

// Passes each bilevel page through a drawing surface and back, and skips pages of other depths.
// The first failure ends the run, so pages before it stay rebuilt and later ones are not reached.
bool CImageDoc::NormalizePages() {
  for (int i = 0; i < m_count; ++i) {
    TImageRecPtr& page = Slot(i);
    if (!page || !page->header) return false;
    if (ImageBitCountOf(page.get()) != 1) continue;
    // Background as set bits, then inverted: ink is the minority of set bits.
    if (GearNormalizeBilevel(&page, nullptr) != kImageOk || ::Invert(page.get()) != kImageOk) return false;
    cairo_surface_t* surface = PageToSurface(page.get());
    // The resolution is read from the old header before BitmapToPage puts a new record into this
    // slot.
    const bool rebuilt =
        surface && BitmapToPage(i, surface, page->header->biXPelsPerMeter, page->header->biYPelsPerMeter);
    if (surface) cairo_surface_destroy(surface);
    if (!rebuilt) return false;
  }
  return true;
}

bool CImageDoc::CopyToClipboard(int left, int top, int right, int bottom) {
  const TImageRec* page = GetCurrentPage();
  // An empty rectangle is refused even when a selection exists, although the rectangle is then not
  // used for cutting.
  if (!page || left == right || top == bottom) return false;
  TImageRecPtr temporary;
  const TImageRec* image = m_selection.get();
  if (!image) {
    int l = left, t = top, r = right, b = bottom;
    if (!ClipToPage(l, t, r, b)) return false;
    // The crop is owned by temporary, so it lives until the clipboard call below has returned.
    temporary.reset(ImageCrop(page, l, t, r - l, b - t));
    image = temporary.get();
  }
  if (!image || !image->header || !image->bits) return false;
  const int bitCount = ImageGetBitCount(image);
  // The table has two to the power of the bit count entries: 1 bit gives 2, 8 bits give 256, more
  // than 8 gives none.
  const size_t paletteEntries = bitCount == 0 ? 1 : bitCount <= 8 ? (size_t{1} << bitCount) : 0;
  std::vector<uint8_t> header(sizeof(TBitmapInfoHeader) + paletteEntries * sizeof(TRgbQuad), 0);
  TBitmapInfoHeader info = *image->header;
  info.biSize = sizeof(TBitmapInfoHeader);
  // In a DIB header zero stands for the full table of the depth, which is what is reserved above
  // even when the image has fewer colours.
  info.biClrUsed = 0;
  std::memcpy(header.data(), &info, sizeof(info));
  const TRgbQuad* palette = ImageGetPalette(image);
  const size_t known = static_cast<size_t>(PaletteEntryCount(image->header));
  if (palette && paletteEntries > 0) {
    // Copies no more than both sides hold; entries the image lacks stay zero.
    std::memcpy(header.data() + sizeof(info), palette, std::min(known, paletteEntries) * sizeof(TRgbQuad));
  }
  const size_t pixels = static_cast<size_t>(image->stride) * static_cast<size_t>(ImageGetHeight(image));
  return SetClipboardDib(header.data(), header.size(), image->bits, pixels);
}

bool CImageDoc::PasteFromClipboard() {
  if (!GetCurrentPage()) return false;
  // The old selection goes before the clipboard is read, so it is lost even when there is nothing
  // to paste. The views are told here because the failing returns below do not tell them.
  if (m_selection) {
    m_selection.reset();
    m_host.UpdateAllViews();
  }
  const std::optional<std::vector<uint8_t>> dib = GetClipboardDib();
  if (!dib || dib->empty()) return false;
  m_selection.reset(ImageNewFromDibHandle(dib->data(), dib->size()));
  if (!m_selection || !ConvertPastedImage()) return false;
  m_settings.tool = kToolSelection;
  m_host.UpdateAllViews();
  return true;
}

bool CImageDoc::ConvertPastedImage() {
  // The pasted piece takes the page's kind, as it would if drawn onto the page.
  const int status = IsCurrentPageBilevel() ? ImageToBilevel(m_selection.get(), 128) : ImageToGrey(m_selection.get());
  if (status != kImageOk) {
    // A piece that could not be converted is dropped, so after a paste m_selection is either of
    // the page's kind or empty.
    m_selection.reset();
    return false;
  }
  return true;
}
