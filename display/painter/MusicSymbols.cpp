/*
 * Draws the symbols and words of a score into the current device context, sized by the staff size.
 * A symbol method selects the music font, sets the alignment, picks a single-byte code and hands
 * it on; DrawCodes turns codes into music font text and applies the shift, scale and turn of the
 * glyph table. Words go through DrawWord or straight to the device context. Font and alignment are
 * state of the context that stays after a call, so each must be set before the drawing or
 * measuring that relies on it. Without a context nothing is drawn.
 */
#include <cmath>
#include <cstdio>

#include "display/painter/MusicGlyphs.h"
#include "display/painter/ScoreFontTable.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/GfxFont.h"
#include "platform/text/Utf8.h"

namespace {

constexpr uint32_t kBaselineLeft = TA_BASELINE | TA_LEFT;
constexpr uint32_t kBaselineRight = TA_BASELINE | TA_RIGHT;
constexpr uint32_t kBaselineCenter = TA_BASELINE | TA_CENTER;

// The longest row of repeated characters a line is drawn with; a longer line
// is wider than any page.
constexpr int32_t kMaxRepeat = 4096;

// One accidental with its four glyph codes. The key is held without the parenthesis bit 0x04.
struct TAccidentalCodes {
  int code;
  uint8_t plain, parenthesised, small, smallParenthesised;
};

constexpr TAccidentalCodes kAccidentals[] = {
    {0x80, 0x72, 0xa0, 0xa5, 0xaa}, {0xc0, 0x73, 0xa1, 0xa6, 0xab}, {0x20, 0x74, 0xa2, 0xa7, 0xac},
    {0x30, 0x75, 0xa3, 0xa8, 0xad}, {0x08, 0x76, 0xa4, 0xa9, 0xae},
};

// 0 for a code outside the table.
uint8_t AccidentalGlyph(int code, bool small) {
  const bool parenthesised = (code & 0x04) != 0;
  for (const TAccidentalCodes& a : kAccidentals) {
    // 0x84 is matched as 0x80 with parentheses: glyph 0xa0 at full size, 0xaa when small.
    if (a.code != (code & ~0x04)) continue;
    if (small) return parenthesised ? a.smallParenthesised : a.small;
    return parenthesised ? a.parenthesised : a.plain;
  }
  return 0;
}

std::string Decimal(int value) { return std::to_string(value); }

}  // namespace

void CScoreFontTable::SetAlign(uint32_t alignment) {
  if (m_dc) m_dc->SetTextAlign(alignment);
}

// Draws the codes as one text, so a single shift, scale and turn holds for the whole string: that
// of the first known code that is not a space. Strings should therefore mix only codes with equal
// values in the table, as the time signature figures are. Codes the table lacks are dropped.
void CScoreFontTable::DrawCodes(int32_t x, int32_t y, const std::string& codes) {
  if (!m_dc) return;
  std::string text;
  const TMusicGlyph* first = nullptr;
  for (unsigned char c : codes) {
    const TMusicGlyph* glyph = FindMusicGlyph(c);
    if (!glyph) continue;
    if (!first && c != ' ') first = glyph;
    text += EncodeUtf8(MusicGlyphText(*glyph));
  }
  if (text.empty()) return;
  // Only spaces were given; the space has no shift and full scale.
  if (!first) first = FindMusicGlyph(' ');
  const auto& font = m_dc->GetFont();
  // A staff space is a quarter em: with an em of 40 pixels, a shift of 3 raises the text by 30.
  const double space = font ? font->GetEmSize() / 4 : 0;
  const TTextTransform previous = m_dc->SetTextTransform({first->scale, first->quarterTurn});
  m_dc->TextOut(x, y - static_cast<int32_t>(std::lround(first->shift * space)), text);
  m_dc->SetTextTransform(previous);
}

