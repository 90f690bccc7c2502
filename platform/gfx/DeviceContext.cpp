/*
 * Draws shapes, lines and images on a Cairo context the way a classic device context does, with
 * whole pixels and no antialiasing. Most shapes reach the target through Render, which sets clip,
 * viewport and colour and then runs a callback that builds the path. The copy operation draws
 * straight on the target; other raster operations on an image record the shape, turn it into a
 * mask and let ApplyMask combine the pixels. The selected pen, brush, clip, viewport and operation
 * are shared state, read at the moment of drawing.
 */
#include "platform/gfx/DeviceContext.h"

#include <cairo.h>

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

void SetSource(cairo_t* cr, COLORREF color) {
  cairo_set_source_rgb(cr, RedOf(color) / 255.0, GreenOf(color) / 255.0, BlueOf(color) / 255.0);
}

constexpr size_t kLargePage = size_t{2} << 20;
// Cairo identifies user data by the address of the key, so its content is irrelevant.
const cairo_user_data_key_t kPixelsKey{};

// A page image is filled white as soon as it is made. Its pixels lie on
// large pages where the system offers them: the fresh memory then arrives in
// a few faults instead of one per small page, which was most of the time of
// a process's first page.
cairo_surface_t* CreateImage(int32_t width, int32_t height) {
  // The stride is -1 for a width Cairo cannot handle; bytes then becomes 0 and the plain Cairo
  // call below deals with the size.
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
  const size_t bytes = stride > 0 ? static_cast<size_t>(stride) * static_cast<size_t>(height) : 0;
  // At four bytes a pixel, 800 x 600 needs 1,920,000 bytes, less than one large page of 2,097,152,
  // and stays with Cairo's own allocation.
  if (bytes < kLargePage) return cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  // aligned_alloc wants a size that is a multiple of the alignment: 4,000,000 bytes become
  // 4,194,304, two large pages.
  const size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
  void* pixels = std::aligned_alloc(kLargePage, rounded);
  if (!pixels) return cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  (void)madvise(pixels, rounded, MADV_HUGEPAGE);  // only a hint: small pages work as well
  cairo_surface_t* image = cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels),
                                                               CAIRO_FORMAT_RGB24, width, height, stride);
  // Once the user data is attached, the surface owns the pixels and frees them when its last
  // reference goes. If either step fails, the callback was never attached, so the pixels are freed
  // here by hand, after the surface that points at them.
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(image, &kPixelsKey, pixels, [](void* p) { std::free(p); }) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    std::free(pixels);
    return cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  }
  return image;
}

// A target of pixels drawn through a scaling matrix, such as a print
// preview's page drawn at the printer's resolution: there a line narrower
// than a pixel would cover no pixel's centre and vanish.
bool ScalesPixels(cairo_t* cr) {
  // Vector and recording targets answer false whatever their matrix. For the others a scale, flip
  // or turn counts, while a mere translation does not.
  switch (cairo_surface_get_type(cairo_get_target(cr))) {
    case CAIRO_SURFACE_TYPE_PDF:
    case CAIRO_SURFACE_TYPE_PS:
    case CAIRO_SURFACE_TYPE_SVG:
    case CAIRO_SURFACE_TYPE_RECORDING:
    case CAIRO_SURFACE_TYPE_SCRIPT:
      return false;  // drawn by the reader at its own resolution
    default:
      break;
  }
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  return m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0;
}

// The rectangle's path on whole device pixels, at least one each way.
void PixelRectangle(cairo_t* cr, double left, double top, double right, double bottom) {
  // Both corners are taken to device space and sorted there, since a flipping matrix can swap
  // them. Edges at 10.2 and 10.4 both round to 10; the right one is then raised to 11, so the
  // rectangle keeps one pixel.
  double x0 = left, y0 = top, x1 = right, y1 = bottom;
  cairo_user_to_device(cr, &x0, &y0);
  cairo_user_to_device(cr, &x1, &y1);
  const double l = std::round(std::min(x0, x1)), t = std::round(std::min(y0, y1));
  const double r = std::max(l + 1, std::round(std::max(x0, x1))), b = std::max(t + 1, std::round(std::max(y0, y1)));
  // Cairo's path is not part of the saved state: the restore brings the matrix back, while the
  // rectangle, already fixed in device pixels, stays for the caller to fill.
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_rectangle(cr, l, t, r - l, b - t);
  cairo_restore(cr);
}

