/*
 * Measures and draws text with the selected font. ShapeText turns UTF-8 into glyphs placed from a
 * pen point at (0, 0), and both drawing and measuring build on it, so reported widths match what
 * is drawn. TextOut then works out the alignment, moves the glyphs to their place and hands them
 * to Render, with background and underline as solid rectangles. The transform, selected font and
 * raster operation are read from the device context at each call.
 */
#include <cairo.h>

#include <cmath>

#include "platform/gfx/DeviceContext.h"
#include "platform/text/Utf8.h"

// The glyphs of a text placed from the pen point (0, 0), each advance rounded
// to whole pixels as the measuring calls report them.
struct CDeviceContext::TGlyphRun {
  std::vector<cairo_glyph_t> glyphs;
  double advance = 0;  // along the text direction
  // Owned by the run and released in its destructor, which is why a run cannot be copied.
  cairo_scaled_font_t* font = nullptr;
  TGlyphRun() = default;
  TGlyphRun(const TGlyphRun&) = delete;
  TGlyphRun& operator=(const TGlyphRun&) = delete;
  ~TGlyphRun() {
    if (font) cairo_scaled_font_destroy(font);
  }
};

namespace {

// The caller owns the result and must check its status, as Cairo reports a failure through the
// returned object.
cairo_scaled_font_t* MakeScaledFont(const CGfxFont& font, const TTextTransform& transform, bool antialias) {
  cairo_matrix_t matrix;
  const double em = font.GetEmSize() * transform.scale;
  cairo_matrix_init_scale(&matrix, em * font.GetWidthScale(), em);
  if (transform.quarterTurn) {
    cairo_matrix_t turn;
    // Cairo's y axis points down, so a negative angle turns the text to the left and makes it run
    // upwards.
    cairo_matrix_init_rotate(&turn, -M_PI / 2);
    cairo_matrix_multiply(&matrix, &matrix, &turn);
  }
  cairo_matrix_t identity;
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  // Without metric hinting the advances stay unrounded here, and ShapeText alone rounds them.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_scaled_font_t* scaled =
      cairo_scaled_font_create(static_cast<cairo_font_face_t*>(font.GetCairoFace()), &matrix, &identity, options);
  cairo_font_options_destroy(options);
  return scaled;
}

}  // namespace

bool CDeviceContext::ShapeText(std::string_view text, TGlyphRun& run) const {
  if (!m_font) return false;
  // Glyph edges are smoothed only for the copy operation; the others combine whole pixels through
  // a mask, where smoothing has no place.
  run.font = MakeScaledFont(*m_font, m_transform, m_rop == ERop2::kCopyPen);
  if (cairo_scaled_font_status(run.font) != CAIRO_STATUS_SUCCESS) return false;
  const std::u32string chars = DecodeUtf8(text);
  double pen = 0;
  for (char32_t c : chars) {
    const std::string one = EncodeUtf8(c);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    // Characters are converted one by one, so each gets its own rounded advance; one that fails is
    // skipped and takes no room.
    if (cairo_scaled_font_text_to_glyphs(run.font, 0, 0, one.data(), static_cast<int>(one.size()), &glyphs, &count,
                                         nullptr, nullptr, nullptr) != CAIRO_STATUS_SUCCESS) {
      continue;
    }
    for (int i = 0; i < count; ++i) {
      cairo_glyph_t g = glyphs[i];
      cairo_text_extents_t extents;
      cairo_scaled_font_glyph_extents(run.font, &g, 1, &extents);
      if (m_transform.quarterTurn) {
        g.x = 0;
        g.y = -pen;
        // Upward advances are negative in Cairo; the sign is turned so that pen counts up in both
        // directions.
        pen += std::round(-extents.y_advance);
      } else {
        g.x = pen;
        g.y = 0;
        pen += std::round(extents.x_advance);
      }
      run.glyphs.push_back(g);
    }
    cairo_glyph_free(glyphs);
  }
  run.advance = pen;
  return true;
}

