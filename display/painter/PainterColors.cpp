/*
 * Chooses the painter's colours and lends pens, brushes, text colours and raster modes to the
 * device context. A painting runs from BeginPaint(), which takes the context and rereads the
 * colours, to EndPaint(), which undoes pushes still open and lets the context go. Each push stores
 * what the context held before on a stack of its own, and the matching pop puts it back, so the
 * two must pair up. ChooseColor() turns flags into the colour that PushColor() pushes.
 */
#include <algorithm>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "app/settings/PropertySet.h"
#include "display/painter/Painter.h"
#include "formatting/styles/ETextStyleMgr.h"
#include "platform/gfx/DeviceContext.h"

namespace {

// Each of the four bytes of c moved toward the same byte of b by weights.
COLORREF Blend(COLORREF c, int cWeight, COLORREF b, int bWeight, int divisor, int shift) {
  COLORREF result = 0;
  for (int i = 0; i < 4; ++i) {
    const uint32_t cb = (c >> (8 * i)) & 0xff;
    const uint32_t bb = (b >> (8 * i)) & 0xff;
    // Weights 1 and 2 with divisor 3 take a byte from 0 toward 255 as 510 / 3 = 170; a nonzero
    // shift replaces the division.
    const uint32_t sum = cb * cWeight + bb * bWeight;
    result |= ((shift ? sum >> shift : sum / divisor) & 0xff) << (8 * i);
  }
  return result;
}

}  // namespace

const std::vector<CScorePainter::TColorOption>& CScorePainter::GetColorOptions() {
  // The bytes run blue, green, red from the top, so 0x0000cc is a red. Entry -1 is m_defaultColor
  // and the others index m_colors.
  static const std::vector<TColorOption> kOptions = {
      {-1, 1552, 0x000000}, {0, 1554, 0x000000},  {1, 1555, 0x0000cc},  {2, 1556, 0x00cc00},  {3, 1557, 0xcc0000},
      {4, 1558, 0x999999},  {5, 1559, 0x999999},  {6, 1560, 0x9999ff},  {7, 1562, 0x99ff99},  {8, 1563, 0xff9999},
      {9, 1564, 0x408080},  {10, 1565, 0x00ffff}, {11, 1567, 0xffd639}, {12, 1566, 0xffffff}, {13, 1561, 0xc0ffff},
      {14, 1553, 0xffaaff}, {15, 1568, 0xf9edd7}, {16, 1569, 0x808080}, {17, 1570, 0x804000},
  };
  return kOptions;
}

CScorePainter::CScorePainter(const CETextStyleMgr* textStyles) : m_textStyles(textStyles) {
  // Gives the table's entries a colour before the first BeginPaint() reads the settings.
  for (const TColorOption& option : GetColorOptions()) {
    (option.entry < 0 ? m_defaultColor : m_colors[option.entry]) = option.defaultColor;
  }
}

CScorePainter::~CScorePainter() = default;

// An option the application has not declared keeps the table's default.
void CScorePainter::ReadColors() {
  const IPropertiesOwner* app = GetAppSettings();
  const CPropertySet* set = app ? app->GetPropertySet() : nullptr;
  for (const TColorOption& option : GetColorOptions()) {
    const COLORREF color = set && set->GetItem(option.option) ? app->GetPropDword(option.option) : option.defaultColor;
    (option.entry < 0 ? m_defaultColor : m_colors[option.entry]) = color;
  }
}

void CScorePainter::BeginPaint(CDeviceContext* dc, bool monochrome, bool printing) {
  m_dc = dc;
  m_monochrome = monochrome;
  m_printing = printing;
  ReadColors();
  m_lineWidth = std::max(1, TruncToInt(m_zoom * 60 / 100));
  m_fonts.DropAllFonts();
}

void CScorePainter::EndPaint() {
  // Whatever a caller left pushed goes back to the device context first.
  PopRop2(static_cast<int32_t>(m_ropStack.size()));
  // The three stacks may differ in depth; the largest count empties them all, since each pop stops
  // at its own empty stack.
  PopColor(static_cast<int32_t>(std::max({m_penStack.size(), m_brushStack.size(), m_textColorStack.size()})));
  m_fonts.Prepare(nullptr, m_fonts.GetStaffSize(), m_textSize, m_zoom);
  // Must follow the pops, which do nothing without a context.
  m_dc = nullptr;
}

