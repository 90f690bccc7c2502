/*
 * Puts single marks on the current row: rests, dynamics, words, clefs, signatures, jumps and
 * tablature figures. Most methods take one path: they return without a device context or a current
 * row, size the music fonts with PrepareFonts, turn x and the staff position into device
 * coordinates and leave the glyph to m_fonts. The current row and the prepared font size are
 * shared state. A row must therefore be selected before a call, and a method that draws with
 * m_fonts prepares its own size first, because the one before may have left another.
 */
#include <cstdio>

#include "display/painter/Painter.h"
#include "display/painter/TextDataDrawer.h"
#include "notation/TextData.h"
#include "platform/gfx/DeviceContext.h"

namespace {

constexpr uint32_t kMarkBaselineCenter = TA_BASELINE | TA_CENTER;
constexpr uint32_t kMarkBaselineRight = TA_BASELINE | TA_RIGHT;

std::string Number(int value) {
  // Room enough for a 32-bit int: -2147483648 takes 11 characters and the terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%i", value);
  return text;
}

}  // namespace

// A coarse position counts half spaces and goes through PositionToY. The methods that take a plain
// position expect the fine form, 256 units to a half space, and go through FinePositionToY; mixing
// the two puts the mark far off.
void CScorePainter::DrawRestAt(int32_t x, int durationCode, int32_t coarse) {
  if (!m_dc || !GetCurrentRow()) return;
  PrepareFonts(GetLineSpacing());
  m_fonts.DrawRest(DeviceX(x), PositionToY(coarse), durationCode);
}

void CScorePainter::DrawDynamicAt(int32_t x, int32_t position, int kind) {
  if (!m_dc || !GetCurrentRow()) return;
  PrepareFonts(GetLineSpacing());
  m_fonts.DrawDynamic(DeviceX(x), FinePositionToY(position), kind);
}

void CScorePainter::DrawDynamicTextAt(int32_t x, int32_t position, const std::string& text) {
  if (!m_dc || !GetCurrentRow()) return;
  PrepareFonts(GetLineSpacing());
  m_fonts.DrawDynamicText(DeviceX(x), FinePositionToY(position), text);
}

void CScorePainter::DrawTempoWordAt(int32_t x, int32_t position, int kind) {
  if (!m_dc || !GetCurrentRow()) return;
  PrepareFonts(GetLineSpacing());
  m_fonts.DrawTempoWord(DeviceX(x), FinePositionToY(position), kind);
}

void CScorePainter::DrawTempoTextAt(int32_t x, int32_t position, const std::string& text) {
  if (!m_dc || !GetCurrentRow()) return;
  PrepareFonts(GetLineSpacing());
  m_fonts.DrawTempoText(DeviceX(x), FinePositionToY(position), text);
}

void CScorePainter::DrawExpressionAt(int32_t x, int32_t position, const std::string& text) {
  if (!m_dc || !GetCurrentRow()) return;
  PrepareFonts(GetLineSpacing());
  m_fonts.DrawExpressionText(DeviceX(x), FinePositionToY(position), text);
}

void CScorePainter::DrawBreathMarkAt(int32_t x, int32_t position) {
  if (!m_dc || !GetCurrentRow()) return;
  PrepareFonts(GetLineSpacing());
  m_fonts.DrawBreathMark(DeviceX(x), FinePositionToY(position));
}

void CScorePainter::DrawPedalMarkAt(int32_t x, int32_t position, int kind) {
  if (!m_dc || !GetCurrentRow()) return;
  PrepareFonts(GetLineSpacing());
  m_fonts.DrawPedalMark(DeviceX(x), FinePositionToY(position), kind);
}

void CScorePainter::DrawRehearsalMarkAt(int32_t x, int32_t position, int value) {
  if (!m_dc || !GetCurrentRow()) return;
  PrepareFonts(GetLineSpacing());
  m_fonts.DrawRehearsalMark(DeviceX(x), FinePositionToY(position), value, m_rehearsalLetters);
}

