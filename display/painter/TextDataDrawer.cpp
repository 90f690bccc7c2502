/*
 * Lays out a text block line by line in one scaled font and answers measurements and hit tests for
 * it. The constructor fixes the font; when it cannot, the block counts as having no lines, and
 * drawing and measuring do nothing or give zero. Measuring selects the font only for the moment
 * and puts the previous one back. Caret, selection and hit tests all add up the same cached
 * character widths, so they agree on where a character lies.
 */
#include "display/painter/TextDataDrawer.h"

#include <algorithm>

#include "formatting/styles/ETextStyleMgr.h"
#include "notation/TextData.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/text/Utf8.h"

namespace {

// Far beyond any line on a page at any zoom; keeps the sums of line heights
// and offsets within 32 bits whatever a damaged style holds.
constexpr int32_t kMaxHeight = 1 << 20;

}  // namespace

// The text, styles and context are not owned and must outlive this object. Lines are read from the
// text on each call, but style and zoom are taken once: a height of -16 at zoom 1 gives -15.24,
// cut to -15.
CTextDataDrawer::CTextDataDrawer(CDeviceContext* dc, const CTextData* textData, const CETextStyleMgr* styles,
                                 double zoom, bool centred)
    : m_text(textData), m_styles(styles), m_dc(dc), m_centred(centred) {
  if (!styles || styles->GetSize() == 0 || !textData) return;
  int index = textData->GetStyleIndex();
  if (index < 0 || index >= styles->GetSize()) index = 0;
  const TFontRecord& lf = styles->GetAt(index).lf;
  // A style's height is a size at 96 pixels an inch: three quarters of it are
  // points, and a point is 127 layout units.
  m_spec.height =
      std::clamp(TruncToInt(static_cast<double>(lf.GetHeight()) * 127 * zoom * 0.75 / 100), -kMaxHeight, kMaxHeight);
  m_spec.width = lf.GetNumber(TFontRecord::kWidth);
  m_spec.weight = lf.GetWeight();
  m_spec.italic = lf.IsItalic();
  m_spec.underline = lf.IsUnderline();
  m_spec.face = lf.GetFaceName();
  m_font = CGfxFont::Create(m_spec);
}

CTextDataDrawer::~CTextDataDrawer() {
  // Puts the caller's font back if a selection is still open.
  if (m_nesting > 0 && m_dc) m_dc->SelectFont(m_previousFont);
}

void CTextDataDrawer::SelectOwnFont() {
  // Calls may nest; only the outermost one saves the previous font, otherwise an inner call would
  // save our own font as the one to restore.
  if (m_nesting++ == 0) m_previousFont = m_dc->SelectFont(m_font);
}

void CTextDataDrawer::RestoreFont() {
  if (m_nesting > 0 && --m_nesting == 0) {
    m_dc->SelectFont(m_previousFont);
    // Lets go of the caller's font as soon as it is selected again.
    m_previousFont.reset();
  }
}

int CTextDataDrawer::LineCount() const { return m_text && m_font ? static_cast<int>(m_text->GetLines().size()) : 0; }

const std::string* CTextDataDrawer::Line(int line) const {
  return line >= 0 && line < LineCount() ? &m_text->GetLines()[static_cast<size_t>(line)] : nullptr;
}

void CTextDataDrawer::Draw(int32_t x, int32_t y) {
  if (!m_dc || LineCount() == 0) return;
  SelectOwnFont();
  const uint32_t align = m_dc->SetTextAlign(TA_BOTTOM | (m_centred ? TA_CENTER : TA_LEFT));
  const EBkMode mode = m_dc->SetBkMode(EBkMode::kTransparent);
  for (int i = 0; i < LineCount(); ++i) {
    // With bottom alignment y is the lower edge of a line: for a scaled height of -15 and y = 100,
    // the lines end at 115, 130 and so on.
    DrawLine(i, x, ClampToInt(y - static_cast<int64_t>(m_spec.height) * (i + 1)));
  }
  m_dc->SetBkMode(mode);
  m_dc->SetTextAlign(align);
  RestoreFont();
}

void CTextDataDrawer::DrawLine(int line, int32_t x, int32_t y) {
  // Selects no font and sets no alignment; it relies on Draw having done both.
  if (const std::string* text = Line(line); text && m_dc) m_dc->TextOut(x, y, *text);
}

int32_t CTextDataDrawer::CharWidth(char32_t c) {
  // Widths stay valid for the object's lifetime because its font and context never change.
  auto it = m_widths.find(c);
  if (it != m_widths.end()) return it->second;
  SelectOwnFont();
  const int32_t width = m_dc->GetCharWidth(c);
  RestoreFont();
  m_widths.emplace(c, width);
  return width;
}

int32_t CTextDataDrawer::GetPrefixWidth(int line, int count) {
  const std::string* text = Line(line);
  if (!text || !m_dc) return 0;
  int32_t sum = 0;
  int n = 0;
  for (char32_t c : DecodeUtf8(*text)) {
    // A count of zero or less gives 0, and one past the end gives the whole line.
    if (n++ >= count) break;
    sum += CharWidth(c);
  }
  return sum;
}

