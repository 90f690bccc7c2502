#pragma once
// A laid-out page for drawing tests: one page at a zoom near a screen's with
// a page line of three five-line staves of line spacing S device units, a
// document that supplies the user-chosen fonts, and the score's five text
// styles. Ink is read back from image surfaces.

#include <gtest/gtest.h>

#include <functional>

#include "app/settings/PropertiesOwner.h"
#include "display/painter/Painter.h"
#include "formatting/styles/ETextStyleMgr.h"
#include "platform/gfx/DeviceContext.h"
#include "support/Ink.h"

inline bool IsInk(COLORREF c) { return c != 0xffffff; }

// Ink inside a device rectangle only.
inline TInkBox FindInkIn(const CDeviceContext& dc, const TGfxRect& area, const std::function<bool(COLORREF)>& isInk) {
  return FindInkWithin(CSurfacePixels(dc), area.left, area.top, area.right, area.bottom, isInk);
}

class PaintedPageTest : public ::testing::Test {
 protected:
  static constexpr int32_t S = 20;
  static constexpr double kZoom = 3.0;
  static constexpr int32_t kLineSpacing = S * 100 / 3 + 1;  // layout units giving S
  static constexpr int32_t kTopMargin = 1500;
  static constexpr int32_t kLeftMargin = 2000;
  static constexpr int32_t kIndent = 1000;
  static constexpr int32_t kSpaceAbove = 2500;
  static constexpr int32_t kSpaceBelow = 1500;
  static constexpr int32_t kPageWidth = 20000;
  static constexpr int32_t kPageHeight = 20000;
  static constexpr int32_t kFirstLine = 0x8000 | CScorePainter::kCurrentRow;
  static constexpr int32_t kMiddleLine = 0x8004 | CScorePainter::kCurrentRow;

  PaintedPageTest() : m_painter(&m_styles) {
    m_document.CreatePropertySet(false);
    for (int32_t group : {8256, 8262, 8268, 8274, 8280, 8286}) {
      m_document.DeclareString(group, false, "Liberation Serif", true);
      m_document.DeclareInt(group + 4, false, 100);
    }
    m_document.DeclareString(8293, false, "Liberation Sans", true);
    m_document.DeclareInt(8297, false, 100);
    m_document.DeclareString(8213, false, "Liberation Serif", true);
    m_document.DeclareInt(8214, false, 100);
    m_painter.SetFontOwner(&m_document);
    m_painter.SetZoom(kZoom);
    Layout({});
  }

  // The page again, the rows flagged as given (joins above, passes through,
  // partial with its stretches).
  struct TRowFlags {
    bool joinsAbove = false;
    bool passThrough = false;
    bool partial = false;
    TStretchList stretches;
  };
  void Layout(std::vector<TRowFlags> flags) {
    flags.resize(3);
    m_painter.ResetLayout(0);
    m_painter.AddPage(&m_page, kPageWidth, kPageHeight, kTopMargin, kLeftMargin, 1000, 1000, 0, 0, false);
    for (int i = 0; i < 3; ++i) {
      const TRowFlags& f = flags[static_cast<size_t>(i)];
      m_painter.AddStaffRow(i, &m_rows[i], kIndent, kSpaceAbove, kLineSpacing, kSpaceBelow, 3, f.joinsAbove,
                            f.passThrough, i == 0, i == 2, f.partial, f.stretches, 0x8008, 0x8000);
    }
    m_painter.ComputeTextSize();
  }

  // Device y of row i's top line, from the layout values alone.
  static int32_t RowTop(int i) {
    const int32_t staff = 8 * kLineSpacing / 2;
    const int32_t running = 3600 + kTopMargin + kSpaceAbove + i * (staff + kSpaceBelow + kSpaceAbove);
    return static_cast<int32_t>(running * kZoom / 100);
  }
  static int32_t Device(int32_t layout) { return static_cast<int32_t>(layout * kZoom / 100); }
  // Device x of the rows' x origin.
  static int32_t RowLeft() { return Device(3600 + kLeftMargin + kIndent); }

  void Begin(CDeviceContext& dc, bool printing = false) {
    m_painter.BeginPaint(&dc, false, printing);
    Row(0);
  }
  void Row(int i) {
    m_painter.SetCurrentObject(&m_rows[i]);
    m_painter.SetOriginFromRow();
  }
  void End() { m_painter.EndPaint(); }

  IPropertiesOwner m_document;
  CETextStyleMgr m_styles;
  CScorePainter m_painter;
  const int m_page = 0;
  const int m_rows[3] = {};
};