// A pen width in user units that is never narrower than one device pixel.
double StrokeWidth(cairo_t* cr, double width, bool scalesPixels) {
  // With a matrix that scales by 0.25, one device pixel measures 4 user units, so a pen of width 1
  // is widened to 4. The flag is passed in because cr may be a recording context, for which
  // ScalesPixels would answer false.
  if (!scalesPixels) return width;
  double dx = 1, dy = 1;
  cairo_device_to_user_distance(cr, &dx, &dy);
  return std::max({width, std::abs(dx), std::abs(dy)});
}

}  // namespace

// A width or height below 1 becomes 1. The context holds its own reference to the surface, and
// m_ownSurface keeps a second one that the destructor gives back.
CDeviceContext::CDeviceContext(int32_t width, int32_t height) {
  m_ownSurface = CreateImage(std::max(1, width), std::max(1, height));
  m_cr = cairo_create(m_ownSurface);
  cairo_set_source_rgb(m_cr, 1, 1, 1);
  cairo_paint(m_cr);
}

// Takes a reference of its own, so the caller may drop cr earlier. m_ownSurface stays null, which
// tells the destructor that the surface is not ours.
CDeviceContext::CDeviceContext(cairo_t* cr) : m_cr(cairo_reference(cr)) {}

CDeviceContext::~CDeviceContext() {
  cairo_destroy(m_cr);
  if (m_ownSurface) cairo_surface_destroy(m_ownSurface);
}