void CScorePainter::DrawMetronomeAt(int32_t x, int32_t position, int durationCode, int dots, int beatsPerMinute) {
  if (!m_dc || !GetCurrentRow()) return;
  // The mark is set at three quarters of the row's size: a spacing of 8 prepares the fonts for 6.
  PrepareFonts(GetLineSpacing() * 3 / 4);
  m_fonts.DrawMetronomeMark(DeviceX(x), FinePositionToY(position), durationCode, dots, beatsPerMinute);
}

void CScorePainter::DrawTextAt(int32_t x, int32_t position, const CTextData& text) {
  if (!m_dc || !GetCurrentRow()) return;
  // The text brings its own styles and is scaled by the zoom, so the music fonts need no
  // preparation here.
  CTextDataDrawer drawer(m_dc, &text, m_textStyles, m_zoom, false);
  drawer.Draw(DeviceX(x), FinePositionToY(position));
}

void CScorePainter::DrawSmallRestAt(int32_t x, int durationCode, int dots, bool above) {
  const TPainterRow* row = GetCurrentRow();
  if (!m_dc || !row) return;
  const int32_t S = row->spacing;
  PrepareFonts(S / 2);
  const int32_t y = above ? row->y - S / 2 - S
                          : S / 2 + S * ((row->topPosition - row->bottomPosition) / 2 + 1) + row->y;
  const int32_t X = DeviceX(x);
  m_fonts.DrawRest(X + S / 2, y, durationCode);
  // Multiplying before dividing keeps rounding errors from adding up along the dots. With S = 16
  // they stand 20, 26 and 32 pixels right of X.
  for (int i = 0; i < dots; ++i) m_fonts.DrawDot(X + S / 2 + S * (i + 2) * 3 / 8, y);
}

// Draws a rhythm sign outside the tablature staff, starting one space away from it and reaching
// one and a half spaces further out. stemTop is the end with the head and stemBottom the end with
// the flags, whichever is higher on the page: above a row at y = 100 with S = 8 they are 92 and
// 80.
void CScorePainter::DrawTabRhythmStem(int32_t x, int durationCode, int dots, bool above) {
  const TPainterRow* row = GetCurrentRow();
  if (!m_dc || !row) return;
  const int32_t S = row->spacing;
  const int32_t lw = m_lineWidth;
  const int32_t left = DeviceX(x) - lw / 2 + (above ? S / 2 : 0);
  int32_t stemTop = 0;
  int32_t stemBottom = 0;
  if (above) {
    stemTop = row->y - S;
    stemBottom = stemTop - S / 2 - S;
  } else {
    stemTop = S * ((row->topPosition - row->bottomPosition) / 2 + 1) + row->y;
    stemBottom = stemTop + S + S / 2;
  }
  // Codes 1 and 2 have no stem. FillBetween sorts its corners, so the stem may run up or down.
  if (durationCode > 2) FillBetween(left, stemTop, left + lw, stemBottom);
  PrepareFonts(S / 2);
  // Code 4 is a bare stem; from 5 on each step adds a flag, so code 6 passes 2.
  if (durationCode > 4) m_fonts.DrawFlags(left, stemBottom, durationCode - 4, !above);
  if (durationCode >= 4) {
    m_fonts.DrawNoteHead(left, stemTop, 0, false, above, lw);
  } else if (durationCode == 3) {
    m_fonts.DrawNoteHead(left, stemTop, 0, true, above, lw);
  } else {
    m_fonts.DrawWholeNoteHead(left, stemTop, durationCode, above);
  }
  for (int i = 1; i <= dots; ++i) {
    if (above) {
      // Rounding up moves the dot down by at least one pixel, even at a spacing of 1.
      m_fonts.DrawDot(left + lw + i * S * 3 / 8 - S * 3 / 16, stemTop + (S + 5) / 6);
    } else {
      m_fonts.DrawDot(left + lw + i * S * 3 / 8 + S * 5 / 12, stemTop - S / 6);
    }
  }
}

