#pragma once
// A laid-out score's pages drawn as pictures: the score's pages published to
// a painter of their own at a resolution, then each page drawn on white paper
// into a device context of the page's size, as printing draws it.

#include <cstdint>
#include <vector>

#include "display/painter/Painter.h"
#include "platform/gfx/GfxTypes.h"

class CDeviceContext;
class CPage;
class CScore;

class CScorePages {
 public:
  // Layout units in an inch.
  static constexpr double kUnitsPerInch = 9144.0;

  // The score's layout as it stands, at dots per inch.
  CScorePages(CScore& score, double dpi);

  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  const CPage* GetPage(int i) const { return m_pages[static_cast<size_t>(i)]; }
  // Pixels of page i; the caller stays below GetPageCount.
  TGfxSize GetPixelSize(int i) const;
  // Page i on white paper from the context's top left corner, in paper
  // colours unless the "Print colors" option is on, as the printer draws it.
  void Draw(int i, CDeviceContext& dc) { Draw(i, dc, !PrintsColors()); }
  // In paper colours (monochrome) the screen's colours of voices, slurs and
  // lyrics print black and only colours chosen for texts stay.
  void Draw(int i, CDeviceContext& dc, bool monochrome);
  // Whether the "Print colors" option is on.
  static bool PrintsColors();
  CScorePainter& GetPainter() { return m_painter; }

 private:
  CScore& m_score;
  CScorePainter m_painter;
  std::vector<CPage*> m_pages;
};
