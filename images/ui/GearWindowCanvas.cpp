/*
 * Draws pages onto a wxDC, clipped to a client area. Callers give coordinates relative to an
 * origin; adding the origin turns them into device coordinates, which are then cut to the client
 * rectangle. SetBitsToDevice copies at page size and StretchBits scales, both building an image of
 * just the visible part by asking ColorAt for each pixel, then drawing it and widening m_painted.
 * FillBlack clips the same way but draws a plain rectangle.
 */
#include "images/ui/GearWindowCanvas.h"

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/image.h>
#include <wx/pen.h>

#include <algorithm>

#include "images/library/ImageRec.h"

namespace {

// One-bit pages are held with their paper as set bits.
bool IsPaperBit(const uint8_t* row, int32_t x) { return (row[x / 8] & (0x80 >> (x % 8))) != 0; }

uint32_t GreyColor(int grey) {
  const auto level = static_cast<uint32_t>(std::clamp(grey, 0, 255));
  return level << 16 | level << 8 | level;
}

void PutColor(wxImage& image, int32_t x, int32_t y, uint32_t color) {
  image.SetRGB(x, y, static_cast<unsigned char>(color >> 16), static_cast<unsigned char>(color >> 8),
               static_cast<unsigned char>(color));
}

TGearRect Intersected(const TGearRect& a, const TGearRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

}  // namespace

// Negative sizes become 0, which leaves an empty client area where nothing is drawn. The masks
// drop the top byte, keeping colours as 0xRRGGBB for PutColor. dc must outlive the canvas.
CGearWindowCanvas::CGearWindowCanvas(wxDC& dc, int32_t clientWidth, int32_t clientHeight, int32_t originX,
                                     int32_t originY, int inkColor, int paperColor)
    : m_dc(dc),
      m_client{0, 0, std::max(clientWidth, 0), std::max(clientHeight, 0)},
      m_originX(originX),
      m_originY(originY),
      m_ink(static_cast<uint32_t>(inkColor) & 0xFFFFFF),
      m_paper(static_cast<uint32_t>(paperColor) & 0xFFFFFF) {}

// Gives the client area in the callers' coordinates: with a width of 800 and originX 100 it runs
// from -100 to 700.
TGearRect CGearWindowCanvas::GetClipBox() const {
  return {m_client.left - m_originX, m_client.top - m_originY, m_client.right - m_originX,
          m_client.bottom - m_originY};
}

void CGearWindowCanvas::GetViewportOrigin(int32_t& x, int32_t& y) const {
  x = m_originX;
  y = m_originY;
}

// Positions off the page and palette indexes past the table give the paper colour, so callers need
// no bounds checks. Only one-bit pages use the ink colour; colour pages become grey by a plain
// average, so 255, 0, 0 turns into 85, and alpha is ignored.
uint32_t CGearWindowCanvas::ColorAt(const TImageRec& record, int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= ImageGetWidth(&record) || y >= ImageGetHeight(&record)) return m_paper;
  const uint8_t* row = ImageGetRow(&record, y);
  if (!row) return m_paper;
  switch (ImageGetType(&record)) {
    case kPixelBilevel: return IsPaperBit(row, x) ? m_paper : m_ink;
    case kPixelGrey: return GreyColor(row[x]);
    case kPixelPalette: {
      const TRgbQuad* palette = ImageGetPalette(&record);
      if (!palette || row[x] >= PaletteEntryCount(record.header)) return m_paper;
      const TRgbQuad& entry = palette[row[x]];
      return GreyColor((entry.rgbRed + entry.rgbGreen + entry.rgbBlue) / 3);
    }
    case kPixelRgb: return GreyColor((row[3 * x] + row[3 * x + 1] + row[3 * x + 2]) / 3);
    case kPixelRgba: return GreyColor((row[4 * x] + row[4 * x + 1] + row[4 * x + 2]) / 3);
    default: return m_paper;
  }
}

// Grows one bounding rectangle in device coordinates, so two separate areas also take in the gap
// between them.
void CGearWindowCanvas::Painted(const TGearRect& device) {
  if (device.IsEmpty()) return;
  m_painted = m_painted.IsEmpty() ? device
                                  : TGearRect{std::min(m_painted.left, device.left), std::min(m_painted.top, device.top),
                                              std::max(m_painted.right, device.right),
                                              std::max(m_painted.bottom, device.bottom)};
}

void CGearWindowCanvas::SetBitsToDevice(int32_t x, int32_t y, int32_t width, int32_t height, const TImageRec& record,
                                        int32_t sourceX, int32_t sourceY) {
  // Only what falls inside the client area is made and drawn.
  const TGearRect wanted{x + m_originX, y + m_originY, x + m_originX + std::max(width, 0),
                         y + m_originY + std::max(height, 0)};
  const TGearRect device = Intersected(wanted, m_client);
  if (device.IsEmpty()) return;
  wxImage image(device.Width(), device.Height(), false);
  for (int32_t row = 0; row < device.Height(); ++row) {
    for (int32_t column = 0; column < device.Width(); ++column) {
      // device.left - wanted.left is the number of columns clipped away. With x = -30 and originX
      // = 10, wanted starts at -20 and device at 0, so drawing begins at sourceX + 20.
      PutColor(image, column, row,
               ColorAt(record, sourceX + device.left - wanted.left + column, sourceY + device.top - wanted.top + row));
    }
  }
  m_dc.DrawBitmap(wxBitmap(image), device.left, device.top);
  Painted(device);
}

void CGearWindowCanvas::StretchBits(const TGearRect& destination, const TImageRec& record, const TGearRect& source,
                                    uint32_t rop) {
  (void)rop;  // the page is always copied as it is
  if (destination.IsEmpty() || source.IsEmpty()) return;
  const TGearRect wanted{destination.left + m_originX, destination.top + m_originY, destination.right + m_originX,
                         destination.bottom + m_originY};
  const TGearRect device = Intersected(wanted, m_client);
  if (device.IsEmpty()) return;
  // The steps come from the whole destination and not the clipped part, so the scale holds when
  // part is hidden. Each pixel takes one source pixel without blending: 300 source columns on 100
  // give a step of 3, and column 10 of the destination shows source column 30, both counted from
  // their left edges.
  const double stepX = static_cast<double>(source.Width()) / destination.Width();
  const double stepY = static_cast<double>(source.Height()) / destination.Height();
  wxImage image(device.Width(), device.Height(), false);
  for (int32_t row = 0; row < device.Height(); ++row) {
    const auto y = static_cast<int32_t>(source.top + (device.top - wanted.top + row) * stepY);
    for (int32_t column = 0; column < device.Width(); ++column) {
      const auto x = static_cast<int32_t>(source.left + (device.left - wanted.left + column) * stepX);
      PutColor(image, column, row, ColorAt(record, x, y));
    }
  }
  m_dc.DrawBitmap(wxBitmap(image), device.left, device.top);
  Painted(device);
}

void CGearWindowCanvas::FillBlack(const TGearRect& area) {
  const TGearRect device =
      Intersected({area.left + m_originX, area.top + m_originY, area.right + m_originX, area.bottom + m_originY},
                  m_client);
  if (device.IsEmpty()) return;
  // An outline would otherwise be drawn with whatever pen the dc holds. Pen and brush stay set
  // afterwards.
  m_dc.SetPen(*wxTRANSPARENT_PEN);
  m_dc.SetBrush(*wxBLACK_BRUSH);
  m_dc.DrawRectangle(device.left, device.top, device.Width(), device.Height());
}