// Only the two formats with 32 bits a pixel and eight bits a colour pass, because GetPixel and
// ApplyMask read the rows as uint32_t values.
cairo_surface_t* CDeviceContext::GetImageSurface() const {
  cairo_surface_t* target = cairo_get_target(m_cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
  cairo_format_t format = cairo_image_surface_get_format(target);
  return format == CAIRO_FORMAT_RGB24 || format == CAIRO_FORMAT_ARGB32 ? target : nullptr;
}

int32_t CDeviceContext::GetWidth() const {
  cairo_surface_t* image = GetImageSurface();
  return image ? cairo_image_surface_get_width(image) : 0;
}

int32_t CDeviceContext::GetHeight() const {
  cairo_surface_t* image = GetImageSurface();
  return image ? cairo_image_surface_get_height(image) : 0;
}

COLORREF CDeviceContext::GetPixel(int32_t x, int32_t y) const {
  cairo_surface_t* image = GetImageSurface();
  if (!image || x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight()) return 0;
  // Pending drawing has to reach memory before the pixels are read directly.
  cairo_surface_flush(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  // Rows are stride bytes apart, so the row is found in bytes and only then indexed in pixels. A
  // value of 0x112233 yields red 0x11, green 0x22 and blue 0x33; the top byte is ignored.
  const uint32_t pixel = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
  return MakeRgb(static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8), static_cast<uint8_t>(pixel));
}

bool CDeviceContext::WritePng(const std::string& path) const {
  cairo_surface_t* image = GetImageSurface();
  return image && cairo_surface_write_to_png(image, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

TGfxPen CDeviceContext::SelectPen(const TGfxPen& pen) { return std::exchange(m_pen, pen); }
TGfxBrush CDeviceContext::SelectBrush(const TGfxBrush& brush) { return std::exchange(m_brush, brush); }
std::shared_ptr<const CGfxFont> CDeviceContext::SelectFont(std::shared_ptr<const CGfxFont> font) {
  return std::exchange(m_font, std::move(font));
}
COLORREF CDeviceContext::SetTextColor(COLORREF color) { return std::exchange(m_textColor, color); }
COLORREF CDeviceContext::SetBkColor(COLORREF color) { return std::exchange(m_bkColor, color); }
EBkMode CDeviceContext::SetBkMode(EBkMode mode) { return std::exchange(m_bkMode, mode); }
uint32_t CDeviceContext::SetTextAlign(uint32_t align) { return std::exchange(m_textAlign, align); }
ERop2 CDeviceContext::SetROP2(ERop2 rop) { return std::exchange(m_rop, rop); }
TTextTransform CDeviceContext::SetTextTransform(const TTextTransform& transform) {
  return std::exchange(m_transform, transform);
}
TGfxPoint CDeviceContext::SetViewportOrg(TGfxPoint origin) { return std::exchange(m_viewport, origin); }

void CDeviceContext::SelectClipRects(const std::vector<TGfxRect>& rects) { m_clip = rects; }
void CDeviceContext::SelectNoClip() { m_clip.reset(); }

// Joins the non-empty clip rectangles into one bounding box and moves it from device to logical
// coordinates. A clip from 100 to 200 with the viewport at 30 gives 70 to 170. The box of a clip
// region is not cut to the image, and a region without any non-empty rectangle gives an empty box.
TGfxRect CDeviceContext::GetClipBox() const {
  TGfxRect box{0, 0, GetWidth(), GetHeight()};
  if (m_clip) {
    TGfxRect bound;
    bool any = false;
    for (const TGfxRect& r : *m_clip) {
      if (r.IsEmpty()) continue;
      bound = any ? TGfxRect{std::min(bound.left, r.left), std::min(bound.top, r.top), std::max(bound.right, r.right),
                             std::max(bound.bottom, r.bottom)}
                  : r;
      any = true;
    }
    box = any ? bound : TGfxRect{};
  }
  return {box.left - m_viewport.x, box.top - m_viewport.y, box.right - m_viewport.x, box.bottom - m_viewport.y};
}

// The rectangles are in device coordinates, so this has to run before the viewport translation. It
// also has to precede the even-odd fill rule: under Cairo's default winding rule overlapping
// rectangles unite, while even-odd would cut their overlap out. With no rectangle added, the empty
// path clips everything away.
void CDeviceContext::ApplyClip(cairo_t* cr) const {
  if (!m_clip) return;
  cairo_new_path(cr);
  for (const TGfxRect& r : *m_clip) {
    if (!r.IsEmpty()) cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
  }
  cairo_clip(cr);
}

// The callback gets the context to draw on, which is either the target or a recording, with
// viewport, clip and source already set. It should leave colour and operation alone and only build
// and paint its shape.
void CDeviceContext::Render(COLORREF color, const std::function<void(cairo_t*, bool)>& build) {
  cairo_surface_t* image = GetImageSurface();
  // Without an image there are no pixels to combine, so any operation falls back to plain drawing.
  const bool arithmetic = m_rop != ERop2::kCopyPen && image;
  // Arithmetic operations record the shape first, so that only the pixels
  // under its ink are combined.
  cairo_surface_t* recording = arithmetic ? cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr) : nullptr;
  cairo_t* cr = arithmetic ? cairo_create(recording) : m_cr;
  if (arithmetic) {
    // The recording starts with an identity matrix; taking over the target's makes its ink fall on
    // the same device pixels.
    cairo_matrix_t matrix;
    cairo_get_matrix(m_cr, &matrix);
    cairo_set_matrix(cr, &matrix);
  }
  cairo_save(cr);
  ApplyClip(cr);
  cairo_translate(cr, m_viewport.x, m_viewport.y);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // Even-odd lets Rectangle draw its frame as an outer and an inner rectangle in a single fill.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  if (arithmetic) {
    // Only coverage matters in the recording; the colour enters later, in ApplyMask.
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
  } else {
    SetSource(cr, color);
  }
  build(cr, arithmetic);
  cairo_restore(cr);
  if (!arithmetic) return;
  cairo_destroy(cr);
  double x = 0, y = 0, w = 0, h = 0;
  cairo_recording_surface_ink_extents(recording, &x, &y, &w, &h);
  // The ink is widened to whole pixels and cut to the image, which keeps ApplyMask inside the
  // pixel data. Ink from -3.5 with a width of 10 ends at 6.5 and gives columns 0 up to, not
  // including, 7.
  const TGfxRect area{std::max(0, TruncToInt(std::floor(x))), std::max(0, TruncToInt(std::floor(y))),
                      std::min(GetWidth(), TruncToInt(std::ceil(x + w))),
                      std::min(GetHeight(), TruncToInt(std::ceil(y + h)))};
  if (!area.IsEmpty()) {
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, area.Width(), area.Height());
    cairo_t* mc = cairo_create(mask);
    // Shifts the recording so that the area's top left corner lands on pixel (0, 0) of the mask,
    // which is only as large as the area.
    cairo_set_source_surface(mc, recording, -area.left, -area.top);
    cairo_paint(mc);
    cairo_destroy(mc);
    cairo_surface_flush(mask);
    ApplyMask(mask, area, color);
    cairo_surface_destroy(mask);
  }
  cairo_surface_destroy(recording);
}