// Kinds 6 to 9 are clefs with an octave figure: 6 and 7 share glyph 1, 8 and 9 share glyph 2, and
// the even kinds carry the 8 above, the odd ones below. Other kinds pass straight through as glyph
// numbers.
void CScorePainter::DrawClefAt(int kind, int32_t x, int32_t coarse, bool small) {
  if (!m_dc || !GetCurrentRow()) return;
  const int32_t S = GetLineSpacing();
  const int32_t X = DeviceX(x);
  const int32_t y = PositionToY(coarse);
  PrepareFonts(S);
  // The figure's offsets are all multiples of d, so shrinking d for a small clef pulls the 8 in
  // with it. For kind 6 and S = 16 it sits 48 above y, for the small clef 24.
  int32_t d = S;
  switch (kind) {
    case 6:
      if (small) d = S / 2;
      m_fonts.DrawTextAligned(X + d / 2, y - 3 * d, CScoreFontTable::kOctaveFigure, "8", kMarkBaselineCenter);
      break;
    case 7: {
      if (small) d = 3 * S / 4;
      // Two and a half d, used both across and down: 40 for d = 16, 30 for the small clef's 12.
      const int32_t h = d / 2 + 2 * d;
      m_fonts.DrawTextAligned(X + h, y + h, CScoreFontTable::kOctaveFigure, "8", kMarkBaselineCenter);
      break;
    }
    case 8:
      if (small) d = 3 * S / 4;
      m_fonts.DrawTextAligned(X + d / 2, y - d, CScoreFontTable::kOctaveFigure, "8", kMarkBaselineCenter);
      break;
    case 9:
      if (small) d = 3 * S / 4;
      m_fonts.DrawTextAligned(X + 2 * d, y + 3 * d, CScoreFontTable::kOctaveFigure, "8", kMarkBaselineCenter);
      break;
    default:
      break;
  }
  const int glyph = kind == 6 || kind == 7 ? 1 : kind == 8 || kind == 9 ? 2 : kind;
  m_fonts.DrawClefGlyph(glyph, small, X, y);
}

void CScorePainter::DrawKeySignatureAt(int32_t x, int accidentalCode, int cancelCount, const int32_t* cancelPositions,
                                       int count, const int32_t* positions) {
  if (!m_dc || !GetCurrentRow()) return;
  const int32_t S = GetLineSpacing();
  PrepareFonts(S);
  // x0 runs on through both loops, so the new signature starts where the cancelling signs end.
  // With S = 8, two cancels stand at 4 and 12 and the first new accidental at 20. A null array
  // skips its loop and takes no room.
  int32_t x0 = DeviceX(x) + S / 2;
  for (int i = 0; cancelPositions && i < cancelCount; ++i, x0 += S) {
    m_fonts.DrawAccidental(x0, PositionToY(cancelPositions[i]), 0x08, false);
  }
  for (int i = 0; positions && i < count; ++i, x0 += S) {
    m_fonts.DrawAccidental(x0, PositionToY(positions[i]), accidentalCode, false);
  }
}

void CScorePainter::DrawTimeSignatureAt(int32_t x, int numerator, int denominator, bool small) {
  const TPainterRow* row = GetCurrentRow();
  if (!m_dc || !row) return;
  const int32_t S = row->spacing;
  int32_t y = 0;
  if (small) {
    PrepareFonts(S / 2);
    // The small signature stands above the staff, one and a half spaces over row->y; the full one
    // hangs on a fixed position in the row, whatever lines the row has.
    y = row->y - S / 2 - S;
  } else {
    PrepareFonts(S);
    y = PositionToY(0x8004 | kCurrentRow);
  }
  m_fonts.DrawTimeSignature(DeviceX(x), y, numerator, denominator);
}

void CScorePainter::DrawMeasureNumber(int number) {
  const TPainterRow* row = GetCurrentRow();
  if (!m_dc || !row || number < 1) return;
  PrepareFonts(row->spacing);
  // The number is centred on the origin m_originX, half a space above the row, and not on the x of
  // a bar.
  m_fonts.DrawTextAligned(ToDevice(m_originX), row->y - row->spacing / 2, CScoreFontTable::kMeasureNumbers,
                          Number(number), kMarkBaselineCenter);
}

