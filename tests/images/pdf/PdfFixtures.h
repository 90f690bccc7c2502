#pragma once
// PDF files the tests draw with Cairo: pages of a given size in points, each
// with one black rectangle.

#include <cairo-pdf.h>
#include <cairo.h>

#include <filesystem>
#include <vector>

namespace fixtures {

struct TPdfBox {
  double x, y, width, height;  // points from the page's top-left corner
};

// One page per box, every page width x height points.
inline bool WritePdf(const std::filesystem::path& path, double width, double height,
                     const std::vector<TPdfBox>& boxes) {
  cairo_surface_t* surface = cairo_pdf_surface_create(path.string().c_str(), width, height);
  cairo_t* cr = cairo_create(surface);
  for (const TPdfBox& box : boxes) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    cairo_fill(cr);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

}  // namespace fixtures
