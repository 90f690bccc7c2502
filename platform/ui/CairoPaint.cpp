/*
 * Lends a window DC's native Cairo context to a callback; the graphics context owning it dies on
 * return, so draw must not keep the pointer.
 */
#include "platform/ui/CairoPaint.h"

#include <wx/dcclient.h>
#include <wx/graphics.h>

#include <memory>

bool PaintWithCairo(wxWindowDC& dc, const std::function<void(cairo_t*)>& draw) {
  std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
  if (!gc) return false;
  auto* cr = static_cast<cairo_t*>(gc->GetNativeContext());
  if (!cr) return false;
  draw(cr);
  return true;
}
