/*
 * Turns a laid-out score into page pictures. The constructor publishes the layout to the object's
 * own painter and gathers the pages of each part, in part order, into one list. Page sizes and
 * drawing then index that list, so page numbers run on from one part to the next.
 */
#include "display/pages/ScorePages.h"

#include <algorithm>

#include "app/settings/AppSettings.h"
#include "platform/gfx/DeviceContext.h"
#include "score/layout/Page.h"
#include "score/model/Part.h"
#include "score/model/Score.h"

namespace {

constexpr int kOptionPrintColors = 1539;

// Every page at the same place, so that each draws from the picture's corner.
constexpr int kPagesOnTopOfEachOther = 4;

}  // namespace

CScorePages::CScorePages(CScore& score, double dpi) : m_score(score), m_painter(&score.GetTextStyles()) {
  m_painter.SetFontOwner(score.GetDocumentProperties());
  // Zoom is in percent of 91.44 dots per inch: 9144 units to the inch make 91.44 dpi a zoom of
  // 100.
  m_painter.SetZoom(dpi * 100 / kUnitsPerInch);
  m_painter.ResetLayout(kPagesOnTopOfEachOther);
  m_score.PublishLayout(m_painter);
  m_painter.ComputeTextSize();
  for (int p = 0; p < score.GetPartCount(); ++p) {
    const CPart* part = score.GetPartAt(p);
    for (int32_t i = 0; i < part->GetPageCount(); ++i) m_pages.push_back(part->GetPage(i));
  }
}

bool CScorePages::PrintsColors() { return GetAppPropBool(kOptionPrintColors); }

TGfxSize CScorePages::GetPixelSize(int i) const {
  int32_t width = 0;
  int32_t height = 0;
  GetPage(i)->GetSize(width, height);
  // At least one pixel each way, however low the resolution.
  return {std::max(1, m_painter.ToDevice(width)), std::max(1, m_painter.ToDevice(height))};
}

void CScorePages::Draw(int i, CDeviceContext& dc, bool monochrome) {
  const TGfxSize size = GetPixelSize(i);
  dc.FillSolidRect({0, 0, size.cx, size.cy}, 0xffffff);
  m_painter.BeginPaint(&dc, monochrome, true);
  m_pages[static_cast<size_t>(i)]->Draw(m_painter, nullptr);
  m_painter.EndPaint();
}
