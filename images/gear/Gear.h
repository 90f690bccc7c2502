#pragma once
// One page image for display and recognition: the page, a reduced copy for
// zooms below 100 per cent, where it is drawn and at which zoom. A bilevel page
// is held with its background as set bits; files hold ink as set bits.

#include <cstdint>

#include "images/gear/GearCanvas.h"
#include "images/library/ImageRec.h"
#include "platform/io/LoadResult.h"

struct TGearSize {
  int32_t cx = 0;
  int32_t cy = 0;
};

class CGear {
 public:
  CGear();
  CGear(const CGear&) = delete;
  CGear& operator=(const CGear&) = delete;
  virtual ~CGear();

  // Frees the page and the reduced copy; status 0.
  void FreeImages();

  // Loads page (counted from 1) of a file as a normalised bilevel page. -1 for
  // a null path or a file that cannot be opened, -2010 for a file that does not
  // read as pages, -2006 for a page beyond the file's pages.
  [[nodiscard]] int LoadPage(const char* path, int page, int ask);
  // As LoadPage, the page kept at the depth the file stores it (a grey or
  // colour page is not thresholded), for a reader that wants its levels.
  [[nodiscard]] int LoadPageKeepingDepth(const char* path, int page);
  // How the last LoadPage ended, with the text that says why a page was refused.
  const TLoadResult& LastLoad() const { return m_lastLoad; }
  // The page becomes a copy of the handle's record; -1 for a null handle.
  [[nodiscard]] int SetImageFromHandle(TImageHandle handle);
  // The record the cell owns becomes the page without a copy, and the cell is
  // left empty (no page for a null cell); the page held before is freed.
  void TakeImage(TImageHandle cell);
  // The page leaves the object for the caller to own (TakeImage hands it
  // back); the reduced copy is freed. Null without a page.
  [[nodiscard]] TImageRecPtr DetachImage();
  // The other's page, zoom and rectangles.
  void CopyFrom(const CGear& other);
  // Writes the page with ink as set bits. With append > 0 and an existing
  // bilevel TIFF the page is added after its pages. A failed write keeps the old
  // file and gives -1.
  [[nodiscard]] int Save(const char* path, int formatCode, int append);

  void RecalcRects();
  void SetZoom(int zoom);
  // The page is shown in the rectangle moved by (dx, dy); the zoom follows its
  // width. -1 for an empty rectangle or without a page.
  int SetDisplayRect(const TGearRect& rect, int dx, int dy);
  int GetDisplayRect(TGearRect* out) const;
  // Fits the page into the window's client area, centred along the looser side.
  int FitToWindow(const IGearWindow& window, TGearRect* rect, int* zoom);
  void MakeReducedCopy();
  // Draws the clip area of the canvas at the object's zoom (zoom -1) or the
  // given one. With anchor set the reduced copy is read from inside its edges.
  int Paint(IGearCanvas& canvas, int zoom, bool anchor);
  // Colours as 0xRRGGBB, -1 for none.
  int SetColors(int mode, int inkColor, int paperColor);
  void SetOwnerWindow(const IGearWindow* window) { m_ownerWindow = window; }

  int GetImageInfo(int* width, int* height, int* bitsPerPixel);
  // Bits per pixel, 0 without a page.
  int GetSizeAndDepth(TGearSize* size) const;
  TBitmapInfoHeader* GetHeader() const;
  uint8_t* GetBits() const;
  bool IsBilevelUncompressed() const;

  // Turns the page (see GearRotate) keeping its first two palette entries.
  [[nodiscard]] int Rotate(double degrees, int exact);
  // Applies the bilevel convention and recomputes the rectangles.
  void Normalize();

  int GetStatus() const { return m_status; }
  int GetZoom() const { return m_zoom; }
  TImageRec* GetImage() const { return m_image.get(); }
  TImageRec* GetReduced() const { return m_reduced.get(); }
  TImageHandle GetHandle() const { return m_handle; }
  int GetInkColor() const { return m_inkColor; }
  int GetPaperColor() const { return m_paperColor; }
  int GetColorMode() const { return m_colorMode; }
  const TGearRect& GetImageRect() const { return m_imageRect; }
  const IGearWindow* GetOwnerWindow() const { return m_ownerWindow; }
  uint32_t GetRop() const { return m_rop; }
  void SetRop(uint32_t rop) { m_rop = rop; }

 private:
  // Reads the page; ask as LoadImagePage takes it (negative: as stored).
  int ReadPage(const char* path, int page, int ask);

  int m_status = 0;
  TLoadResult m_lastLoad;
  int m_zoom = 100;
  TImageRecPtr m_image;
  TImageRecPtr m_reduced;
  TImageHandle m_handle;
  int m_inkColor = 0;
  int m_paperColor = 0xFFFFFF;
  int m_colorMode = 0;
  TGearRect m_displayRect;
  TGearRect m_imageRect;
  const IGearWindow* m_ownerWindow = nullptr;
  uint32_t m_rop = kRopSourceCopy;
};
