/*
 * Measures texts by laying them out at zoom 100 with the drawer that also paints them in the text
 * editor. A lyric is wrapped as a one-line text and sent through MeasureTextBlock. The maker at
 * the end supplies measurers that own their surface, for callers that have no view.
 */
#include "editing/controller/SurfaceTextMeasure.h"

#include <memory>

#include "display/painter/TextDataDrawer.h"
#include "editing/controller/TextEditor.h"
#include "notation/TextData.h"
#include "platform/gfx/DeviceContext.h"

int32_t CSurfaceTextMeasure::MeasureLyricText(const std::string& text) const {
  int32_t width = 0;
  int32_t height = 0;
  MeasureTextBlock(CTextData({text}, CTextEditor::kLyricStyle), width, height);
  return width;
}

void CSurfaceTextMeasure::MeasureTextBlock(const CTextData& text, int32_t& width, int32_t& height) const {
  CTextDataDrawer drawer(m_dc, &text, m_styles, 100.0, false);
  width = drawer.GetMaxLineWidth();
  height = drawer.GetHeight();
}

namespace {

// The surface lives as long as the measurer that measures on it.
class COwnSurfaceTextMeasure : public ITextMeasure {
 public:
  // One pixel is enough, since this surface is only measured on and never painted.
  explicit COwnSurfaceTextMeasure(const CETextStyleMgr* styles) : m_surface(1, 1), m_measure(&m_surface, styles) {}
  int32_t MeasureLyricText(const std::string& text) const override { return m_measure.MeasureLyricText(text); }
  void MeasureTextBlock(const CTextData& text, int32_t& width, int32_t& height) const override {
    m_measure.MeasureTextBlock(text, width, height);
  }

 private:
  // Declared before m_measure, which keeps its address, so it is built first and destroyed last.
  CDeviceContext m_surface;
  CSurfaceTextMeasure m_measure;
};

}  // namespace

TTextMeasureMaker OwnSurfaceTextMeasureMaker() {
  // Each call builds a separate measurer that keeps the styles pointer, so the styles must outlive
  // it.
  return [](const CETextStyleMgr* styles) -> std::unique_ptr<ITextMeasure> {
    return std::make_unique<COwnSurfaceTextMeasure>(styles);
  };
}