// Measures in the font selected at the time, so the caller selects it first. The first code sets
// the scale and turn, and if the table lacks it the width is 0 whatever follows.
int32_t CScoreFontTable::CodesWidth(const std::string& codes) {
  if (!m_dc || codes.empty()) return 0;
  const TMusicGlyph* glyph = FindMusicGlyph(static_cast<unsigned char>(codes[0]));
  if (!glyph) return 0;
  std::string text;
  for (unsigned char c : codes) {
    if (const TMusicGlyph* g = FindMusicGlyph(c)) text += EncodeUtf8(MusicGlyphText(*g));
  }
  const TTextTransform previous = m_dc->SetTextTransform({glyph->scale, glyph->quarterTurn});
  const TGfxSize size = m_dc->GetTextExtent(text);
  m_dc->SetTextTransform(previous);
  return size.cx;
}

// Gives the box of a glyph as DrawCodes would place it: the table's shift is added to the origin,
// so callers can align by the box without knowing the shift. The metrics are those of the font now
// selected in dc.
bool CScoreFontTable::GetGlyphMetrics(CDeviceContext* dc, uint8_t code, TGlyphMetrics& metrics) const {
  const TMusicGlyph* glyph = FindMusicGlyph(code);
  if (!dc || !glyph) return false;
  const TTextTransform previous = dc->SetTextTransform({glyph->scale, glyph->quarterTurn});
  const bool found = dc->GetGlyphMetrics(glyph->codePoint, metrics);
  dc->SetTextTransform(previous);
  if (!found) return false;
  const double space = dc->GetFont() ? dc->GetFont()->GetEmSize() / 4 : 0;
  metrics.originY += static_cast<int32_t>(std::lround(glyph->shift * space));
  if (glyph->quarterTurn) {
    // A turned segment tiles by its advance, which now runs upwards.
    metrics.originY += metrics.cellIncY - metrics.blackBoxY;
    metrics.blackBoxY = metrics.cellIncY;
  }
  return true;
}

// Selects the font but leaves the alignment as it stands; a caller that needs a certain one sets
// it beforehand, as DrawTextAligned does.
void CScoreFontTable::DrawWord(int kind, int32_t x, int32_t y, const std::string& text) {
  if (!m_dc || text.empty()) return;
  SelectFont(kind);
  m_dc->TextOut(x, y, text);
}

// Shapes 1 to 5 are the codes 0xc4 to 0xc8 and ignore hollow; any other shape gives the ordinary
// hollow or black head.
void CScoreFontTable::DrawNoteHead(int32_t x, int32_t y, int shape, bool hollow, bool otherSide, int32_t width) {
  if (!m_dc) return;
  const int32_t S = m_staffSize;
  SelectFont(kMusic);
  SetAlign(otherSide ? kBaselineRight : kBaselineLeft);
  // Right-aligned at x + width, the head ends there whatever its own width.
  if (otherSide) x += width;
  const uint8_t code = shape >= 1 && shape <= 5 ? static_cast<uint8_t>(0xc3 + shape) : (hollow ? 0x4f : 0x4d);
  // The half space added here is taken back by the head's shift in the glyph table. With S = 10 it
  // is 6 pixels down against a shift of 5.5.
  DrawCode(x, y + (S + 1) / 2 + 1, code);
}

void CScoreFontTable::DrawGraceNoteHead(int32_t x, int32_t y, bool otherSide, int32_t width) {
  if (!m_dc) return;
  SelectFont(kMusic);
  SetAlign(otherSide ? kBaselineRight : kBaselineLeft);
  if (otherSide) x += width;
  DrawCode(x, y + m_staffSize / 4, 0x5b);
}

void CScoreFontTable::DrawWholeNoteHead(int32_t x, int32_t y, int durationCode, bool otherSide) {
  if (!m_dc) return;
  const int32_t S = m_staffSize;
  SelectFont(kMusic);
  SetAlign(otherSide ? kBaselineRight : kBaselineLeft);
  // The head moves a quarter space outwards, away from the side it is aligned to.
  x += otherSide ? S / 4 : -(S / 4);
  const bool breve = durationCode == 1;
  // The breve has a larger shift in the table, 0.8 instead of 0.55 of a space, and so starts a
  // further quarter space down.
  DrawCode(x, y + (S + 1) / 2 + 1 + (breve ? (S + 2) / 4 : 0), breve ? 0x45 : 0x44);
}

