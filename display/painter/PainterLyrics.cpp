#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "display/painter/Painter.h"
#include "display/painter/TextDataDrawer.h"
#include "formatting/styles/ETextStyleMgr.h"
#include "notation/TextData.h"
#include "platform/gfx/DeviceContext.h"

namespace {

// The longest row of repeated texts a lyric line is drawn with.
constexpr int32_t kMaxCopies = 4096;
// The undertie that joins two syllables on one note (U+203F).
constexpr const char* kElision = "\u203f";

}  // namespace

// Lyrics use style 1; a score with one style only draws them in style 0.
int CScorePainter::LyricStyle() const {
  if (!m_textStyles || m_textStyles->GetSize() == 0) return -1;
  return m_textStyles->GetSize() > 1 ? 1 : 0;
}

int32_t CScorePainter::GetLyricY(int32_t position, int32_t verse, int32_t raise) const {
  const int style = LyricStyle();
  if (style < 0) return 0;
  const double h1 = -static_cast<double>(
      TruncToInt(static_cast<double>(m_textStyles->GetAt(style).lf.GetHeight()) * 127 * m_zoom * 0.75 / 100));
  const double first = FinePositionToYExact(position) - raise * h1 / 8;
  double drop = 0;
  const TPainterRow* row = GetCurrentRow();
  if (m_lyricClearance != 0 && row) {
    // The first verse's letters (about three quarters of a line high) stand
    // half a space below the lowest ink of the row: below notes on ledger
    // lines and marks under the staff.
    const double ink = FinePositionToYExact((kCurrentRow << 8) | (m_lyricClearance & 0xffffff));
    drop = std::max(0.0, ink + row->exactSpacing / 2 + std::abs(h1) * 3 / 4 - first);
    // Never into the staff below: the row's own room under the staff holds
    // the first verse.
    const double room = BottomLineY(*row) + row->spaceBelow - std::abs(h1) / 4 - first;
    drop = std::min(drop, std::max(0.0, room));
  }
  return TruncToInt(first + drop + verse * h1);
}

void CScorePainter::DrawLyric(int32_t x, int32_t position, int32_t verse, int32_t raise, const std::string& text) {
  const int style = LyricStyle();
  if (!m_dc || style < 0 || !GetCurrentRow()) return;
  PushTextColor(StyleTextColor(style));
  if (text.find(kElision) != std::string::npos) {
    DrawElidedLyric(DeviceX(x), GetLyricY(position, verse, raise), text, style);
  } else {
    const CTextData data({text}, style);
    CTextDataDrawer drawer(m_dc, &data, m_textStyles, m_zoom, true);
    drawer.Draw(DeviceX(x), GetLyricY(position, verse, raise));
  }
  PopTextColor(1);
}

// Syllables sung on one note, joined by the undertie that text faces lack:
// each syllable is set on its own and a small arc is drawn under the gap.
void CScorePainter::DrawElidedLyric(int32_t centreX, int32_t y, const std::string& text, int style) {
  std::vector<std::string> syllables;
  for (size_t start = 0;;) {
    const size_t end = text.find(kElision, start);
    syllables.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + std::char_traits<char>::length(kElision);
  }
  const CTextData measured({text}, style);
  const CTextDataDrawer font(m_dc, &measured, m_textStyles, m_zoom, false);
  const int32_t lineHeight = std::max(font.GetLineHeight(), 1);
  const int32_t gap = std::max(lineHeight / 2, 2);
  std::vector<int32_t> widths;
  int64_t total = int64_t{gap} * static_cast<int64_t>(syllables.size() - 1);
  for (const std::string& syllable : syllables) {
    const CTextData one({syllable}, style);
    CTextDataDrawer drawer(m_dc, &one, m_textStyles, m_zoom, false);
    widths.push_back(drawer.GetLineWidth(0));
    total += widths.back();
  }
  int32_t at = ClampToInt(int64_t{centreX} - total / 2);
  // The tie hangs just under the baseline, a fifth of the line above the
  // text's foot.
  const int32_t foot = ClampToInt(int64_t{y} + lineHeight - lineHeight / 5);
  const int32_t sag = std::max(lineHeight / 5, 1);
  const TGfxPen pen = m_dc->SelectPen({m_dc->GetTextColor(), 1, EPenStyle::kSolid});
  for (size_t i = 0; i < syllables.size(); ++i) {
    const CTextData one({syllables[i]}, style);
    CTextDataDrawer drawer(m_dc, &one, m_textStyles, m_zoom, false);
    drawer.Draw(at, y);
    at = ClampToInt(int64_t{at} + widths[i]);
    if (i + 1 == syllables.size()) break;
    const TGfxPoint tie[4] = {{at - gap / 4, foot},
                              {at + gap / 4, foot + sag},
                              {at + gap - gap / 4, foot + sag},
                              {at + gap + gap / 4, foot}};
    DrawTaperedCurve(m_dc, tie, std::max(1, lineHeight / 12), true);
    at += gap;
  }
  m_dc->SelectPen(pen);
}

void CScorePainter::DrawLyricLine(int32_t x1, int32_t x2, int32_t position, int32_t verse, int32_t raise,
                                  const std::string& text, bool snap) {
  const int style = LyricStyle();
  if (!m_dc || style < 0 || !GetCurrentRow() || text.empty()) return;
  const CTextData single({text}, style);
  CTextDataDrawer measure(m_dc, &single, m_textStyles, m_zoom, false);
  const int32_t t = measure.GetLineWidth(0);
  if (t <= 0) return;  // nothing to fill the line with
  int32_t X1 = DeviceX(x1);
  int32_t X2 = DeviceX(x2);
  if (snap) {
    X1 += t - X1 % t;
    X2 -= X2 % t;
  }
  const int32_t n = (X2 - X1) / t;
  if (n < 0) return;
  std::string copies;
  for (int32_t i = 0; i <= std::min(n, kMaxCopies); ++i) copies += text;
  const CTextData data({copies}, style);
  CTextDataDrawer drawer(m_dc, &data, m_textStyles, m_zoom, false);
  PushTextColor(StyleTextColor(style));
  drawer.Draw(X1, GetLyricY(position, verse, raise));
  PopTextColor(1);
}

// Syllables and extenders of the model hang two spaces below the staff.
int32_t CScorePainter::LyricPosition() const {
  const TPainterRow* row = GetCurrentRow();
  return row ? (((row->bottomPosition - 4) & 0xffff) << 8) | (kCurrentRow << 8) : 0;
}

void CScorePainter::DrawLyricSyllable(int32_t x, int32_t verse, const std::string& text) {
  DrawLyric(x, LyricPosition(), verse, 0, text);
}

void CScorePainter::DrawLyricExtender(int32_t fromX, int32_t toX, int32_t verse) {
  DrawLyricLine(fromX, toX, LyricPosition(), verse, 0, "_", false);
}
