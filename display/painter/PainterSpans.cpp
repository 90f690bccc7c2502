/*
 * Draws the marks that stretch over a passage, such as beams, curves, brackets, hairpins, dashed
 * lines, trills and pedal lines. Span ends go through DeviceX and heights, given as fine
 * positions, through FinePositionToY, so apart from the cross-staff arpeggio a row must be
 * selected beforehand. A method that sets a clip with ClipBox has to reach ClearClip on its way
 * out, or later drawing stays cut off. A span broken into segments keeps its full xStart and xEnd
 * while the clip bounds pick out the segment. Spans that begin with a word share DrawWordSpan,
 * which draws the line and tells its caller whether the word is due.
 */
#include <algorithm>
#include <cstdlib>

#include "display/painter/Painter.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/text/Utf8.h"

namespace {

// The middle line of a staff in the current row, as a fine position.
constexpr int32_t kMiddleLineFine = 0x8800400;

// Counts characters, not bytes, so an accented letter stored as two bytes of UTF-8 does not push
// the dashed line further right.
int32_t CharCount(const std::string& text) { return static_cast<int32_t>(DecodeUtf8(text).size()); }

}  // namespace

// Takes pixels as the drawing calls use them and adds the viewport origin for the clip rectangle.
// Top and bottom may come in either order, but left and right are used as given. The sums run in
// 64 bits and are clamped, so extreme coordinates do not wrap. Callers check m_dc first.
void CScorePainter::ClipBox(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const TGfxPoint shift = m_dc->GetViewportOrg();
  m_dc->SelectClipRects({{ClampToInt(int64_t{left} + shift.x), ClampToInt(int64_t{std::min(top, bottom)} + shift.y),
                          ClampToInt(int64_t{right} + shift.x),
                          ClampToInt(int64_t{std::max(top, bottom)} + shift.y)}});
}

void CScorePainter::DrawBeam(int32_t length, int32_t rise, int32_t x, int32_t clipLeft, int32_t clipRight,
                             int32_t position, bool small, bool secondary) {
  if (!m_dc || !GetCurrentRow() || clipLeft >= clipRight || length < 1) return;
  const int32_t S = GetLineSpacing();
  const int32_t X1 = DeviceX(x);
  const int32_t X2 = DeviceX(ClampToInt(int64_t{x} + length));
  // Thickness in fine units, 512 to a staff space. At spacing 10, a beam on the middle line has
  // its lower edge at 0x8800400 - 187 = 0x8800345: one position down is 5 pixels, less 5 * 69 /
  // 255 = 1, so the beam is 4 pixels thick.
  int32_t t = small ? 93 : 187;
  if (secondary) t /= 2;
  // The given position is the beam's upper edge: o and r are the upper left and right corners, v
  // and u the lower ones. A positive rise lifts the right end.
  const int32_t o = FinePositionToY(position);
  const int32_t r = FinePositionToY(ClampToInt(int64_t{position} + rise));
  int32_t u = FinePositionToY(ClampToInt(int64_t{position} + rise - t));
  int32_t v = FinePositionToY(ClampToInt(int64_t{position} - t));
  // However small the staff, a beam covers a pixel at each end.
  u = std::max(u, r + 1);
  v = std::max(v, o + 1);
  // A secondary tremolo bar keeps clear of the note heads.
  const int32_t inset = secondary ? S / 2 : 0;
  // The extra pixel above and below also leaves room for the one that the next step may add to a
  // lower corner.
  ClipBox(DeviceX(clipLeft) + inset, std::min({o, r, u, v}) - 1, DeviceX(clipRight) - inset,
          std::max({o, r, u, v}) + 1);
  // Rounding can leave the two ends with different thickness. Both differences are negative, so
  // the smaller one marks the thicker end, and the other end gains a pixel: 4 pixels at the left
  // and 3 at the right become 4 and 4.
  if (o - v < r - u) {
    u += 1;
  } else if (r - u < o - v) {
    v += 1;
  }
  m_dc->Polygon({{X1, o}, {X2, r}, {X2, u}, {X1, v}});
  ClearClip();
}

