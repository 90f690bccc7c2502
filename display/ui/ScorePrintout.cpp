/*
 * Prints a score's laid-out pages through the toolkit's print framework. The preparing step learns
 * the printer's resolution and builds the page set at it; each print call then fits one page of
 * that set to the paper. The framework counts pages from 1 across all the parts, while the page
 * set is indexed from 0.
 */
#include "display/ui/ScorePrintout.h"

#include <cairo.h>
#include <wx/dc.h>

#include <algorithm>

#include "display/pages/ScorePages.h"
#include "platform/gfx/DeviceContext.h"
#include "score/model/Part.h"
#include "score/model/Score.h"

namespace {

// A device that tells no resolution is printed as a common laser printer.
constexpr int kFallbackPrinterDpi = 600;

}  // namespace

CScorePrintout::CScorePrintout(CScore& score, const wxString& title) : wxPrintout(title), m_score(score) {}

// Defined here because the header only declares CScorePages, and destroying the unique_ptr needs
// the whole type.
CScorePrintout::~CScorePrintout() = default;

int CScorePrintout::CountPages(const CScore& score) {
  int count = 0;
  for (int p = 0; p < score.GetPartCount(); ++p) count += score.GetPartAt(p)->GetPageCount();
  return count;
}

void CScorePrintout::OnPreparePrinting() {
  int dpiX = 0;
  int dpiY = 0;
  GetPPIPrinter(&dpiX, &dpiY);
  m_pages = std::make_unique<CScorePages>(m_score, dpiX > 0 ? dpiX : kFallbackPrinterDpi);
}

void CScorePrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
  *minPage = *pageFrom = 1;
  *maxPage = *pageTo = CountPages(m_score);
}

bool CScorePrintout::HasPage(int page) { return page >= 1 && page <= CountPages(m_score); }

bool CScorePrintout::OnPrintPage(int page) {
  wxDC* dc = GetDC();
  if (!dc || !HasPage(page)) return false;
  // A caller that skipped the preparing step still gets its pages.
  if (!m_pages) OnPreparePrinting();
  if (page > m_pages->GetPageCount()) return false;
  // The printer's device context and a preview's both draw through Cairo, in
  // device pixels from the paper's corner.
  auto* cr = static_cast<cairo_t*>(dc->GetHandle());
  if (!cr) return false;
  const TGfxSize size = m_pages->GetPixelSize(page - 1);
  const wxRect paper = GetPaperRectPixels();
  if (paper.width <= 0 || paper.height <= 0) return false;
  // The smaller ratio keeps the whole page on the paper: 1000 x 2000 on 600 x 1000 gives 0.6 and
  // 0.5, so 0.5 is taken.
  const double scale = std::min(static_cast<double>(paper.width) / size.cx, static_cast<double>(paper.height) / size.cy);
  cairo_save(cr);
  // Moved before scaling, so the margins are in device pixels; in that example 100 pixels of width
  // are left over, 50 on each side.
  cairo_translate(cr, paper.x + (paper.width - size.cx * scale) / 2, paper.y + (paper.height - size.cy * scale) / 2);
  cairo_scale(cr, scale, scale);
  {
    CDeviceContext target(cr);
    m_pages->Draw(page - 1, target);
  }
  cairo_restore(cr);
  return true;
}
