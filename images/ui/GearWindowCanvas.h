#pragma once
// What a page-image object draws on while a window paints: its logical
// pixels (the page at the object's zoom) moved by an origin into the
// window's client area. One-bit pages show in an ink and a paper colour,
// other pages in grey.

#include <cstdint>

#include "images/gear/GearCanvas.h"

class wxDC;

class CGearWindowCanvas : public IGearCanvas, public IGearWindow {
 public:
  // origin: where the page's logical (0, 0) lies in the client area.
  // Colours as 0xRRGGBB.
  CGearWindowCanvas(wxDC& dc, int32_t clientWidth, int32_t clientHeight, int32_t originX, int32_t originY,
                    int inkColor, int paperColor);

  TGearRect GetClientRect() const override { return m_client; }
  TGearRect GetClipBox() const override;
  const IGearWindow* GetWindow() const override { return this; }
  void GetViewportOrigin(int32_t& x, int32_t& y) const override;
  void SetBitsToDevice(int32_t x, int32_t y, int32_t width, int32_t height, const TImageRec& record,
                       int32_t sourceX, int32_t sourceY) override;
  void StretchBits(const TGearRect& destination, const TImageRec& record, const TGearRect& source,
                   uint32_t rop) override;
  void FillBlack(const TGearRect& area) override;

  // The part of the client area the page was drawn on (empty before).
  const TGearRect& GetPaintedRect() const { return m_painted; }

 private:
  // The pixel of the record at (x, y) counted from its top as 0xRRGGBB; the
  // paper colour outside the record.
  uint32_t ColorAt(const TImageRec& record, int32_t x, int32_t y) const;
  void Painted(const TGearRect& device);

  wxDC& m_dc;
  TGearRect m_client;
  int32_t m_originX;
  int32_t m_originY;
  uint32_t m_ink;
  uint32_t m_paper;
  TGearRect m_painted;
};