void CScorePainter::DrawBeams(int count, int32_t length, int32_t rise, int32_t x, int32_t clipLeft,
                              int32_t clipRight, int32_t position, bool upward, bool small) {
  const int32_t l = small ? 187 : 375;
  // DrawBeam hangs a beam down from its position. Stacking upward therefore starts one thickness
  // higher, which puts the lower edge of the first beam on the given position; stacking downward
  // puts its upper edge there. With l = 375 the upward beams start at +187, +562 and +937, leaving
  // gaps about as wide as a beam.
  int32_t p = upward ? position + l / 2 : position;
  for (int i = 0; i < count; ++i, p += upward ? l : -l) {
    DrawBeam(length, rise, x, clipLeft, clipRight, p, small, false);
  }
}

void CScorePainter::DrawTremoloBars(int count, int32_t length, int32_t rise, int32_t x, int32_t clipLeft,
                                    int32_t clipRight, int32_t position, bool upward) {
  int32_t p = upward ? position + 187 : position;
  for (int i = 0; i < count; ++i, p += upward ? 375 : -375) {
    // The first bar is a full beam; those after it are half as thick and clipped by half a space
    // at both ends.
    DrawBeam(length, rise, x, clipLeft, clipRight, p, false, i > 0);
  }
}

void CScorePainter::DrawSlurOrTie(const TGfxPoint* points, int32_t clipLeft, int32_t clipRight) {
  if (!m_dc || !GetCurrentRow() || !points) return;
  TGfxPoint device[4];
  for (int i = 0; i < 4; ++i) device[i] = {DeviceX(points[i].x), FinePositionToY(points[i].y)};
  int32_t top = device[0].y, bottom = device[0].y;
  for (const TGfxPoint& p : device) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  // A Bézier curve stays within the hull of its control points, so the box around the four points
  // holds its path; the 5 pixels make room for its thickness.
  ClipBox(DeviceX(clipLeft), top - 5, DeviceX(clipRight), bottom + 5);
  // Filled and tapered at every size: a curve one pixel thick at its middle
  // would be a hairline.
  DrawTaperedCurve(m_dc, device, std::max(2, GetLineSpacing() / 5), true);
  ClearClip();
}

void CScorePainter::DrawBezier(const int32_t* points, int32_t clipLeft, int32_t clipRight) {
  if (!points) return;
  // The flat array holds eight values, an x followed by a fine position for each of the four
  // points.
  const TGfxPoint curve[4] = {{points[0], points[1]}, {points[2], points[3]}, {points[4], points[5]}, {points[6], points[7]}};
  DrawSlurOrTie(curve, clipLeft, clipRight);
}

