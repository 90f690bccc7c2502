/*
 * Writes a document's pages in order into one PDF file through cairo. Each page becomes an image
 * surface, which is painted on a PDF page sized from its pixels and resolution. The first failure
 * ends the loop, and the status after finishing decides whether the file is kept.
 */
#include "images/document/ImagePdfWriter.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <system_error>

#include "images/document/ImageDoc.h"
#include "images/document/ImageInfoRules.h"
#include "images/document/PageSurface.h"
#include "images/library/ImageRec.h"

namespace {

constexpr double kPointsPerInch = 72.0;
// A page that does not know its resolution is printed as a scan usually is.
constexpr double kUnknownDpi = 300.0;

// Whole dots per inch, as the page's information shows them.
double PageDpi(int32_t pixelsPerMetre) {
  const int dpi = DotsPerInch(pixelsPerMetre);
  return dpi > 0 ? dpi : kUnknownDpi;
}

bool DrawPdfPage(cairo_surface_t* pdf, const TImageRec* page) {
  cairo_surface_t* image = PageToSurface(page);
  if (!image || cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    if (image) cairo_surface_destroy(image);
    return false;
  }
  // PDF lengths are in points, so at 300 dpi a pixel is 0.24 points and 2550 pixels make 612. The
  // size must be set before anything is drawn on the page.
  const double xScale = kPointsPerInch / PageDpi(page->header->biXPelsPerMeter);
  const double yScale = kPointsPerInch / PageDpi(page->header->biYPelsPerMeter);
  cairo_pdf_surface_set_size(pdf, ImageGetWidth(page) * xScale, ImageGetHeight(page) * yScale);
  cairo_t* cr = cairo_create(pdf);
  cairo_scale(cr, xScale, yScale);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_paint(cr);
  // Ends this PDF page; without it the next image would land on the same one.
  cairo_show_page(cr);
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_destroy(image);
  return drawn;
}

}  // namespace

bool SavePagesAsPdf(const CImageDoc& doc, const std::filesystem::path& path) {
  if (doc.GetPageCount() <= 0) return false;
  // The size given here is only a start, as DrawPdfPage sets each page's own.
  cairo_surface_t* pdf = cairo_pdf_surface_create(path.string().c_str(), 612, 792);
  bool written = cairo_surface_status(pdf) == CAIRO_STATUS_SUCCESS;
  for (int i = 0; written && i < doc.GetPageCount(); ++i) {
    const TImageRec* page = doc.GetPage(i);
    written = page && page->header && DrawPdfPage(pdf, page);
  }
  // Finishing writes out what is still pending, so the status is read again after it.
  cairo_surface_finish(pdf);
  written = written && cairo_surface_status(pdf) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(pdf);
  if (!written) {
    // With an error code a failed removal does not throw.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
  return written;
}