// One to five flags are consecutive codes, from 0x46 for stems up and from 0x54 for stems down:
// three flags up are 0x48. Flags for stems down are aligned by their bottom, which is why their
// table shift differs from that of the others.
void CScoreFontTable::DrawFlags(int32_t x, int32_t y, int count, bool down) {
  if (!m_dc || count < 1 || count > 5) return;
  SelectFont(kMusic);
  SetAlign(down ? (TA_BOTTOM | TA_LEFT) : kBaselineLeft);
  DrawCode(x, y + 3 * m_staffSize, static_cast<uint8_t>((down ? 0x54 : 0x46) + count - 1));
}

void CScoreFontTable::DrawGraceFlags(int32_t x, int32_t y, int count, bool down) {
  if (!m_dc || count < 1) return;
  static constexpr uint8_t kUp[] = {0x3a, 0xb4, 0xb6};
  static constexpr uint8_t kDown[] = {0x3b, 0xb5, 0xb7};
  // There is no grace glyph beyond three flags, so higher counts draw that one.
  const int i = count >= 3 ? 2 : count - 1;
  SelectFont(kMusic);
  SetAlign(kBaselineLeft);
  DrawCode(x, y, down ? kDown[i] : kUp[i]);
}

void CScoreFontTable::DrawTremoloStrokes(int32_t x, int32_t y, int count, bool down) {
  if (!m_dc || count < 1 || count > 4) return;
  const int32_t S = m_staffSize;
  SelectFont(kMusic);
  const uint8_t code = static_cast<uint8_t>(0x8f + count - 1);
  if (down) {
    SetAlign(TA_BOTTOM | TA_CENTER);
    DrawCode(x, y + S / 2 + 2 * S, code);
  } else {
    SetAlign(TA_TOP | TA_CENTER);
    // Fewer strokes start higher: with S = 10 one stroke has its top 30 pixels above y, three
    // strokes 20. The table's shift then raises them by one more space.
    DrawCode(x, y - (S / 2) * (5 - count) - S, code);
  }
}

void CScoreFontTable::DrawDot(int32_t x, int32_t y) {
  if (!m_dc) return;
  SelectFont(kMusic);
  SetAlign(kBaselineCenter);
  // The third of a space cancels the dot's shift of 1/3, which centres it on y.
  DrawCode(x, y + m_staffSize / 3, 0x42);
}

void CScoreFontTable::DrawAccidental(int32_t x, int32_t y, int code, bool rightAligned) {
  const uint8_t glyph = AccidentalGlyph(code, false);
  // An accidental code outside the table gives glyph 0 and draws nothing.
  if (!m_dc || !glyph) return;
  SelectFont(kMusic);
  SetAlign(rightAligned ? kBaselineRight : kBaselineCenter);
  DrawCode(x, y, glyph);
}

void CScoreFontTable::DrawSmallAccidental(int32_t x, int32_t y, int code, bool rightAligned) {
  const uint8_t glyph = AccidentalGlyph(code, true);
  if (!m_dc || !glyph) return;
  SelectFont(kMusic);
  SetAlign(rightAligned ? kBaselineRight : kBaselineCenter);
  DrawCode(x, y, glyph);
}

namespace {

// Indexed by duration code - 1, in step with the offsets in DrawRest.
constexpr uint8_t kRestCodes[] = {0x62, 0x61, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69};

}  // namespace