void CScorePainter::DrawTupletBracket(int32_t x1, int32_t position1, int32_t clipLeft, int32_t clipRight, int32_t x2,
                                      int32_t position2, const std::string& text, int style, bool small,
                                      bool inside) {
  if (!m_dc || !GetCurrentRow()) return;
  const int32_t S = GetLineSpacing();
  const int32_t X1 = DeviceX(x1), X2 = DeviceX(x2);
  const int32_t y1 = FinePositionToY(position1), y2 = FinePositionToY(position2);
  // 512 fine units are two half spaces, so h is one staff space in pixels, measured at the bracket
  // itself.
  int32_t h = y1 - FinePositionToY(ClampToInt(int64_t{position1} + 512));
  if (small) h /= 2;
  const bool below = position1 < kMiddleLineFine;
  // Position 0 lies thousands of half spaces below a staff whose lines sit near 0x8000, so this
  // box limits the bracket sideways and leaves it practically open downward.
  ClipBox(DeviceX(clipLeft), 0, ClampToInt(int64_t{DeviceX(clipRight)} + 1), FinePositionToY(0));
  // y grows downward, so the minus sign makes the hooks of a bracket below the staff point up,
  // towards the staff.
  const int32_t hook = below ? -h : h;
  if (style == 0 || style == 1) {
    const int32_t D = Scaled(45);
    // Line and hooks form one closed outline of thickness D, so they join without a seam. A style
    // other than 0, 1 or 2 draws the number alone.
    m_dc->Polygon({{X1, y1 + hook},
                   {X1, y1},
                   {X2, y2},
                   {X2, y2 + hook},
                   {X2 - D, y2 + hook},
                   {X2 - D, y2 + D},
                   {X1 + D, y1 + D},
                   {X1 + D, y1 + hook}});
  } else if (style == 2) {
    const int32_t q = (X2 - X1) / 4;
    // The arc bulges away from the staff. With both inner control points moved by S, its middle
    // lies three quarters of S from the straight line between the ends.
    const int32_t bow = below ? S : -S;
    const TGfxPoint curve[4] = {{X1, y1}, {X1 + q, y1 + bow}, {X2 - q, y2 + bow}, {X2, y2}};
    DrawTaperedCurve(m_dc, curve, std::max(1, S / 5), true);
  }
  PrepareFonts(small ? S / 2 : S);
  const int32_t xm = (X1 + X2) / 2;
  const int32_t ym = (y1 + y2) / 2;
  // The number stands off by a full space from an arc, since the arc's middle is already 0.75 of a
  // space out, and by half a space from a straight bracket.
  const int32_t e = style == 2 ? S : S / 2;
  const uint32_t baselineCentre = TA_BASELINE | TA_CENTER;
  const uint32_t topCentre = TA_TOP | TA_CENTER;
  if (inside && below) {
    m_fonts.DrawTextAligned(xm, ym - S / 2, CScoreFontTable::kTupletNumbers, text, baselineCentre);
  } else if (inside) {
    m_fonts.DrawTextAligned(xm, ym + e, CScoreFontTable::kTupletNumbers, text, topCentre);
  } else if (!below) {
    m_fonts.DrawTextAligned(xm, ym - e, CScoreFontTable::kTupletNumbers, text, baselineCentre);
  } else {
    m_fonts.DrawTextAligned(xm, ym + e, CScoreFontTable::kTupletNumbers, text, topCentre);
  }
  ClearClip();
}

void CScorePainter::DrawHairpin(int32_t xStart, int32_t clipLeft, int32_t clipRight, int32_t xEnd, bool opensAtEnd,
                                int32_t position1, int32_t position2) {
  if (!m_dc || !GetCurrentRow()) return;
  const int32_t y1 = FinePositionToY(position1), y2 = FinePositionToY(position2);
  const int32_t m = (y1 + y2) / 2;
  const int32_t p = HairpinWidth();
  ClipBox(DeviceX(clipLeft), std::min(y1, y2) - p - 1, DeviceX(clipRight), std::max(y1, y2) + p + 1);
  const TGfxPen pen = m_dc->GetPen();
  PushPen(pen.color, p, pen.style);
  const int32_t open = DeviceX(opensAtEnd ? xEnd : xStart);
  const int32_t closed = DeviceX(opensAtEnd ? xStart : xEnd);
  // The second arm mirrors y1 about m instead of using y2, so both arms open equally even after m
  // is rounded: y1 = 100 and y2 = 107 give m = 103 and ends at 100 and 106.
  m_dc->MoveTo(open, 2 * m - y1);
  m_dc->LineTo(closed, m);
  m_dc->LineTo(open, y1);
  PopPen(1);
  ClearClip();
}

int32_t CScorePainter::HairpinWidth() const { return LineThickness(kThinLine); }

void CScorePainter::DrawDashedExtension(int32_t xStart, int32_t clipLeft, int32_t clipRight, int32_t xEnd,
                                        int32_t position, int32_t hookPosition, int32_t offset) {
  if (!m_dc || !GetCurrentRow()) return;
  const int32_t y1 = FinePositionToY(position), y2 = FinePositionToY(hookPosition);
  // With e one more than the hook's length, the box from y1 - e to y2 + e covers the hook
  // whichever way it points.
  const int32_t e = std::abs(y2 - y1) + 1;
  ClipBox(DeviceX(clipLeft), y1 - e, ClampToInt(int64_t{DeviceX(clipRight)} + 1), y2 + e);
  // The offset is in pixels and is added after scaling, to leave room for a word or sign. If it
  // reaches past xEnd, neither line nor hook is drawn.
  const int32_t from = ClampToInt(int64_t{DeviceX(xStart)} + offset);
  const int32_t to = DeviceX(xEnd);
  if (from < to) {
    TGfxPen pen = m_dc->GetPen();
    // A one-pixel line all but vanishes from a printed page: the line is at
    // least as heavy as a hairpin's at this zoom.
    pen.width = std::max(pen.width, HairpinWidth());
    const TGfxPen previous = m_dc->SelectPen({pen.color, pen.width, EPenStyle::kDash});
    m_dc->MoveTo(from, y1);
    m_dc->LineTo(to, y1);
    // The hook continues from where the dashed line ended, so the pen may change here but the
    // current point must not. A solid pen draws the short hook whole, wherever the dash pattern
    // stopped.
    m_dc->SelectPen({pen.color, pen.width, EPenStyle::kSolid});
    m_dc->LineTo(to, y2);
    m_dc->SelectPen(previous);
  }
  ClearClip();
}

