#include "editing/controller/SurfaceTextMeasure.h"

#include "display/painter/TextDataDrawer.h"
#include "editing/controller/TextEditor.h"
#include "notation/TextData.h"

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
