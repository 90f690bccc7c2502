#pragma once
// The page's working mask: the localisers erase what they found from the
// page recogniser's 1-bit page in place (a set bit is paper, rows bottom-up)
// and rebuild the run-length page from what is left. Narrow zones along
// every staff line keep the lines whole while symbols are erased across
// them; a saved copy of the page lets a pass bring erased ink back.

#include <cstdint>
#include <memory>
#include <vector>

#include "recognition/page/PageBitmap.h"
#include "recognition/page/WinRect.h"

class CRleImage;
struct TBitmapInfoHeader;
struct TStaveTable;

class CLocPageMask {
 public:
  // Pixels left and top inclusive, right exclusive for spans, bottom
  // inclusive for the row test.
  struct TZone {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
  };

  explicit CLocPageMask(CRleImage* page);

  // The bitmap holder is the page recogniser's pointer to its 1-bit page
  // (header, two palette entries, rows); its pointer moves when bitmaps are
  // swapped. Each interval between two samples of a line becomes 2^k zones,
  // a tenth of the stave's line weight above and below the line.
  void Prepare(TBitmapInfoHeader** bitmapHolder, const TStaveTable& staves, int k);
  void ReleaseZones();
  bool IsPrepared() const { return m_prepared != 0; }
  // The page's bitmap let go, so that nothing reaches it after its page.
  void ForgetBitmap() {
    m_record = nullptr;
    m_pixels = nullptr;
  }
  // Whether a page bitmap was bound by Prepare.
  bool HasBitmap() const { return m_record && *m_record; }
  // 0 keeps erasing clear of the zones, 1 erases through them.
  void SetEraseMode(int mode) { m_eraseMode = mode; }

  // Pixels x0 to x1 - 1 of row y white (Set) or black (Clear), clipped to
  // the bitmap.
  void SetSpan(int y, int x0, int x1);
  void ClearSpan(int y, int x0, int x1);
  // White in pieces narrower than any zone, each piece kept off the zones of
  // the row in erase mode 0.
  void EraseRowSpan(int y, int x0, int x1);
  void EraseRect(const RECT& r);
  // The slanted band between the top edge (x0, yTopLeft)-(x1, yTopRight) and
  // the bottom edge (x0, yBottomLeft)-(x1, yBottomRight).
  void EraseBand(int x0, int yTopLeft, int yBottomLeft, int x1, int yTopRight, int yBottomRight);
  // Every zone black again.
  void PaintZones();
  // Pixels copied back from a copy made by CopyBitmap.
  void RestoreSpan(int y, int x0, int x1, const uint8_t* saved);
  void RestoreRect(const RECT& r, const uint8_t* saved);
  // The whole bitmap (header, palette, pixels) copied.
  std::unique_ptr<uint8_t[]> CopyBitmap() const;
  // b becomes the page's bitmap; the one it replaces is handed back.
  uint8_t* SwapBitmap(uint8_t* b);
  // Both run tables rebuilt from the current pixels.
  bool RebuildRunLengthPage();

  const std::vector<TZone>& GetZones() const { return m_zones; }
  int GetPieceWidth() const { return m_pieceWidth; }
  const uint8_t* GetPixels() const { return m_pixels; }
  int GetStride() const { return m_stride; }
  int GetRows() const { return m_rows; }
  int GetWidth() const { return m_width; }
  // Whether pixel (x, y) is paper.
  bool IsWhite(int x, int y) const;

 private:
  uint8_t* RowBytes(int y) const;
  // The pixels of [x0, x1) of row y clipped to the bitmap; false when empty.
  bool ClipSpan(int y, int& x0, int& x1) const;
  void Point(const uint8_t* bitmap);
  template <typename Apply>
  void ForSpanBytes(int y, int x0, int x1, Apply apply);

  int m_prepared = 0;
  TBitmapInfoHeader** m_record = nullptr;
  CRleImage* m_page;
  uint8_t* m_pixels = nullptr;
  int m_stride = 0;
  int m_rows = 0;
  int m_width = 0;
  std::vector<TZone> m_zones;
  int m_pieceWidth = 65533;
  int m_eraseMode = 0;
  TPageBitmap m_rebuild;
};