void CScorePainter::DrawOctaveLine(bool withText, int32_t xStart, int32_t clipLeft, int32_t clipRight, int32_t xEnd,
                                   bool above, int32_t position) {
  if (!m_dc || !GetCurrentRow()) return;
  const int32_t S = GetLineSpacing();
  PrepareFonts(S);
  if (withText) m_fonts.DrawOctaveText(DeviceX(xStart), FinePositionToY(position), above);
  // At or below the middle line the hook points up.
  const int32_t hook = position < kMiddleLineFine + 1 ? position + 256 : position - 256;
  // The line starts three and a half spaces after xStart even when the text is left out. On later
  // segments the clip cuts off what lies before them.
  DrawDashedExtension(xStart, clipLeft, clipRight, xEnd, position, hook, S * 7 / 2);
}

bool CScorePainter::DrawWordSpan(int64_t wordSpacings, uint32_t flags, bool withLine, int32_t position,
                                 int32_t xStart, int32_t clipLeft, int32_t clipRight, int32_t xEnd) {
  const int32_t S = GetLineSpacing();
  if (withLine) {
    PushSolidColor(ChooseColor(-1, flags | 0x10, 0));
    const int32_t hook = position > kMiddleLineFine ? position - 256 : position + 256;
    DrawDashedExtension(xStart, clipLeft, clipRight, xEnd, position, hook, ClampToInt(wordSpacings * S));
    PopColor(1);
  }
  // The word belongs to the span's first segment.
  if (xStart != clipLeft) return false;
  PrepareFonts(S);
  return true;
}

void CScorePainter::DrawCrescendoSpan(int32_t x, int32_t position, bool crescendo, uint32_t flags, bool withLine,
                                      int32_t xStart, int32_t clipLeft, int32_t clipRight, int32_t xEnd) {
  if (!m_dc || !GetCurrentRow()) return;
  if (DrawWordSpan(10, flags, withLine, position, xStart, clipLeft, clipRight, xEnd)) {
    m_fonts.DrawCrescendoWord(DeviceX(x), FinePositionToY(position), crescendo);
  }
}

void CScorePainter::DrawDynamicTextSpan(int32_t x, int32_t position, const std::string& text, uint32_t flags,
                                        bool withLine, int32_t xStart, int32_t clipLeft, int32_t clipRight,
                                        int32_t xEnd) {
  if (!m_dc || !GetCurrentRow()) return;
  // One staff space is reserved per character, so a text of six characters starts its line six
  // spaces in.
  if (DrawWordSpan(int64_t{CharCount(text)}, flags, withLine, position, xStart, clipLeft, clipRight, xEnd)) {
    m_fonts.DrawDynamicText(DeviceX(x), FinePositionToY(position), text);
  }
}

void CScorePainter::DrawTempoChangeSpan(int32_t x, int32_t position, int kind, uint32_t flags, bool withLine,
                                        int32_t xStart, int32_t clipLeft, int32_t clipRight, int32_t xEnd) {
  if (!m_dc || !GetCurrentRow()) return;
  if (DrawWordSpan(5, flags, withLine, position, xStart, clipLeft, clipRight, xEnd)) {
    m_fonts.DrawTempoChangeWord(DeviceX(x), FinePositionToY(position), kind);
  }
}

