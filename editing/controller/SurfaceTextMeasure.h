#pragma once
// Texts measured on a view's surface at zoom 100, where a pixel is a layout
// unit: what a score needs to lay itself out for the device it shows on.

#include <cstdint>
#include <string>

#include "score/layout/TextMeasure.h"

class CDeviceContext;
class CETextStyleMgr;

class CSurfaceTextMeasure : public ITextMeasure {
 public:
  CSurfaceTextMeasure(CDeviceContext* dc, const CETextStyleMgr* styles) : m_dc(dc), m_styles(styles) {}
  int32_t MeasureLyricText(const std::string& text) const override;
  void MeasureTextBlock(const CTextData& text, int32_t& width, int32_t& height) const override;

 private:
  CDeviceContext* m_dc;
  const CETextStyleMgr* m_styles;
};

// The program's measurer where no view hands one in: texts measured on a
// surface of its own, as a view at zoom 100 measures them.
TTextMeasureMaker OwnSurfaceTextMeasureMaker();