// Expects an image target and an area inside it, both of which Render has made sure of. Mask and
// image have different strides, so each row is located separately.
void CDeviceContext::ApplyMask(cairo_surface_t* mask, const TGfxRect& area, COLORREF color) {
  cairo_surface_t* image = GetImageSurface();
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  const unsigned char* bits = cairo_image_surface_get_data(mask);
  const int maskStride = cairo_image_surface_get_stride(mask);
  // kNot flips all 24 colour bits and ignores the colour; any other operation that gets here uses
  // XOR with the colour. Red over white gives 0xffffff ^ 0xff0000 = 0x00ffff, and a second pass
  // restores white. The top byte of the pixel is never touched.
  const uint32_t flip = m_rop == ERop2::kNot
                            ? 0xffffffu
                            : (static_cast<uint32_t>(RedOf(color)) << 16) | (GreenOf(color) << 8) | BlueOf(color);
  for (int y = 0; y < area.Height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(area.top + y) * stride) + area.left;
    const unsigned char* maskRow = bits + static_cast<size_t>(y) * maskStride;
    for (int x = 0; x < area.Width(); ++x) {
      // A pixel is either combined in full or not at all; half coverage is the limit.
      if (maskRow[x] >= 128) row[x] ^= flip;
    }
  }
  // Tells Cairo that the pixels changed behind its back, so that it drops anything it cached of
  // them.
  cairo_surface_mark_dirty(image);
}

void CDeviceContext::FillSolidRect(const TGfxRect& rect, COLORREF color) {
  if (rect.IsEmpty()) return;
  // Asked of the target before Render, since the context given to the callback may be a recording
  // one.
  const bool scales = ScalesPixels(m_cr);
  Render(color, [&](cairo_t* cr, bool) {
    if (scales) {
      PixelRectangle(cr, rect.left, rect.top, rect.right, rect.bottom);
    } else {
      cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
    }
    cairo_fill(cr);
  });
}

void CDeviceContext::PatBlt(const TGfxRect& rect) {
  if (!m_brush.hollow) FillSolidRect(rect, m_brush.color);
}

// Borrows the XOR operation for a single fill and puts the selected one back afterwards. A hollow
// brush changes nothing.
void CDeviceContext::PatInvert(const TGfxRect& rect) {
  if (m_brush.hollow) return;
  const ERop2 previous = std::exchange(m_rop, ERop2::kXorPen);
  FillSolidRect(rect, m_brush.color);
  m_rop = previous;
}

// Copies the wanted part into a temporary image with transparency and paints that through clip and
// viewport. It bypasses Render, so the selected raster operation has no effect here.
void CDeviceContext::DrawTransparentImage(const TGfxImage& image, int32_t x, int32_t y, int32_t width,
                                          int32_t height, COLORREF transparent, int32_t sourceX, int32_t sourceY) {
  // Only what lies on the picture and on the target is copied.
  const int64_t limit = 1 << 15;
  // Negative sizes become 0 and end the call; sizes above 32768 are cut to it, which bounds the
  // temporary image.
  const int32_t w = static_cast<int32_t>(std::clamp<int64_t>(width, 0, limit));
  const int32_t h = static_cast<int32_t>(std::clamp<int64_t>(height, 0, limit));
  if (w == 0 || h == 0) return;
  cairo_surface_t* piece = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(piece) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(piece);
    return;
  }
  cairo_surface_flush(piece);
  unsigned char* data = cairo_image_surface_get_data(piece);
  const int stride = cairo_image_surface_get_stride(piece);
  for (int32_t row = 0; row < h; ++row) {
    auto* out = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(row) * stride);
    for (int32_t col = 0; col < w; ++col) {
      // The sum is formed in 64 bits and clamped, so a source offset near the end of the int32_t
      // range cannot overflow.
      const COLORREF c = image.At(ClampToInt(int64_t{sourceX} + col), ClampToInt(int64_t{sourceY} + row));
      // ARGB32 wants colours premultiplied by alpha. With alpha either 0 or 255 this needs no
      // arithmetic: transparent pixels are all zero, the others keep their colour.
      out[col] = c == transparent ? 0u
                                  : 0xff000000u | (static_cast<uint32_t>(RedOf(c)) << 16) |
                                        (static_cast<uint32_t>(GreenOf(c)) << 8) | BlueOf(c);
    }
  }
  cairo_surface_mark_dirty(piece);
  cairo_save(m_cr);
  ApplyClip(m_cr);
  cairo_translate(m_cr, m_viewport.x, m_viewport.y);
  cairo_set_source_surface(m_cr, piece, x, y);
  // The filter belongs to the source pattern, so it can be set only after the source. Nearest
  // keeps a scaling matrix from blending picture pixels with transparent neighbours.
  cairo_pattern_set_filter(cairo_get_source(m_cr), CAIRO_FILTER_NEAREST);
  cairo_rectangle(m_cr, x, y, w, h);
  cairo_fill(m_cr);
  cairo_restore(m_cr);
  cairo_surface_destroy(piece);
}

