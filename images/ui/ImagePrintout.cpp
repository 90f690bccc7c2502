/*
 * Prints the pages of an image document. wx asks for the page range and then calls OnPrintPage for
 * the page numbers; that turns the page record into a wxImage by way of a cairo surface, fits it
 * to the printable rectangle and draws it. Page numbers count from 1 here, while the document's
 * pages count from 0. The printout holds a reference, so the document must outlive it.
 */
#include "images/ui/ImagePrintout.h"

#include <cairo.h>
#include <wx/dc.h>
#include <wx/image.h>

#include <cstdint>

#include "images/document/ImageDoc.h"
#include "images/document/ImageViewRules.h"
#include "images/document/PageSurface.h"
#include "images/library/ImageRec.h"

namespace {

wxImage PrintedImage(const TImageRec* page) {
  cairo_surface_t* surface = PageToSurface(page);
  if (!surface) return wxImage();
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  wxImage image(width, height, false);
  if (image.IsOk() && data) {
    unsigned char* out = image.GetData();
    for (int y = 0; y < height; ++y) {
      // The stride counts bytes and may exceed four times the width, so rows are found through it.
      // Each pixel is a native 32-bit word with red in bits 16 to 23.
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
      for (int x = 0; x < width; ++x) {
        *out++ = static_cast<unsigned char>(row[x] >> 16);
        *out++ = static_cast<unsigned char>(row[x] >> 8);
        *out++ = static_cast<unsigned char>(row[x]);
      }
    }
  }
  cairo_surface_destroy(surface);
  return image;
}

}  // namespace

CImagePrintout::CImagePrintout(const CImageDoc& doc) : wxPrintout("Image"), m_doc(doc) {}

void CImagePrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
  *minPage = *pageFrom = 1;
  *maxPage = *pageTo = m_doc.GetPageCount();
}

bool CImagePrintout::HasPage(int page) { return page >= 1 && page <= m_doc.GetPageCount(); }

bool CImagePrintout::OnPrintPage(int page) {
  wxDC* dc = GetDC();
  const TImageRec* record = m_doc.GetPage(page - 1);
  // False makes wx cancel the print job.
  if (!dc || !record) return false;
  const wxImage image = PrintedImage(record);
  if (!image.IsOk()) return false;
  const wxRect printable = GetLogicalPageRect();
  const TPrintPlacement place =
      FitPageToPrintable(image.GetWidth(), image.GetHeight(), printable.width, printable.height);
  // Scale needs a positive width and height.
  if (place.width <= 0 || place.height <= 0) return false;
  dc->DrawBitmap(wxBitmap(image.Scale(place.width, place.height, wxIMAGE_QUALITY_HIGH)), printable.x + place.left,
                 printable.y + place.top);
  return true;
}