void CDeviceContext::TextOut(int32_t x, int32_t y, std::string_view text) {
  TGlyphRun run;
  // Text without any glyph draws nothing, not even its background.
  if (text.empty() || !ShapeText(text, run) || run.glyphs.empty()) return;
  const double ascent = m_font->GetAscent() * m_transform.scale;
  const double descent = m_font->GetDescent() * m_transform.scale;
  double width = run.advance;
  double left = 0;
  if (m_transform.quarterTurn) {
    // Turned text has no horizontal advance; its ink decides.
    cairo_text_extents_t ink;
    cairo_scaled_font_glyph_extents(run.font, run.glyphs.data(), static_cast<int>(run.glyphs.size()), &ink);
    width = ink.width;
    left = ink.x_bearing;
  }
  double dx = 0;
  // Each case moves the text left from the pen point by its full or half width, starting from its
  // left edge; a plain left alignment moves nothing.
  switch (m_textAlign & TA_CENTER) {
    case TA_RIGHT:
      dx = -(left + width);
      break;
    case TA_CENTER:
      dx = -(left + std::floor(width / 2));
      break;
    default:
      break;
  }
  double dy = 0;
  // TA_BASELINE includes the TA_BOTTOM bit, so it has to be compared in full and before TA_BOTTOM.
  if ((m_textAlign & TA_BASELINE) == TA_BASELINE) {
    dy = 0;
  } else if (m_textAlign & TA_BOTTOM) {
    dy = -std::round(descent);
  } else {
    dy = std::round(ascent);
  }
  const double ox = x + dx;
  const double oy = y + dy;
  // The background goes down before the glyphs and covers the cell from ascent to descent over the
  // whole advance, not just the ink.
  if (m_bkMode == EBkMode::kOpaque && !m_transform.quarterTurn) {
    FillSolidRect({TruncToInt(ox), TruncToInt(oy - std::round(ascent)), TruncToInt(ox + run.advance),
                   TruncToInt(oy + std::round(descent))},
                  m_bkColor);
  }
  for (cairo_glyph_t& g : run.glyphs) {
    // Positions become logical coordinates here; the viewport is added later by Render.
    g.x += ox;
    g.y += oy;
  }
  Render(m_textColor, [&](cairo_t* cr, bool) {
    cairo_set_scaled_font(cr, run.font);
    cairo_show_glyphs(cr, run.glyphs.data(), static_cast<int>(run.glyphs.size()));
  });
  if (m_font->GetSpec().underline && !m_transform.quarterTurn) {
    // A sixteenth of the em size, at least one pixel: 31 gives 1 and 32 gives 2.
    const int32_t thickness = std::max(1, TruncToInt(m_font->GetEmSize() / 16));
    const int32_t top = TruncToInt(oy + std::max(1.0, std::round(descent / 3)));
    FillSolidRect({TruncToInt(ox), top, TruncToInt(ox + run.advance), ClampToInt(int64_t{top} + thickness)},
                  m_textColor);
  }
}

// For turned text, cx holds the advance along the upward direction, not the horizontal extent.
// Without a font both sizes stay at their defaults.
TGfxSize CDeviceContext::GetTextExtent(std::string_view text) const {
  if (!m_font) return {};
  TGlyphRun run;
  if (!ShapeText(text, run)) return {};
  const double cell = (m_font->GetAscent() + m_font->GetDescent()) * m_transform.scale;
  return {TruncToInt(run.advance), TruncToInt(std::round(cell))};
}

int32_t CDeviceContext::GetCharWidth(char32_t c) const { return GetTextExtent(EncodeUtf8(c)).cx; }

int32_t CDeviceContext::GetTextAscent() const {
  return m_font ? TruncToInt(std::round(m_font->GetAscent() * m_transform.scale)) : 0;
}

int32_t CDeviceContext::GetTextDescent() const {
  return m_font ? TruncToInt(std::round(m_font->GetDescent() * m_transform.scale)) : 0;
}

// Glyph index 0 stands for a missing character, so it counts as a failure and leaves metrics
// untouched.
bool CDeviceContext::GetGlyphMetrics(char32_t c, TGlyphMetrics& metrics) const {
  TGlyphRun run;
  if (!ShapeText(EncodeUtf8(c), run) || run.glyphs.size() != 1 || run.glyphs[0].index == 0) return false;
  cairo_text_extents_t ink;
  cairo_scaled_font_glyph_extents(run.font, run.glyphs.data(), 1, &ink);
  // The box grows outwards to whole pixels: ink from 0.4 with a width of 5.2 ends at 5.6 and gives
  // an origin of 0 and a width of 6.
  const double left = std::floor(ink.x_bearing);
  const double top = std::floor(ink.y_bearing);
  metrics.originX = TruncToInt(left);
  // Measured upwards from the baseline, against Cairo's axis: a top bearing of -9.3 is floored to
  // -10 and reported as 10.
  metrics.originY = TruncToInt(-top);
  metrics.blackBoxX = std::max(1, TruncToInt(std::ceil(ink.x_bearing + ink.width) - left));
  metrics.blackBoxY = std::max(1, TruncToInt(std::ceil(ink.y_bearing + ink.height) - top));
  metrics.cellIncX = TruncToInt(std::round(ink.x_advance));
  metrics.cellIncY = TruncToInt(std::round(-ink.y_advance));
  return true;
}
