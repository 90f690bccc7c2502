/*
 * Keeps one page together with its zoom, its rectangles and a smaller copy for drawing below 100
 * per cent. Loading replaces the page, normalises it, recomputes the rectangles and then builds
 * the reduced copy, whose size is taken from the display rectangle. Paint draws from that copy
 * when it can and otherwise stretches the full page. Anything that changes the page or its display
 * size must therefore drop or rebuild the copy. Most operations also leave their result in
 * m_status, where 0 is success.
 */
#include "images/gear/Gear.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "images/gear/GearHandle.h"
#include "images/library/ImageConvert.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageList.h"
#include "images/library/ImageRec.h"
#include "images/library/ImageReduce.h"
#include "images/library/ImageRegion.h"

namespace {

constexpr int kReducedThreshold = 20;
// Thickness of the black strips Paint adds to the left of and above the drawn area.
constexpr int kBlackBorder = 1000;

// Lets ReadPage refuse an unreadable path before it frees the page it holds.
bool CanOpen(const char* path) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

// The first two palette entries of a record, when it has them.
bool CopyFirstTwoEntries(const TImageRec* from, TImageRec* to) {
  // Both headers must promise two entries before either palette is indexed.
  if (!from || !to || PaletteEntryCount(from->header) < 2 || PaletteEntryCount(to->header) < 2) return false;
  ImageGetPalette(to)[0] = ImageGetPalette(from)[0];
  ImageGetPalette(to)[1] = ImageGetPalette(from)[1];
  return true;
}

TGearRect Intersect(const TGearRect& a, const TGearRect& b) {
  TGearRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
  // Rectangles that do not meet would give a negative size: 0..10 and 20..30 yield left 20, right
  // 10. They collapse to all zeros instead.
  if (r.IsEmpty()) r = TGearRect{};
  return r;
}

TGearRect Offset(TGearRect r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// Appends a copy of the page to the pages of an existing file and writes them
// all; -1 when anything fails.
int AppendAndSave(const char* path, TImageList* pages, const TImageRec* page, int formatCode) {
  // The list takes ownership of what it is given, so it gets a copy and the caller keeps its page.
  TImageRecPtr copy(ImageNew());
  if (!copy || ImageCopy(copy.get(), page) != kImageOk) return kImageErrGeneral;
  if (ImageListTake(pages, std::move(copy)) != kImageOk) return kImageErrGeneral;
  return SaveImageList(path, pages, formatCode);
}

}  // namespace

// The handle is the address of the m_image cell, not of the record, so it stays valid while pages
// come and go. It would point into the wrong object if a CGear were copied member by member.
CGear::CGear() : m_handle(&m_image) {}

CGear::~CGear() = default;

// Zoom, rectangles and colours stay as they were.
void CGear::FreeImages() {
  m_image.reset();
  m_reduced.reset();
  m_status = 0;
}

// A negative ask means "as stored" to ReadPage, so it is raised to 0 here; only
// LoadPageKeepingDepth passes -1.
int CGear::LoadPage(const char* path, int page, int ask) { return ReadPage(path, page, std::max(ask, 0)); }

int CGear::LoadPageKeepingDepth(const char* path, int page) { return ReadPage(path, page, -1); }

int CGear::ReadPage(const char* path, int page, int ask) {
  if (!path || !CanOpen(path)) {
    // The page held so far and m_lastLoad are left alone in this case.
    m_status = kImageErrGeneral;
  } else {
    // From here on the old page is gone, so a failed read leaves the object empty.
    FreeImages();
    int formatCode = 0;
    int pageCount = 0;
    TImageRecPtr read;
    // Only the page asked for is read: the other pages of a file cost
    // nothing however large they say they are.
    m_lastLoad = LoadImagePage(path, page - 1, ask, read, &pageCount, &formatCode);
    if (read) {
      m_image = std::move(read);
      Normalize();
      m_status = 0;
    } else {
      // Asking for page 5 of a 3-page file gives the missing-page code; page 2 of the same file,
      // when it cannot be read, gives the not-pages code.
      m_status = pageCount > 0 && (page < 1 || page > pageCount) ? kImageErrPageMissing : kImageErrNotPages;
    }
  }
  MakeReducedCopy();
  return m_status;
}

// The old page is freed before the handle is looked at, so an empty handle also leaves no page.
// Zoom and rectangles are not touched.
int CGear::SetImageFromHandle(TImageHandle handle) {
  if (m_image && m_image->bits) FreeImages();
  const TImageRec* source = handle ? handle->get() : nullptr;
  if (!source) return m_status = kImageErrGeneral;
  TImageRecPtr copy(ImageNew());
  if (!copy || ImageCopy(copy.get(), source) != kImageOk) {
    m_image.reset();
    return m_status = kImageErrGeneral;
  }
  m_image = std::move(copy);
  CopyFirstTwoEntries(source, m_image.get());
  return m_status = 0;
}

void CGear::TakeImage(TImageHandle cell) {
  // Given its own cell, the object would free the page it is meant to take; then only the
  // rectangles are recomputed.
  if (cell != &m_image) {
    FreeImages();
    if (cell) m_image = std::move(*cell);
  }
  RecalcRects();
}

TImageRecPtr CGear::DetachImage() {
  TImageRecPtr record = std::move(m_image);
  m_reduced.reset();
  // Without a page this returns at once, so the rectangles and zoom keep their last values for a
  // page handed back through TakeImage.
  RecalcRects();
  return record;
}

void CGear::CopyFrom(const CGear& other) {
  // A page that cannot be copied leaves this one empty, as GetStatus tells.
  (void)SetImageFromHandle(other.m_handle);
  // The reduced copy is not carried over; Paint builds one when it first needs it.
  m_zoom = other.m_zoom;
  m_displayRect = other.m_displayRect;
  m_imageRect = other.m_imageRect;
}

int CGear::Save(const char* path, int formatCode, int append) {
  if (!m_image || !path) return m_status = kImageErrGeneral;
  // The page is inverted in place for the file and inverted back after the write. No return may be
  // added between the two calls, or the page would stay inverted in memory.
  ImageInvertNoStatus(m_image.get());
  // A null list, whether because no append was asked for, no file exists or its pages did not
  // load, means this page is written by itself.
  const TImageListPtr pages(append > 0 && std::filesystem::exists(path) ? LoadTiffFileBilevel(path, 0) : nullptr);
  const int written = pages ? AppendAndSave(path, pages.get(), m_image.get(), formatCode)
                            : SaveImageTiff(path, m_image.get(), formatCode);
  ImageInvertNoStatus(m_image.get());
  return m_status = written == kImageOk ? 0 : kImageErrGeneral;
}

// The top left corners stay put and only the far edges move. Sizes are cut: a width of 2550 at
// zoom 33 becomes 84150 / 100 = 841.
void CGear::RecalcRects() {
  if (!m_image.get()) return;
  const int w = ImageGetWidth(m_image.get());
  const int h = ImageGetHeight(m_image.get());
  m_imageRect.right = m_imageRect.left + w;
  m_imageRect.bottom = m_imageRect.top + h;
  m_displayRect.right = m_displayRect.left + w * m_zoom / 100;
  m_displayRect.bottom = m_displayRect.top + h * m_zoom / 100;
}

void CGear::SetZoom(int zoom) {
  if (!m_image.get()) return;
  // An unchanged zoom still goes on when there is no reduced copy, for instance after
  // SetDisplayRect dropped it.
  if (zoom == m_zoom && m_reduced.get()) return;
  m_zoom = zoom;
  RecalcRects();
  MakeReducedCopy();
}

int CGear::SetDisplayRect(const TGearRect& rect, int dx, int dy) {
  if (rect.IsEmpty() || !m_image.get()) return m_status = kImageErrGeneral;
  m_displayRect = Offset(rect, dx, dy);
  // The zoom comes from the width alone: 850 pixels for a page 2550 wide give 33. The rectangle
  // keeps its own proportions, and Paint with zoom -1 follows those.
  m_zoom = rect.Width() * 100 / ImageGetWidth(m_image.get());
  // A reduced copy of the old size would be drawn at the new one: the next
  // paint makes a fitting copy.
  m_reduced.reset();
  return m_status = 0;
}

int CGear::GetDisplayRect(TGearRect* out) const {
  if (!m_image || !out) return kImageErrGeneral;
  *out = m_displayRect;
  return 0;
}

int CGear::FitToWindow(const IGearWindow& window, TGearRect* rect, int* zoom) {
  const TGearRect client = window.GetClientRect();
  const int cw = client.Width();
  const int ch = client.Height();
  // An empty client area is refused here, before its height is used as a divisor.
  if (cw <= 0 || ch <= 0 || !m_image.get()) return m_status = kImageErrGeneral;
  const int w = ImageGetWidth(m_image.get());
  const int h = ImageGetHeight(m_image.get());
  const double pageAspect = static_cast<double>(w) / h;
  const double clientAspect = static_cast<double>(cw) / ch;
  double scale = 0;
  int dx = 0, dy = 0;
  // The side that fills the window sets the scale. A 2000 x 4000 page in a 1000 x 1000 window gets
  // scale 0.25, is 500 wide and starts at dx = 250.
  if (pageAspect < clientAspect) {
    scale = static_cast<double>(ch) / h;
    dx = static_cast<int>(cw - w * scale) / 2;
  } else {
    scale = static_cast<double>(cw) / w;
    dy = static_cast<int>(ch - h * scale) / 2;
  }
  m_displayRect = Offset({0, 0, static_cast<int>(w * scale), static_cast<int>(h * scale)}, dx, dy);
  m_zoom = clientAspect > pageAspect ? m_displayRect.Height() * 100 / h : m_displayRect.Width() * 100 / w;
  // The division above cuts, so a third decimal over 5 raises the zoom: scale 0.3375 gives 33,
  // then 337 % 10 = 7 makes it 34. A digit of 5 does not.
  if (static_cast<int>(scale * 1000) % 10 > 5) ++m_zoom;
  if (rect) *rect = m_displayRect;
  if (zoom) *zoom = m_zoom;
  MakeReducedCopy();
  return m_status = 0;
}

// The display rectangle must be up to date before this call, since it gives the copy's size. At
// 100 per cent or more, and for pages that are not bilevel, no copy is kept and Paint stretches
// the page itself.
void CGear::MakeReducedCopy() {
  m_reduced.reset();
  if (!m_image || m_zoom >= 100 || ImageGetType(m_image.get()) != kPixelBilevel) return;
  m_reduced.reset(ImageScaleBilevel(m_image.get(), m_displayRect.Width(), m_displayRect.Height(), kReducedThreshold));
}

int CGear::Paint(IGearCanvas& canvas, int zoom, bool anchor) {
  if (!m_image.get()) return m_status = kImageErrGeneral;
  const int w = ImageGetWidth(m_image.get());
  const int h = ImageGetHeight(m_image.get());
  double hScale = zoom / 100.0, vScale = zoom / 100.0;
  // Width and height are scaled separately here, so a display rectangle with other proportions
  // distorts the page to fit. The zoom itself is then only used for the tests against 100.
  if (zoom == -1) {
    hScale = static_cast<double>(m_displayRect.Width()) / w;
    vScale = static_cast<double>(m_displayRect.Height()) / h;
    zoom = m_zoom;
  }
  TGearRect area;
  if (const IGearWindow* window = canvas.GetWindow()) {
    int32_t ox = 0, oy = 0;
    canvas.GetViewportOrigin(ox, oy);
    // The client area is moved into logical coordinates before it is cut with the clip box: with a
    // viewport origin of -100, a client range of 0..800 becomes 100..900.
    area = Intersect(canvas.GetClipBox(), Offset(window->GetClientRect(), -ox, -oy));
  } else {
    // An off-screen or printer canvas gets the whole page at the chosen scale.
    area = {static_cast<int>(m_imageRect.left * hScale), static_cast<int>(m_imageRect.top * vScale),
            static_cast<int>(m_imageRect.right * hScale), static_cast<int>(m_imageRect.bottom * vScale)};
  }
  if (zoom < 100 && !m_reduced.get()) MakeReducedCopy();

  // The copy already has its drawn size, so its pixels go out unscaled. Any other raster operation
  // needs StretchBits and thus the full page.
  if (zoom < 100 && m_rop == kRopSourceCopy && m_reduced.get()) {
    // The page's first two colours may have changed since the copy was made.
    CopyFirstTwoEntries(m_image.get(), m_reduced.get());
    int sx = area.left, sy = area.top;
    if (anchor) {
      // With a copy 800 wide and an area 300 wide, a start at 600 is pulled back to 500. A copy
      // narrower than the area starts at 0.
      sx = std::max(0, std::min(sx, ImageGetWidth(m_reduced.get()) - area.Width()));
      sy = std::max(0, std::min(sy, ImageGetHeight(m_reduced.get()) - area.Height()));
    }
    canvas.SetBitsToDevice(m_displayRect.left + area.left, m_displayRect.top + area.top, area.Width(),
                           area.Height(), *m_reduced.get(), sx, sy);
    if (m_displayRect.left <= 0 && m_displayRect.top <= 0) {
      canvas.FillBlack({area.left - kBlackBorder, area.top, area.left, area.bottom});
      canvas.FillBlack({area.left, area.top - kBlackBorder, area.right, area.top});
    }
  } else if (hScale > 0 && vScale > 0) {
    // Maps the drawn area back to page pixels: at scale 0.5 the range 100..300 reads 200..600. A
    // scale of 0 never gets here, and nothing is drawn.
    const TGearRect source{static_cast<int>(area.left / hScale), static_cast<int>(area.top / vScale),
                           static_cast<int>(area.right / hScale), static_cast<int>(area.bottom / vScale)};
    canvas.StretchBits(area, *m_image.get(), source, m_rop);
  }
  return m_status = 0;
}

// -1 selects black ink or white paper. The values are stored even without a page; only the status
// differs.
int CGear::SetColors(int mode, int inkColor, int paperColor) {
  m_inkColor = inkColor == -1 ? 0 : inkColor;
  m_paperColor = paperColor == -1 ? 0xFFFFFF : paperColor;
  m_colorMode = mode;
  return m_status = m_image ? 0 : kImageErrGeneral;
}

int CGear::GetImageInfo(int* width, int* height, int* bitsPerPixel) {
  if (!m_image.get()) return m_status = kImageErrGeneral;
  if (width) *width = ImageGetWidth(m_image.get());
  if (height) *height = ImageGetHeight(m_image.get());
  if (bitsPerPixel) *bitsPerPixel = ImageGetBitCount(m_image.get());
  return m_status = 0;
}

int CGear::GetSizeAndDepth(TGearSize* size) const {
  if (!m_image.get()) return 0;
  if (size) *size = {ImageGetWidth(m_image.get()), ImageGetHeight(m_image.get())};
  return ImageGetBitCount(m_image.get());
}

// This pointer and that of GetBits lead into the held record and must not be used after the page
// is replaced or freed.
TBitmapInfoHeader* CGear::GetHeader() const { return m_image ? m_image->header : nullptr; }
uint8_t* CGear::GetBits() const { return m_image ? m_image->bits : nullptr; }

bool CGear::IsBilevelUncompressed() const {
  return m_image && ImageGetBitCount(m_image.get()) <= 1 && m_image->header->biCompression == 0;
}

int CGear::Rotate(double degrees, int exact) {
  if (!m_image.get()) return m_status = kImageErrGeneral;
  TRgbQuad saved[2] = {};
  // The palette is saved before the turn because the record may be rebuilt, and its entries are
  // counted again afterwards for the same reason.
  const bool keep = PaletteEntryCount(m_image->header) >= 2;
  if (keep) std::copy_n(ImageGetPalette(m_image.get()), 2, saved);
  const int status = GearRotate(m_handle, degrees, exact);
  // An exact turn builds a new record with the library's palette.
  if (keep && PaletteEntryCount(m_image->header) >= 2) std::copy_n(saved, 2, ImageGetPalette(m_image.get()));
  // A turn can change the page's size, so the rectangles must be renewed before the copy that is
  // sized from them.
  RecalcRects();
  MakeReducedCopy();
  return m_status = status;
}

void CGear::Normalize() {
  // Without a page there is nothing to normalise.
  (void)GearNormalizeBilevel(m_handle, nullptr);
  // Needed for grey and colour pages too, which GearNormalizeBilevel leaves unchanged.
  RecalcRects();
}