int32_t CTextDataDrawer::GetLineWidth(int line) {
  const std::string* text = Line(line);
  // Goes through the virtual GetPrefixWidth, so a derived class that changes prefix widths changes
  // line widths too.
  return text ? GetPrefixWidth(line, static_cast<int>(DecodeUtf8(*text).size())) : 0;
}

int32_t CTextDataDrawer::GetLineExtent(int line) {
  const std::string* text = Line(line);
  if (!text || !m_dc) return 0;
  SelectOwnFont();
  // Measures the string as a whole, which may differ from the sum of single character widths in
  // GetLineWidth.
  const int32_t width = m_dc->GetTextExtent(*text).cx;
  RestoreFont();
  return width;
}

int32_t CTextDataDrawer::GetMaxLineWidth() {
  int32_t widest = 0;
  for (int i = 0; i < LineCount(); ++i) widest = std::max(widest, GetLineWidth(i));
  return widest;
}

int32_t CTextDataDrawer::GetMaxLineExtent() {
  int32_t widest = 0;
  for (int i = 0; i < LineCount(); ++i) widest = std::max(widest, GetLineExtent(i));
  return widest;
}

int32_t CTextDataDrawer::GetHeight() const { return ClampToInt(static_cast<int64_t>(LineCount()) * GetLineHeight()); }

void CTextDataDrawer::HitTest(int32_t x, int32_t y, int& charIndex, int& lineIndex) {
  charIndex = -1;
  const int32_t h = GetLineHeight();
  // A zero line height would divide by zero, and the inner max keeps the clamp's bounds in order
  // when there are no lines.
  lineIndex = std::clamp(h != 0 ? y / h : 0, 0, std::max(0, LineCount() - 1));
  const std::string* text = Line(lineIndex);
  if (!text) return;
  const std::u32string chars = DecodeUtf8(*text);
  int32_t sum = 0;
  size_t k = 0;
  // Stops at the character whose right edge reaches x: with two characters 10 wide, x = 10 gives
  // 0, x = 15 gives 1 and x = 25 ends at 2.
  while (sum < x && k < chars.size()) {
    sum += CharWidth(chars[k]);
    charIndex = static_cast<int>(k++);
  }
  if (sum < x) charIndex = static_cast<int>(chars.size());
}

int32_t CTextDataDrawer::LowerEnd(int32_t y, int line) const {
  const int32_t h = GetLineHeight();
  return ClampToInt(y + h / 10 + static_cast<int64_t>(h) * (line + 1));
}

void CTextDataDrawer::DrawCaret(int32_t x, int32_t y, int line, int charPos) {
  if (!m_dc || !Line(line)) return;
  const int32_t h = GetLineHeight();
  const int32_t cx = x + GetPrefixWidth(line, charPos) - 1;
  const int32_t lower = LowerEnd(y, line);
  // A white pen in XOR mode inverts the pixels, so the same call restores them; position and text
  // must not change in between.
  const ERop2 rop = m_dc->SetROP2(ERop2::kXorPen);
  const TGfxPen pen = m_dc->SelectPen({0xffffff, 1, EPenStyle::kSolid});
  const TGfxBrush brush = m_dc->SelectBrush({0xffffff, false});
  for (int32_t lineX : {cx, cx + 1}) {
    m_dc->MoveTo(lineX, lower);
    m_dc->LineTo(lineX, lower - (h + h / 5));
  }
  m_dc->SelectBrush(brush);
  m_dc->SelectPen(pen);
  m_dc->SetROP2(rop);
}

void CTextDataDrawer::DrawSelection(CDeviceContext* dc, int32_t x, int32_t y, int line1, int char1, int line2,
                                    int char2) {
  // The ends must come in text order, line1 not after line2. The bands use the pen, brush and
  // drawing mode already set in the given context, while widths are measured in the object's own.
  if (!dc || !Line(line1) || !Line(line2)) return;
  const int32_t h = GetLineHeight();
  auto band = [&](int line, int32_t from, int32_t to) {
    const int32_t lower = LowerEnd(y, line);
    // Shifted left by one pixel like the caret, so that both line up.
    dc->Rectangle({x - 1 + from, lower - (h + h / 5), x - 1 + to, lower});
  };
  if (line1 == line2) {
    band(line1, GetPrefixWidth(line1, char1), GetPrefixWidth(line1, char2));
    return;
  }
  band(line1, GetPrefixWidth(line1, char1), GetLineWidth(line1));
  // Lines strictly between the two ends are covered over their full width.
  for (int line = line1 + 1; line < line2; ++line) band(line, 0, GetLineWidth(line));
  band(line2, 0, GetPrefixWidth(line2, char2));
}

TGfxSize CTextDataDrawer::GetTextSize(CDeviceContext* dc, const std::string& text) {
  return dc ? dc->GetTextExtent(text) : TGfxSize{};
}