void CScorePainter::DrawTempoTextSpan(int32_t x, int32_t position, const std::string& text, uint32_t flags,
                                      bool withLine, int32_t xStart, int32_t clipLeft, int32_t clipRight,
                                      int32_t xEnd) {
  if (!m_dc || !GetCurrentRow()) return;
  if (DrawWordSpan(int64_t{CharCount(text)}, flags, withLine, position, xStart, clipLeft, clipRight, xEnd)) {
    m_fonts.DrawTempoText(DeviceX(x), FinePositionToY(position), text);
  }
}

void CScorePainter::DrawTrill(bool withSign, int32_t xStart, int32_t clipLeft, int32_t clipRight, int32_t xEnd,
                              int32_t position, int accidental) {
  if (!m_dc || !GetCurrentRow()) return;
  const int32_t S = GetLineSpacing();
  PrepareFonts(S);
  const int32_t X0 = DeviceX(xStart);
  const int32_t y = FinePositionToY(position);
  if (withSign) m_fonts.DrawTrillSign(X0, y, accidental);
  // Two staff spaces after xStart are kept for the sign, drawn or not: at spacing 10, a trill from
  // 100 to 180 gets a wavy line of 60 pixels. The early return comes before the clip is set, so
  // nothing needs clearing.
  const int64_t length = int64_t{DeviceX(xEnd)} - X0 - 2 * S;
  if (length <= 0) return;
  ClipBox(DeviceX(clipLeft), y - S, DeviceX(clipRight), y + S);
  m_fonts.DrawTrillLine(X0 + 2 * S, y, ClampToInt(length));
  ClearClip();
}

void CScorePainter::DrawPedalLine(int32_t xStart, int32_t clipLeft, int32_t clipRight, int32_t xEnd,
                                  int32_t linePosition, int32_t hookPosition, const std::vector<int32_t>& changes) {
  if (!m_dc || !GetCurrentRow()) return;
  const int32_t h = GetLineSpacing();
  const int32_t y1 = FinePositionToY(linePosition), y2 = FinePositionToY(hookPosition);
  ClipBox(DeviceX(clipLeft) - 1, std::min(y1, y2) - 1, DeviceX(clipRight) + 1, std::max(y1, y2) + 1);
  const int32_t start = DeviceX(xStart);
  m_dc->MoveTo(start, y2);
  m_dc->LineTo(start, y1);
  // The pedal line is one continuous stroke, so the changes must come in ascending order or it
  // would run back over itself. They are offsets from clipLeft, not from xStart. A change dips
  // halfway to the hook's height, starting one space before its point and returning to the line
  // one space after.
  for (int32_t c : changes) {
    const int32_t o = DeviceX(ClampToInt(int64_t{clipLeft} + c));
    m_dc->LineTo(o - h, y1);
    m_dc->LineTo(o, (y1 + y2) / 2);
    m_dc->LineTo(o + h, y1);
  }
  const int32_t end = DeviceX(xEnd);
  m_dc->LineTo(end, y1);
  m_dc->LineTo(end, y2);
  ClearClip();
}

void CScorePainter::DrawPedalNotch(int32_t x0, int32_t clipLeft, int32_t clipRight, int32_t x1, int32_t position1,
                                   int32_t position2) {
  if (!m_dc || !GetCurrentRow()) return;
  const int32_t y1 = FinePositionToY(position1), y2 = FinePositionToY(position2);
  ClipBox(DeviceX(clipLeft) - 1, std::min(y1, y2) - 1, DeviceX(clipRight) + 1, std::max(y1, y2) + 1);
  const int32_t X0 = DeviceX(x0), X1 = DeviceX(x1);
  // The stroke runs from the second height to the first at X0, slants back to the second at X1,
  // and ends upright at the first.
  m_dc->MoveTo(X0, y2);
  m_dc->LineTo(X0, y1);
  m_dc->LineTo(X1, y2);
  m_dc->LineTo(X1, y1);
  ClearClip();
}

