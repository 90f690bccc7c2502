#include <algorithm>
#include <cmath>

#include "display/painter/Painter.h"
#include "display/painter/TextDataDrawer.h"
#include "formatting/styles/ETextStyleMgr.h"
#include "notation/TextData.h"
#include "platform/gfx/DeviceContext.h"

namespace {

// The longest row of repeated texts a lyric line is drawn with.
constexpr int32_t kMaxCopies = 4096;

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
  const CTextData data({text}, style);
  CTextDataDrawer drawer(m_dc, &data, m_textStyles, m_zoom, true);
  PushTextColor(StyleTextColor(style));
  drawer.Draw(DeviceX(x), GetLyricY(position, verse, raise));
  PopTextColor(1);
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