void CDeviceContext::SetPixel(int32_t x, int32_t y, COLORREF color) { FillSolidRect({x, y, x + 1, y + 1}, color); }

void CDeviceContext::Rectangle(const TGfxRect& rect) {
  if (!StrokesPen()) {
    // Without a pen the interior alone is filled, one pixel short on the right
    // and at the bottom.
    PatBlt({rect.left, rect.top, ClampToInt(rect.right - int64_t{1}), ClampToInt(rect.bottom - int64_t{1})});
    return;
  }
  // Held in 64 bits so that the sums below cannot overflow before they are clamped. A pen of width
  // 0 counts as 1.
  const int64_t w = std::max(1, m_pen.width);
  const TGfxRect inner{ClampToInt(rect.left + w), ClampToInt(rect.top + w), ClampToInt(rect.right - w),
                       ClampToInt(rect.bottom - w)};
  // The brush fills only what the frame leaves free: for a 10 x 6 rectangle at the origin and a
  // pen of 1, that is (1, 1) to (9, 5). Interior and frame share no area, so under XOR neither
  // disturbs the other.
  if (!inner.IsEmpty()) PatBlt(inner);
  if (rect.IsEmpty()) return;
  Render(m_pen.color, [&](cairo_t* cr, bool) {
    cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
    // The inner rectangle becomes a hole under the even-odd rule. When the pen is too thick to
    // leave an interior, it is left out and the whole rectangle takes the pen's colour.
    if (!inner.IsEmpty()) cairo_rectangle(cr, inner.left, inner.top, inner.Width(), inner.Height());
    cairo_fill(cr);
  });
}

void CDeviceContext::Ellipse(const TGfxRect& rect) {
  if (rect.IsEmpty()) return;
  const double cx = (rect.left + rect.right) / 2.0;
  const double cy = (rect.top + rect.bottom) / 2.0;
  // One less than the width, so that the outline runs through the centres of the outermost pixels:
  // a rectangle from 0 to 11 has its centre at 5.5 and a radius of 5, reaching from 0.5 to 10.5.
  const double rx = (rect.Width() - 1) / 2.0;
  const double ry = (rect.Height() - 1) / 2.0;
  auto path = [&](cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // A scale of 0 would put the Cairo context into an error state, so a radius never falls below
    // half a pixel.
    cairo_scale(cr, std::max(rx, 0.5), std::max(ry, 0.5));
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // Undoing the scale before the stroke keeps the pen equally wide all round; the path itself
    // survives the restore.
    cairo_restore(cr);
  };
  if (!m_brush.hollow) {
    Render(m_brush.color, [&](cairo_t* cr, bool) {
      path(cr);
      cairo_fill(cr);
    });
  }
  if (StrokesPen()) {
    Render(m_pen.color, [&](cairo_t* cr, bool) {
      path(cr);
      cairo_set_line_width(cr, StrokeWidth(cr, std::max(1, m_pen.width), ScalesPixels(m_cr)));
      cairo_stroke(cr);
    });
  }
}