void CScorePainter::DrawGlissandoLine(int32_t x1, int32_t position1, int32_t x2, int32_t position2, int32_t clipLeft,
                                      int32_t clipRight) {
  if (!m_dc || !GetCurrentRow()) return;
  const int32_t y1 = FinePositionToY(position1), y2 = FinePositionToY(position2);
  ClipBox(DeviceX(clipLeft), std::min(y1, y2) - 10, DeviceX(clipRight), std::max(y1, y2) + 10);
  PushPen(m_dc->GetTextColor(), Scaled(2), EPenStyle::kSolid);
  m_dc->MoveTo(DeviceX(x1), y1);
  m_dc->LineTo(DeviceX(x2), y2);
  PopPen(1);
  ClearClip();
}

void CScorePainter::DrawNoteLine(int32_t x1, int32_t position1, int32_t x2, int32_t position2, bool dashed,
                                 int32_t voiceIndex, uint32_t flags) {
  if (!m_dc || !GetCurrentRow()) return;
  const int32_t S = GetLineSpacing();
  PushPen(ChooseColor(voiceIndex, flags, 0), m_lineWidth, EPenStyle::kSolid);
  // Half a space is taken off both ends so that the line starts and stops clear of the note heads.
  const int32_t X1 = DeviceX(x1) + S / 2, X2 = DeviceX(x2) - S / 2;
  const int32_t y1 = FinePositionToY(position1), y2 = FinePositionToY(position2);
  if (dashed) {
    DrawDashedLine(X1, y1, X2, y2, S / 2);
  } else {
    m_dc->MoveTo(X1, y1);
    m_dc->LineTo(X2, y2);
  }
  PopPen(1);
}

void CScorePainter::DrawDashedLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t dash) {
  if (!m_dc) return;
  dash = std::max(1, dash);  // a dash of no length would never reach the end
  const int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
  // Steps run along the longer axis and the other coordinate is interpolated. A span of zero thus
  // means that both differences are zero, and after the return below point never divides by zero.
  const bool alongX = std::abs(dx) >= std::abs(dy);
  const int64_t span = alongX ? dx : dy;
  if (span == 0) return;
  const int64_t direction = span > 0 ? 1 : -1;
  const int64_t total = std::abs(span);
  auto point = [&](int64_t step) -> TGfxPoint {
    const int64_t along = direction * step;
    if (alongX) return {ClampToInt(x1 + along), ClampToInt(y1 + dy * along / dx)};
    return {ClampToInt(x1 + dx * along / dy), ClampToInt(y1 + along)};
  };
  // Dashes and gaps are equally long, and the last dash is cut at the end point. From (0, 0) to
  // (20, 10) with a dash of 5, the first two run from (0, 0) to (5, 2) and from (10, 5) to (15,
  // 7).
  for (int64_t step = 0; step <= total; step += 2 * int64_t{dash}) {
    const TGfxPoint a = point(step);
    const TGfxPoint b = point(std::min(total, step + dash));
    m_dc->MoveTo(a.x, a.y);
    m_dc->LineTo(b.x, b.y);
  }
}

void CScorePainter::DrawCrossStaffArpeggio(int32_t x, const void* rowKey1, int32_t position1, const void* rowKey2,
                                           int32_t position2, bool arrow) {
  if (!m_dc) return;
  // Heights depend on the selected row, so the method selects both rows in turn and must take y1
  // before moving to the second. The saved page and row are put back even if a key is not found,
  // in which case nothing is drawn. The fonts take the first row's size.
  const int page = m_page, row = m_row;
  const int32_t X = DeviceX(x);
  if (SelectRow(rowKey1) && GetCurrentRow()) {
    const int32_t y1 = FinePositionToY(position1);
    PrepareFonts(GetLineSpacing());
    if (SelectRow(rowKey2) && GetCurrentRow()) m_fonts.DrawArpeggioLine(X, y1, FinePositionToY(position2), arrow);
  }
  m_page = page;
  m_row = row;
}

void CScorePainter::DrawPedalSpan(int kind, int32_t xStart, int32_t clipLeft, int32_t clipRight, int32_t xEnd,
                                  int32_t nearCode, int32_t farCode, const std::vector<int32_t>& notches) {
  // A notch has no use for the list of changes, so kind 7 ignores notches.
  if (kind == 7) {
    DrawPedalNotch(xStart, clipLeft, clipRight, xEnd, nearCode, farCode);
  } else {
    DrawPedalLine(xStart, clipLeft, clipRight, xEnd, nearCode, farCode, notches);
  }
}