void CScoreFontTable::DrawRest(int32_t x, int32_t y, int durationCode) {
  if (!m_dc || durationCode < 1 || durationCode > 9) return;
  const int32_t S = m_staffSize;
  // Except for the second entry, which lifts its rest by a space, each offset matches the glyph's
  // shift in the table, so that the rest stands on y. Changing a shift there means changing the
  // offset here.
  const int32_t offsets[] = {0, -S, 0, S + S / 2, S, S + S / 2, S + S / 2, S + S / 2, 2 * S};
  SelectFont(kMusic);
  SetAlign(kBaselineLeft);
  DrawCode(x, y + offsets[durationCode - 1], kRestCodes[durationCode - 1]);
}

// The width a rest takes up. The music font stays selected afterwards.
int32_t CScoreFontTable::RestAdvance(int durationCode) {
  if (!m_dc || durationCode < 1 || durationCode > 9) return 0;
  SelectFont(kMusic);
  return CodesWidth(std::string(1, static_cast<char>(kRestCodes[durationCode - 1])));
}

// Kind 11 writes the letters T, A and B one and a half spaces apart: with S = 10 at y, y + 15 and
// y + 30. Kinds without a case draw nothing.
void CScoreFontTable::DrawClefGlyph(int kind, bool small, int32_t x, int32_t y) {
  if (!m_dc) return;
  const int32_t S = m_staffSize;
  if (kind == 11) {
    SelectFont(kOctaveFigure);
    SetAlign(kBaselineCenter);
    m_dc->TextOut(x + S, y, "T");
    m_dc->TextOut(x + S, y + 2 * S - S / 2, "A");
    m_dc->TextOut(x + S, y + 3 * S, "B");
    return;
  }
  uint8_t code = 0;
  switch (kind) {
    case 1:
      code = small ? 0x6c : 0x6f;
      break;
    case 2:
      code = small ? 0x6d : 0x70;
      break;
    case 4:
      code = small ? 0x6e : 0x71;
      break;
    case 10:
      code = small ? 0xb2 : 0xb3, x += S;
      break;
    default:
      return;
  }
  SelectFont(kMusic);
  SetAlign(kBaselineLeft);
  DrawCode(x, y, code);
}

void CScoreFontTable::DrawTimeSignature(int32_t x, int32_t y, int numerator, int denominator) {
  if (!m_dc) return;
  const int32_t S = m_staffSize;
  SelectFont(kMusic);
  SetAlign(kBaselineCenter);
  // A denominator of 0 asks for a symbol instead of figures: cut time for numerator 2, common time
  // for any other.
  if (denominator == 0) {
    DrawCode(x, y + S, numerator == 2 ? 0x6b : 0x6a);
    return;
  }
  // The figures 0 to 9 of the music font are the codes of the digits.
  DrawCodes(x, y, Decimal(numerator));
  // Two spaces lower is the next half of a five-line staff. A number such as 12 is centred on x as
  // a whole.
  DrawCodes(x, y + 2 * S, Decimal(denominator));
}

void CScoreFontTable::DrawArticulation(int32_t x, int32_t y, int kind, bool above) {
  if (!m_dc) return;
  // Indexed by kind. The zeros at 3 and 9 are never read, since those two kinds choose their glyph
  // by the side of the note they stand on.
  static constexpr uint8_t kCodes[] = {0x42, 0x50, 0x53, 0, 0x78, 0x77, 0xb1, 0xb2, 0x79, 0};
  uint8_t code = 0x30;
  if (kind == 3) {
    code = above ? 0x51 : 0x52;
  } else if (kind == 9) {
    code = above ? 0x7c : 0x7a;
  } else if (kind >= 0 && kind < 9) {
    code = kCodes[kind];
  }
  SelectFont(kMusic);
  SetAlign(kBaselineCenter);
  DrawCode(x, y, code);
}