void CDeviceContext::Polygon(const std::vector<TGfxPoint>& points) {
  if (points.size() < 2) return;
  // The interior is filled on the plain coordinates, while the outline is moved by half a pixel so
  // that it runs through pixel centres. The path is closed here, so the first point need not be
  // repeated.
  auto path = [&](cairo_t* cr, double offset) {
    cairo_move_to(cr, points[0].x + offset, points[0].y + offset);
    for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].x + offset, points[i].y + offset);
    cairo_close_path(cr);
  };
  if (!m_brush.hollow) {
    Render(m_brush.color, [&](cairo_t* cr, bool) {
      path(cr, 0);
      cairo_fill(cr);
    });
  }
  if (StrokesPen()) {
    Render(m_pen.color, [&](cairo_t* cr, bool) {
      path(cr, 0.5);
      cairo_set_line_width(cr, StrokeWidth(cr, std::max(1, m_pen.width), ScalesPixels(m_cr)));
      cairo_stroke(cr);
    });
  }
}

void CDeviceContext::PolyBezier(const std::vector<TGfxPoint>& points) {
  if (points.size() < 4 || !StrokesPen()) return;
  Render(m_pen.color, [&](cairo_t* cr, bool) {
    cairo_move_to(cr, points[0].x + 0.5, points[0].y + 0.5);
    // Every curve takes three more points and starts where the last one ended. Seven points give
    // two curves; with nine, the last two points make no full curve and are ignored.
    for (size_t i = 1; i + 2 < points.size(); i += 3) {
      cairo_curve_to(cr, points[i].x + 0.5, points[i].y + 0.5, points[i + 1].x + 0.5, points[i + 1].y + 0.5,
                     points[i + 2].x + 0.5, points[i + 2].y + 0.5);
    }
    cairo_set_line_width(cr, StrokeWidth(cr, std::max(1, m_pen.width), ScalesPixels(m_cr)));
    cairo_stroke(cr);
  });
}

void CDeviceContext::MoveTo(int32_t x, int32_t y) { m_position = {x, y}; }

void CDeviceContext::LineTo(int32_t x, int32_t y) {
  const TGfxPoint from = m_position;
  // The position moves on even when nothing is drawn, so a chain of lines stays connected under a
  // null pen.
  m_position = {x, y};
  if (!StrokesPen() || from == m_position) return;
  const int64_t w = std::max(1, m_pen.width);
  // The pen is centred on the line: at x = 10 a width of 3 covers columns 9 to 11, and a width of
  // 2 covers 9 and 10.
  const int64_t before = w / 2;
  const bool solid = m_pen.style == EPenStyle::kSolid;
  if (solid && from.x == x) {
    // Vertical and horizontal lines cover exactly the pixels from the start up
    // to, not including, the end.
    const int64_t top = from.y < y ? from.y : int64_t{y} + 1;
    const int64_t bottom = from.y < y ? y : int64_t{from.y} + 1;
    FillSolidRect({ClampToInt(x - before), ClampToInt(top), ClampToInt(x - before + w), ClampToInt(bottom)},
                  m_pen.color);
    return;
  }
  if (solid && from.y == y) {
    const int64_t left = from.x < x ? from.x : int64_t{x} + 1;
    const int64_t right = from.x < x ? x : int64_t{from.x} + 1;
    FillSolidRect({ClampToInt(left), ClampToInt(y - before), ClampToInt(right), ClampToInt(y - before + w)},
                  m_pen.color);
    return;
  }
  // Slanted lines and all lines whose pen is not solid are stroked through pixel centres.
  Render(m_pen.color, [&](cairo_t* cr, bool) {
    cairo_move_to(cr, from.x + 0.5, from.y + 0.5);
    cairo_line_to(cr, x + 0.5, y + 0.5);
    cairo_set_line_width(cr, StrokeWidth(cr, static_cast<double>(w), ScalesPixels(m_cr)));
    if (m_pen.style == EPenStyle::kDash || m_pen.style == EPenStyle::kDot) {
      // Dashes grow with the pen, so that a heavy dashed line still shows its gaps.
      const double unit = static_cast<double>(w);
      // With a pen of width 2, a dash is 12 long with a gap of 4, and a dot is 2 long with a gap
      // of 2.
      const double dash[] = {(m_pen.style == EPenStyle::kDash ? 6.0 : 1.0) * unit,
                             (m_pen.style == EPenStyle::kDash ? 2.0 : 1.0) * unit};
      cairo_set_dash(cr, dash, 2, 0);
    }
    cairo_stroke(cr);
  });
}