void CScorePainter::DrawJumpAt(int32_t x, int32_t position, int kind) {
  if (!m_dc || !GetCurrentRow()) return;
  const int32_t S = GetLineSpacing();
  PrepareFonts(S);
  const int32_t X = DeviceX(x);
  const int32_t Y = FinePositionToY(position);
  // Indexed directly by kind. The null entries are for 0 and 6, which the case list below keeps
  // away from the table; a kind added to that list needs a word here.
  static const char* const kWords[] = {nullptr,        "d.c. al coda", "d.s. al coda", "d.c. al fine",
                                       "d.c. al segno", "Fine",         nullptr,        "d.s. al fine"};
  switch (kind) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 7:
      // Right-aligned, so the words end one space past x and grow to the left.
      m_fonts.DrawTextAligned(X + S, Y, CScoreFontTable::kJumpTexts, kWords[kind], kMarkBaselineRight);
      break;
    case 11:
      m_fonts.DrawTextAligned(X, Y, CScoreFontTable::kJumpTexts, "D.C.", kMarkBaselineCenter);
      break;
    case 12:
      m_fonts.DrawTextAligned(X, Y, CScoreFontTable::kJumpTexts, "D.S.", kMarkBaselineCenter);
      break;
    case 6:
      m_fonts.DrawSegnoSign(X, Y);
      break;
    case 8:
      m_fonts.DrawCodaSign(X, Y);
      break;
    case 9:
      m_fonts.DrawToCoda(X, Y);
      break;
    default:
      break;
  }
}

void CScorePainter::DrawTabNumberAt(int32_t x, int32_t coarse, int fret) {
  if (!m_dc || !GetCurrentRow()) return;
  PrepareFonts(GetLineSpacing());
  const int32_t X = DeviceX(x);
  const int32_t Y = PositionToY(coarse);
  // The order of the two passes matters. The first uses the colour DrawPage fills a plain page
  // with and a nonzero last argument, the second the restored colour and 0; the other way round
  // the page colour would land on the number. The added 1 keeps that argument above zero when
  // Scaled gives 0.
  PushSolidColor(ChooseColor(-1, 0x20, 0));
  m_fonts.DrawTabNumber(X, Y, fret, 1 + Scaled(91));
  PopColor(1);
  m_fonts.DrawTabNumber(X, Y, fret, 0);
}

void CScorePainter::DrawTabClefText(int32_t x, int32_t coarse, const std::string& text) {
  if (!m_dc || !GetCurrentRow()) return;
  PrepareFonts(GetLineSpacing());
  const int32_t X = DeviceX(x);
  const int32_t Y = PositionToY(coarse);
  // The same two passes as in DrawTabNumberAt, in the same order.
  PushSolidColor(ChooseColor(-1, 0x20, 0));
  m_fonts.DrawTabText(X, Y, text, 1 + Scaled(91));
  PopColor(1);
  m_fonts.DrawTabText(X, Y, text, 0);
}

// Takes any two opposite corners. The frame is drawn as lines, so what lies inside it stays
// visible, and the last LineTo returns to the first corner to close it.
void CScorePainter::DrawTabNoteFrame(int32_t x1, int32_t position1, int32_t x2, int32_t position2) {
  if (!m_dc || !GetCurrentRow()) return;
  const int32_t X1 = DeviceX(x1), X2 = DeviceX(x2);
  const int32_t Y1 = FinePositionToY(position1), Y2 = FinePositionToY(position2);
  PushPen(0x0000aa, Scaled(182), EPenStyle::kSolid);
  m_dc->MoveTo(X1, Y1);
  m_dc->LineTo(X2, Y1);
  m_dc->LineTo(X2, Y2);
  m_dc->LineTo(X1, Y2);
  m_dc->LineTo(X1, Y1);
  PopPen(1);
}