// Takes 0 or one of the accidental codes 0x80, 0x20 and 0x08; any other value returns before the
// font or alignment is touched.
void CScoreFontTable::DrawTrillSign(int32_t x, int32_t y, int accidental) {
  if (!m_dc) return;
  uint8_t code = 0;
  switch (accidental) {
    case 0:
      code = 0x9b;
      break;
    case 0x80:
      code = 0x9c;
      break;
    case 0x20:
      code = 0x9d;
      break;
    case 0x08:
      code = 0x9e;
      break;
    default:
      return;
  }
  SelectFont(kMusic);
  SetAlign(kBaselineLeft);
  DrawCode(x, y + m_staffSize / 2, code);
}

void CScoreFontTable::DrawTrillLine(int32_t x, int32_t y, int32_t length) {
  if (!m_dc) return;
  SelectFont(kMusic);
  SetAlign(kBaselineLeft);
  // The music font has to be selected by now, because the width is measured in it.
  const int32_t w = CodesWidth("\x5e");
  if (w <= 0) return;  // a segment without advance would never fill the line
  // Rounded to the nearest whole number of segments: with w = 10 a length of 94 gives 9 and 95
  // gives 10. The sum is made in 64 bits so that a huge length cannot overflow.
  const int64_t n = (static_cast<int64_t>(length) + w / 2) / w;
  if (n <= 0) return;
  DrawCodes(x, y, std::string(static_cast<size_t>(std::min<int64_t>(n, kMaxRepeat)), '\x5e'));
}

void CScoreFontTable::DrawBreathMark(int32_t x, int32_t y) {
  if (!m_dc) return;
  SelectFont(kMusic);
  SetAlign(kBaselineLeft);
  DrawCode(x, y, 0x21);
}

void CScoreFontTable::DrawPedalMark(int32_t x, int32_t y, int kind) {
  if (!m_dc) return;
  SelectFont(kMusic);
  SetAlign(kBaselineLeft);
  // A stored mark of kind 1 presses the pedal ("Ped."); every other kind
  // releases it, as playback reads them.
  DrawCode(x, y + m_staffSize, kind == kPedalDown ? 0x59 : 0x4b);
}

void CScoreFontTable::DrawRehearsalMark(int32_t x, int32_t y, int value, bool letters) {
  if (!m_dc) return;
  // Computed in 64 bits, so that an extreme value fails the range test instead of overflowing.
  // Without letters, value 0 is index 105, which holds code 0x81, and value 9 is index 114, code
  // 0x8a.
  const int64_t index = 129 + static_cast<int64_t>(value) - (letters ? 0 : 24);
  if (index < 0 || index >= static_cast<int64_t>(kGlyphStringLength)) return;
  SelectFont(kMusic);
  SetAlign(kBaselineLeft);
  DrawCode(x, y + m_staffSize, GetGlyphStringCode(static_cast<size_t>(index)));
}

void CScoreFontTable::DrawMeasureRepeatSign(int32_t x, int32_t y) {
  if (!m_dc) return;
  SelectFont(kMusic);
  SetAlign(kBaselineCenter);
  DrawCode(x, y, 0x8b);
}

void CScoreFontTable::DrawMultiRestSign(int32_t x, int32_t y) {
  if (!m_dc) return;
  SelectFont(kMusic);
  SetAlign(kBaselineCenter);
  // Three quarters of a space, the amount of the glyph's shift in the table.
  DrawCode(x, y + m_staffSize / 4 + m_staffSize / 2, 0x7b);
}

void CScoreFontTable::DrawBracketEnd(bool top, int32_t x, int32_t y) {
  if (!m_dc) return;
  SelectFont(kMusic);
  SetAlign(kBaselineLeft);
  DrawCode(x, y, top ? 0x24 : 0x25);
}

void CScoreFontTable::DrawCodaSign(int32_t x, int32_t y) {
  if (!m_dc) return;
  SelectFont(kCodaSigns);
  SetAlign(kBaselineCenter);
  DrawCode(x, y, 0x7d);
}

void CScoreFontTable::DrawSegnoSign(int32_t x, int32_t y) {
  if (!m_dc) return;
  SelectFont(kCodaSigns);
  SetAlign(kBaselineCenter);
  DrawCode(x, y, 0x7e);
}