COLORREF CScorePainter::ChooseColor(int32_t voiceIndex, uint32_t flags, COLORREF color) const {
  // The order of the tests is the precedence: 0x80 gives black outright, and 0x03 gives the
  // highlight colour since 0x02 is tested before 0x01. The caller's colour counts only with 0x40
  // and none of the flags tested earlier.
  if (flags & 0x80) return 0;
  const bool voice = voiceIndex >= 0 && voiceIndex < 4 && m_colorVoices;
  COLORREF c = 0;
  if (flags & 0x20) {
    c = m_colors[kPageBackground];
  } else if (flags & 0x04) {
    c = m_colors[kHighlightedVertEvent];
  } else if (flags & 0x02) {
    c = m_colors[kHighlighted];
  } else if (flags & 0x01) {
    c = m_colors[kSelected];
  } else if (flags & 0x100) {
    c = m_colors[kSlurs];
  } else if (flags & 0x10) {
    c = voice ? m_colors[kHiddenVoices + voiceIndex] : m_colors[kHiddenSymbol];
  } else if (!(flags & 0x40)) {
    c = voice ? m_colors[kVoiceColors + voiceIndex] : m_defaultColor;
  } else {
    c = color;
  }
  // Without one of these four flags the colour is washed out, keeping a third of itself; 0x08
  // alone leaves the default or voice colour at full strength.
  if (!(flags & (0x01 | 0x02 | 0x08 | 0x20))) c = Blend(c, 1, m_colors[kPageBackground], 2, 3, 0);
  return c;
}

COLORREF CScorePainter::GetRangeHighlightColor() const {
  // Keeps an eighth of the default colour: black on white gives 1785 >> 3 = 223 in each colour
  // byte.
  return Blend(m_defaultColor, 1, m_colors[kPageBackground], 7, 0, 3);
}

// Paper without print colours takes every text in black, a colour chosen for
// a style included: the user asked for no colour on paper.
COLORREF CScorePainter::StyleTextColor(int style) const {
  if (m_monochrome) return 0;
  if (!m_textStyles || style < 0 || style >= m_textStyles->GetSize()) return m_defaultColor;
  return m_textStyles->GetAt(style).crColor;
}

void CScorePainter::PushPen(COLORREF color, int32_t width, EPenStyle style) {
  if (m_dc) m_penStack.push_back(m_dc->SelectPen({color, width, style}));
}

void CScorePainter::PopPen(int32_t n) {
  for (; n > 0 && !m_penStack.empty() && m_dc; --n) {
    m_dc->SelectPen(m_penStack.back());
    m_penStack.pop_back();
  }
}

void CScorePainter::PushBrush(COLORREF color) {
  if (m_dc) m_brushStack.push_back(m_dc->SelectBrush({color, false}));
}

void CScorePainter::PopBrush(int32_t n) {
  for (; n > 0 && !m_brushStack.empty() && m_dc; --n) {
    m_dc->SelectBrush(m_brushStack.back());
    m_brushStack.pop_back();
  }
}

void CScorePainter::PushTextColor(COLORREF color) {
  if (m_dc) m_textColorStack.push_back(m_dc->SetTextColor(color));
}

void CScorePainter::PopTextColor(int32_t n) {
  for (; n > 0 && !m_textColorStack.empty() && m_dc; --n) {
    m_dc->SetTextColor(m_textColorStack.back());
    m_textColorStack.pop_back();
  }
}

void CScorePainter::PushRop2(ERop2 mode) {
  if (m_dc) m_ropStack.push_back(m_dc->SetROP2(mode));
}

void CScorePainter::PopRop2(int32_t n) {
  for (; n > 0 && !m_ropStack.empty() && m_dc; --n) {
    m_dc->SetROP2(m_ropStack.back());
    m_ropStack.pop_back();
  }
}

void CScorePainter::PushSolidColor(COLORREF color) {
  // One item goes on each of three stacks, so PopColor(1) takes it back. Width 0 is the platform's
  // one-pixel pen at any scale.
  PushPen(color, 0, EPenStyle::kSolid);
  PushBrush(color);
  PushTextColor(color);
}

void CScorePainter::PushColor(uint32_t flags, int32_t voiceIndex, int32_t color) {
  PushSolidColor(ChooseColor(voiceIndex, flags, static_cast<COLORREF>(color)));
}

void CScorePainter::PopColor(int32_t n) {
  PopTextColor(n);
  PopBrush(n);
  PopPen(n);
}

void CScorePainter::ClipToRowStretches(const TStretchList& stretches) {
  if (!m_dc) return;
  // Clip rectangles are in device units, which the viewport origin does not move, so the shift is
  // added by hand: DeviceX() = 40 with an origin of -15 gives 25.
  const int32_t shift = m_dc->GetViewportOrg().x;
  std::vector<TGfxRect> bands;
  for (const auto& [from, to] : stretches) bands.push_back({DeviceX(from) + shift, 0, DeviceX(to) + shift, 32000});
  m_dc->SelectClipRects(bands);
}

void CScorePainter::ClearClip() {
  if (m_dc) m_dc->SelectNoClip();
}
