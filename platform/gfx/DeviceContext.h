#pragma once
// The device context the program draws with: pens, brushes, text colour and
// alignment, fonts, shapes, clip regions and raster operations over a Cairo
// context. Shapes follow the rule the drawing code was written for: right and
// bottom edges lie outside, and nothing is antialiased, so that a shape drawn
// twice with the XOR raster operation leaves every byte as it was (XOR and
// invert are done by pixel arithmetic on the image surface).
//
// Logical coordinates are device pixels moved by the viewport origin. Texts
// are UTF-8.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/GfxFont.h"
#include "platform/gfx/GfxTypes.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

// How the selected font's characters are turned before they are drawn or
// measured: scaled about the pen point and, with quarterTurn, turned a quarter
// to the left, so that a character's advance runs upwards.
struct TTextTransform {
  double scale = 1.0;
  bool quarterTurn = false;
  bool operator==(const TTextTransform&) const = default;
};

class CDeviceContext {
 public:
  // An image of its own (white, 24-bit colour).
  CDeviceContext(int32_t width, int32_t height);
  // Draws on cr, whose target stays the caller's. XOR and invert need an image
  // target; on any other they draw like the copy operation.
  explicit CDeviceContext(cairo_t* cr);
  ~CDeviceContext();
  CDeviceContext(const CDeviceContext&) = delete;
  CDeviceContext& operator=(const CDeviceContext&) = delete;

  // The image drawn on; null when the target is no image.
  cairo_surface_t* GetImageSurface() const;
  // The pixel as a COLORREF; 0 outside the image or without one.
  COLORREF GetPixel(int32_t x, int32_t y) const;
  int32_t GetWidth() const;
  int32_t GetHeight() const;
  [[nodiscard]] bool WritePng(const std::string& path) const;

  // Each selector returns what was selected before.
  TGfxPen SelectPen(const TGfxPen& pen);
  TGfxBrush SelectBrush(const TGfxBrush& brush);
  std::shared_ptr<const CGfxFont> SelectFont(std::shared_ptr<const CGfxFont> font);
  const TGfxPen& GetPen() const { return m_pen; }
  const TGfxBrush& GetBrush() const { return m_brush; }
  const std::shared_ptr<const CGfxFont>& GetFont() const { return m_font; }

  COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const { return m_textColor; }
  COLORREF SetBkColor(COLORREF color);
  EBkMode SetBkMode(EBkMode mode);
  uint32_t SetTextAlign(uint32_t align);
  uint32_t GetTextAlign() const { return m_textAlign; }
  ERop2 SetROP2(ERop2 rop);
  ERop2 GetROP2() const { return m_rop; }
  TTextTransform SetTextTransform(const TTextTransform& transform);

  TGfxPoint SetViewportOrg(TGfxPoint origin);
  TGfxPoint GetViewportOrg() const { return m_viewport; }

  // Clip regions in device coordinates: the union of the rectangles; an
  // empty list clips everything away, no region lifts the clip.
  void SelectClipRects(const std::vector<TGfxRect>& rects);
  void SelectNoClip();
  // Logical coordinates; the whole image without a clip region.
  TGfxRect GetClipBox() const;

  // Shapes, in logical coordinates.
  void FillSolidRect(const TGfxRect& rect, COLORREF color);
  void PatBlt(const TGfxRect& rect);  // with the brush
  // The brush's colour combined by XOR with what lies under the rectangle,
  // whatever the raster operation; needs an image target.
  void PatInvert(const TGfxRect& rect);
  // The width x height part of image from (sourceX, sourceY) at (x, y),
  // leaving the pixels of the transparent colour unpainted.
  void DrawTransparentImage(const TGfxImage& image, int32_t x, int32_t y, int32_t width, int32_t height,
                            COLORREF transparent, int32_t sourceX, int32_t sourceY);
  void Rectangle(const TGfxRect& rect);
  void Ellipse(const TGfxRect& rect);
  void Polygon(const std::vector<TGfxPoint>& points);
  void PolyBezier(const std::vector<TGfxPoint>& points);  // 1 + 3n points
  void MoveTo(int32_t x, int32_t y);
  // From the current position to (x, y), the end point left out.
  void LineTo(int32_t x, int32_t y);
  void SetPixel(int32_t x, int32_t y, COLORREF color);

  // Text with the selected font, alignment, colour and transform.
  void TextOut(int32_t x, int32_t y, std::string_view text);
  // The advance width and the cell height of a text.
  TGfxSize GetTextExtent(std::string_view text) const;
  // The advance of one character (rounded).
  int32_t GetCharWidth(char32_t c) const;
  // False when the font lacks the character or no font is selected.
  bool GetGlyphMetrics(char32_t c, TGlyphMetrics& metrics) const;
  // Cell ascent and descent of the selected font (rounded).
  int32_t GetTextAscent() const;
  int32_t GetTextDescent() const;

 private:
  struct TGlyphRun;
  // Runs draw with the operation in force: on the target for the copy
  // operation, else through a mask whose pixels are combined by arithmetic.
  void Render(COLORREF color, const std::function<void(cairo_t*, bool arithmetic)>& build);
  // The mask covers area of the image.
  void ApplyMask(cairo_surface_t* mask, const TGfxRect& area, COLORREF color);
  void ApplyClip(cairo_t* cr) const;
  void PrepareFont(cairo_t* cr) const;
  bool ShapeText(std::string_view text, TGlyphRun& run) const;
  void FillPixels(const TGfxRect& deviceRect, COLORREF color);
  bool StrokesPen() const { return m_pen.style != EPenStyle::kNull; }

  cairo_t* m_cr = nullptr;
  cairo_surface_t* m_ownSurface = nullptr;
  TGfxPen m_pen;
  TGfxBrush m_brush;
  std::shared_ptr<const CGfxFont> m_font;
  COLORREF m_textColor = 0;
  COLORREF m_bkColor = 0xffffff;
  EBkMode m_bkMode = EBkMode::kOpaque;
  uint32_t m_textAlign = TA_LEFT | TA_TOP;
  ERop2 m_rop = ERop2::kCopyPen;
  TTextTransform m_transform;
  TGfxPoint m_viewport;
  TGfxPoint m_position;
  std::optional<std::vector<TGfxRect>> m_clip;
};