// The words end at x and the sign begins there, set off by the leading space. DrawCodes passes
// over that space when it looks for the scale and shift, so the sign's own values apply.
void CScoreFontTable::DrawToCoda(int32_t x, int32_t y) {
  if (!m_dc) return;
  SetAlign(kBaselineRight);
  DrawWord(kJumpTexts, x, y, "To Coda");
  SelectFont(kCodaSigns);
  SetAlign(kBaselineLeft);
  DrawCodes(x, y, " \x7d");
}

void CScoreFontTable::DrawDynamic(int32_t x, int32_t y, int kind) {
  static const char* const kTexts[] = {"ppp", "pp", "p",   "mp",   "mf",   "f", "ff",
                                       "fff", "sf", "sfz", "pppp", "ffff", "fp"};
  // Kinds start at 3 for "ppp" and end at 15 for "fp"; others draw nothing.
  if (kind < 3 || kind > 15) return;
  DrawWord(kDynamics, x, y + m_staffSize / 2, kTexts[kind - 3]);
}

void CScoreFontTable::DrawDynamicText(int32_t x, int32_t y, const std::string& text) {
  DrawWord(kDynamics, x, y + m_staffSize / 2, text);
}

void CScoreFontTable::DrawCrescendoWord(int32_t x, int32_t y, bool crescendo) {
  DrawWord(kDynamics, x, y + m_staffSize / 2, crescendo ? "crescendo" : "decrescendo");
}

void CScoreFontTable::DrawTempoChangeWord(int32_t x, int32_t y, int kind) {
  const char* text = kind == 3 ? "accel." : kind == 4 ? "decel." : kind == 9 ? "rit." : nullptr;
  if (text) DrawWord(kTempo, x, y + m_staffSize / 2, text);
}

void CScoreFontTable::DrawTempoWord(int32_t x, int32_t y, int kind) {
  static const char* const kTexts[] = {"Lento",      "Largo",  "Adagio",      "Andante", "Allegro",
                                       "Allegretto", "Presto", "Prestissimo", "a tempo"};
  if (kind < 1 || kind > 9) return;
  DrawWord(kTempo, x, y + m_staffSize / 2, kTexts[kind - 1]);
}

void CScoreFontTable::DrawTempoText(int32_t x, int32_t y, const std::string& text) {
  DrawWord(kTempo, x, y + m_staffSize / 2, text);
}

void CScoreFontTable::DrawExpressionText(int32_t x, int32_t y, const std::string& text) {
  DrawWord(kExpressions, x, y + m_staffSize / 2, text);
}

void CScoreFontTable::DrawOctaveText(int32_t x, int32_t y, bool above) {
  DrawWord(kOctaveText, x, y + m_staffSize / 2, above ? "8va" : "8vb");
}

void CScoreFontTable::DrawTextAligned(int32_t x, int32_t y, int fontKind, const std::string& text, uint32_t alignment) {
  if (!m_dc) return;
  SetAlign(alignment);
  DrawWord(fontKind, x, y, text);
}

// Stacks copies of the segment from the bottom upwards, right-aligned at x, so that the line
// spreads evenly beyond both ends. Only whole segments are drawn, hence the line is usually
// somewhat longer than the span.
void CScoreFontTable::DrawArpeggioLine(int32_t x, int32_t top, int32_t bottom, bool arrow) {
  if (!m_dc) return;
  SelectFont(kMusic);
  SetAlign(kBaselineRight);
  TGlyphMetrics m;
  if (!GetGlyphMetrics(m_dc, 0x60, m)) return;
  const int32_t W = m.blackBoxX;
  const int32_t H = m.blackBoxY;
  if (W <= 0 || H <= 0) return;  // a segment without height would never reach the top
  const int64_t span = static_cast<int64_t>(bottom) - top;
  // Half of what the last segment sticks out. For a span of 95 and H = 20 the remainder is 15 and
  // g is 2: five segments cover 100 pixels, from 3 above the top to 2 below the bottom.
  const int32_t g = static_cast<int32_t>((H - span % H) / 2);
  const TGfxRect clip = m_dc->GetClipBox();
  for (int64_t yy = bottom; yy >= static_cast<int64_t>(top) - g; yy -= H) {
    const int64_t base = yy + g;
    // Segments below the clip box are passed over. Once one ends above it, all later ones do too,
    // which ends the loop.
    if (base - H > clip.bottom) continue;
    if (base < clip.top) break;
    DrawCode(x, static_cast<int32_t>(base), 0x60);
  }
  if (arrow) {
    // A triangle as wide as the segment, its tip half a segment below the end of the line.
    m_dc->Polygon({{x, g + bottom - H / 16}, {x - W, g + bottom - H / 16}, {x - W / 2, g + H / 2 + bottom}});
  }
}

// With a halo this draws only the surroundings of a number, as zeros moved sideways by half and by
// the whole halo; the fret itself takes another call with halo 0. One zero stands for frets up to
// 9 and two for higher ones.
void CScoreFontTable::DrawTabNumber(int32_t x, int32_t y, int fret, int32_t halo) {
  if (!m_dc) return;
  const int kind = halo != 0 ? kTabBold : kTab;
  SelectFont(kind);
  SetAlign(TA_TOP | TA_CENTER);
  // y is the middle of the figures, while the alignment is by their top.
  y -= GetFontHeight(kind) / 2;
  if (halo == 0) {
    m_dc->TextOut(x, y, Decimal(fret));
    return;
  }
  const std::string knockOut = fret <= 9 ? "0" : "00";
  for (int32_t dx : {halo / 2, -(halo / 2), halo, -halo}) m_dc->TextOut(x + dx, y, knockOut);
}

void CScoreFontTable::DrawTabText(int32_t x, int32_t y, const std::string& text, int32_t halo) {
  if (!m_dc) return;
  const int kind = halo != 0 ? kTabBold : kTab;
  SelectFont(kind);
  SetAlign(TA_TOP | TA_LEFT);
  y -= GetFontHeight(kind) / 2;
  if (halo == 0) {
    m_dc->TextOut(x, y, text);
    return;
  }
  // Twelve copies, at three heights a third of the halo apart and four sideways offsets each.
  // Unlike DrawTabNumber, the text itself is used for the halo.
  for (int32_t d : {-halo, 0, halo}) {
    for (int32_t dx : {halo / 2, -(halo / 2), halo, -halo}) m_dc->TextOut(x + dx, y + d / 3, text);
  }
}

// Lays out note, flag, dots and " = number" from left to right, moving x on by each part's
// advance. Duration code 2 is a whole note and 3 a half; 5 to 9 are a quarter note with one to
// five flags, and every other code is a plain quarter.
void CScoreFontTable::DrawMetronomeMark(int32_t x, int32_t y, int durationCode, int dots, int beatsPerMinute) {
  if (!m_dc) return;
  uint8_t note = 0x3e;
  uint8_t flag = 0;
  if (durationCode == 2) {
    note = 0x44;
  } else if (durationCode == 3) {
    note = 0x40;
  } else if (durationCode >= 5 && durationCode <= 9) {
    flag = static_cast<uint8_t>(0x46 + durationCode - 5);
  }
  SelectFont(kMusic);
  SetAlign(kBaselineLeft);
  TGlyphMetrics n;
  if (!GetGlyphMetrics(m_dc, note, n)) return;
  // Puts the left edge of the note's box at x and its lower edge at y, whatever shift the table
  // gives it.
  DrawCode(x - n.originX, y + n.originY - n.blackBoxY, note);
  x += n.cellIncX;
  TGlyphMetrics f;
  if (flag && GetGlyphMetrics(m_dc, flag, f)) {
    // Uses the height of the note, not of the flag, so that the flag's top meets the top of the
    // stem.
    DrawCode(x - f.originX, y + f.originY - n.blackBoxY, flag);
    x += f.cellIncX;
  }
  TGlyphMetrics d;
  if (dots > 0 && GetGlyphMetrics(m_dc, 0x42, d)) {
    // Starts one advance early because the loop adds one and a half before each dot. With an
    // advance of 8 the first dot begins 4 pixels after x and the next ones follow 12 apart.
    int32_t dx = x - d.originX - d.cellIncX;
    for (int i = 0; i < dots; ++i) {
      dx += d.cellIncX * 3 / 2;
      DrawCode(dx, y + d.originY - d.blackBoxY, 0x42);
    }
    x = dx + d.cellIncX;
  }
  SelectFont(kMetronomeText);
  TGlyphMetrics zero;
  if (!m_dc->GetGlyphMetrics(U'0', zero)) return;
  // Leaves half the note's width as a gap. The next line lets the figures stand on the same lower
  // edge y as the note.
  x += n.blackBoxX / 2 - zero.originX;
  y += zero.originY - zero.blackBoxY;
  char text[32];
  std::snprintf(text, sizeof text, " = %d  ", beatsPerMinute);
  m_dc->TextOut(x, y, text);
}

// Splits a chord name into runs of text and single accidentals, each with its width and vertical
// offset, so that the name can be measured before it is drawn. Every lower-case b counts as a flat
// and every # as a sharp: "Bb7" gives "B", a flat and "7".
std::vector<CScoreFontTable::TChordRun> CScoreFontTable::LayoutChordName(const std::string& text, bool small) {
  std::vector<TChordRun> runs;
  if (!m_dc) return runs;
  const int textKind = small ? kChordSmallText : kChordText;
  const int accidentalKind = small ? kChordSmallAccidentals : kChordAccidentals;
  std::string pending;
  // Closes the text collected so far. It has to run before each accidental and once at the end, or
  // runs would be out of order or the last one lost.
  auto flushText = [&] {
    if (pending.empty()) return;
    SelectFont(textKind);
    runs.push_back({pending, false, 0, m_dc->GetTextExtent(pending).cx});
    pending.clear();
  };
  for (char c : text) {
    if (c != 'b' && c != '#') {
      pending.push_back(c);
      continue;
    }
    flushText();
    const std::string code(1, c == 'b' ? '\x74' : '\x72');
    SelectFont(accidentalKind);
    // Both codes are in the glyph table, so the result is not null.
    const TMusicGlyph* glyph = FindMusicGlyph(static_cast<uint8_t>(code[0]));
    const TTextTransform previous = m_dc->SetTextTransform({glyph->scale, glyph->quarterTurn});
    const int32_t height = m_dc->GetTextExtent(EncodeUtf8(glyph->codePoint)).cy;
    m_dc->SetTextTransform(previous);
    // Accidentals are raised by a share of their height: at 60 pixels a flat goes up by 6 and a
    // sharp by 10.
    runs.push_back({code, true, -(c == 'b' ? height / 10 : height / 6), CodesWidth(code)});
  }
  flushText();
  return runs;
}

void CScoreFontTable::DrawChordName(int32_t x, int32_t y, const std::string& text, bool small) {
  if (!m_dc) return;
  const std::vector<TChordRun> runs = LayoutChordName(text, small);
  int32_t total = 0;
  for (const TChordRun& run : runs) total += run.width;
  // Centres the whole name on x; the runs are then drawn left-aligned one after another.
  x -= total / 2;
  SetAlign(kBaselineLeft);
  for (const TChordRun& run : runs) {
    if (run.accidental) {
      // Laying out the name left the font of its last run selected, so each run selects its own
      // again.
      SelectFont(small ? kChordSmallAccidentals : kChordAccidentals);
      DrawCodes(x, y + run.offset, run.text);
    } else {
      SelectFont(small ? kChordSmallText : kChordText);
      m_dc->TextOut(x, y + run.offset, run.text);
    }
    x += run.width;
  }
}
