/*
 * Draws what belongs to a note: heads, accidentals, stems with flags and tremolo, dots, ledger
 * lines and the marks stacked over and under a chord. The methods do not call one another in
 * sequence but fit together through shared measures: heads and stems are given the same x and both
 * start from the stem line's thickness, so they meet. Glyphs come from m_fonts after PrepareFonts,
 * while stems and ledger lines are rectangles filled by PatBlt with the device context's current
 * brush. Without a device context or a current row the public drawing calls do nothing.
 */
#include <algorithm>

#include "display/painter/Painter.h"
#include "platform/gfx/DeviceContext.h"

namespace {

// Bytes of a chord's record of marks.
enum : int {
  // These are offsets into the array given to DrawArticulationsAt, which reads as far as 14, so
  // the array must hold at least 15 bytes.
  kStaccato = 0,
  kAccent = 1,
  kSoftAccent = 2,
  kTurn = 3,
  kTenuto = 4,
  kMordent = 5,
  kInvertedMordent = 6,
  kBowing = 8,
  kSforzato = 9,
  kLowerAccidental = 13,
  kUpperAccidental = 14
};

// Kinds of the articulation primitive.
enum : int {
  // These values go to m_fonts.DrawArticulation as they are. They are numbered differently from
  // the record above, where tenuto is byte 4 and not 1, so the two sets must not be mixed.
  kDrawStaccato = 0,
  kDrawTenuto = 1,
  kDrawAccent = 2,
  kDrawSoftAccent = 3,
  kDrawInvertedMordent = 4,
  kDrawMordent = 5,
  kDrawDownBow = 6,
  kDrawUpBow = 7,
  kDrawTurn = 8,
  kDrawFermata = 9
};

// Ornaments above stand at least one space above the top line, below at least
// one space and a half under the bottom line.
constexpr int32_t kOrnamentAbove = 0x8800b;
constexpr int32_t kOrnamentBelowLimit = 0x87ffd;

// The top bit of a mark's byte says that it stands above: 0x81 is above, 0x01 below.
bool Above(int value) { return (value & 0x80) != 0; }

}  // namespace

// Accepts the corners in either order, which lets stems be given from head to tip in both
// directions. It does not test m_dc, so callers must have done so.
void CScorePainter::FillBetween(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  m_dc->PatBlt({std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)});
}

void CScorePainter::DrawNoteHeadAt(int32_t x, int durationCode, int32_t coarse, bool otherSide, int shape) {
  if (!m_dc || !GetCurrentRow()) return;
  PrepareFonts(GetLineSpacing());
  const int32_t X = DeviceX(x);
  const int32_t Y = PositionToY(coarse);
  // The head meets the stem's outer edge.
  const int32_t lw = LineThickness(kStemLine);
  // The stem covers X - lw / 2 up to X - lw / 2 + lw, for lw = 3 from X - 1 to X + 2. Codes 1 and
  // 2 have no stem and start at its right edge, X + 2; the other heads start at its left edge, X -
  // 1, and are told the thickness.
  if (durationCode == 1 || durationCode == 2) {
    m_fonts.DrawWholeNoteHead(X + lw - lw / 2, Y, durationCode, otherSide);
  } else {
    m_fonts.DrawNoteHead(X - lw / 2, Y, shape, durationCode == 3, otherSide, lw);
  }
}

void CScorePainter::DrawGraceNoteHeadAt(int32_t x, int32_t coarse, bool otherSide) {
  if (!m_dc || !GetCurrentRow()) return;
  PrepareFonts(GetLineSpacing());
  const int32_t lw = LineThickness(kStemLine);
  m_fonts.DrawGraceNoteHead(DeviceX(x) - lw / 2, PositionToY(coarse), otherSide, lw);
}

void CScorePainter::DrawNoteAccidentalAt(int32_t x, int32_t coarse, int code) {
  if (!m_dc || !GetCurrentRow()) return;
  PrepareFonts(GetLineSpacing());
  m_fonts.DrawAccidental(DeviceX(x), PositionToY(coarse), code, true);
}

void CScorePainter::DrawGraceAccidentalAt(int32_t x, int32_t coarse, int code) {
  if (!m_dc || !GetCurrentRow()) return;
  PrepareFonts(GetLineSpacing());
  m_fonts.DrawSmallAccidental(DeviceX(x), PositionToY(coarse), code, true);
}

// The sign of length gives the direction and its size the reach in 256ths of a half space beyond
// the outermost head. Up, 1792 = 7 * 256 ends seven half spaces above topPosition; down, -1792
// ends seven below bottomPosition. The other end lies at the opposite head, so the stem passes
// through the whole chord.
void CScorePainter::DrawStemAt(int32_t x, int durationCode, int32_t bottomPosition, int32_t topPosition,
                               int32_t length, bool grace, int tremoloCount, bool shiftTremolo) {
  if (!m_dc || !GetCurrentRow()) return;
  const int32_t S = GetLineSpacing();
  // Zero counts as down for the stem and the tremolo, but its flags are drawn as for an upward
  // stem.
  const bool down = length < 1;
  const bool flagsDown = length < 0;
  const int64_t endFine = int64_t{length} + int64_t{256} * (down ? bottomPosition : topPosition);
  const int32_t endY = FinePositionToY(static_cast<int32_t>(endFine));
  const int32_t baseY = PositionToY(down ? topPosition : bottomPosition);
  const int32_t lw = LineThickness(kStemLine);
  const int32_t left = DeviceX(x) - lw / 2;
  if (durationCode > 2) FillBetween(left, endY, left + lw, baseY);
  PrepareFonts(S);
  if (durationCode > 4) {
    if (grace) {
      m_fonts.DrawGraceFlags(left, endY, durationCode - 4, flagsDown);
    } else {
      m_fonts.DrawFlags(left, endY, durationCode - 4, flagsDown);
    }
  }
  // Grace notes get no tremolo. Codes 1 and 2 do, although they have no stem to cross.
  if (tremoloCount == 0 || grace) return;
  int32_t y = endY;
  if (length == 0) y -= S;
  // The shift moves the strokes one space from the stem's end towards the heads. A length of zero
  // meets neither condition and keeps only the lift of one space made before.
  if (shiftTremolo) {
    if (!down) y += S;
    if (flagsDown) y -= S;
  }
  m_fonts.DrawTremoloStrokes(left, y, tremoloCount, down);
}

void CScorePainter::DrawDotsAt(int32_t x, int dotsPerHead, int headCount, const int32_t* coarsePositions) {
  if (!m_dc || !GetCurrentRow() || !coarsePositions) return;
  const int32_t S = GetLineSpacing();
  PrepareFonts(S);
  const int32_t X = DeviceX(x);
  for (int i = 0; i < headCount; ++i) {
    const int32_t y = PositionToY(coarsePositions[i]);
    // Dots of one head are three quarters of a space apart: 0, 6 and 12 pixels for S = 8.
    for (int j = 0; j < dotsPerHead; ++j) m_fonts.DrawDot(X + j * S * 3 / 4, y);
  }
}

void CScorePainter::DrawRestDotsAt(int32_t x, int durationCode, int dots, int32_t coarse) {
  if (!m_dc || !GetCurrentRow() || dots <= 0) return;
  const int32_t S = GetLineSpacing();
  PrepareFonts(S);
  // As behind a note head: three quarters of a head's width past the glyph.
  const int32_t head = S * 9 / 8;
  // The advance is asked for after PrepareFonts, so that it fits the size being drawn. With S = 16
  // the head is 18 wide and the first dot stands 13 pixels behind the rest.
  const int32_t X = DeviceX(x) + m_fonts.RestAdvance(durationCode) + head * 3 / 4;
  const int32_t y = PositionToY(coarse);
  for (int j = 0; j < dots; ++j) m_fonts.DrawDot(X + j * S * 3 / 4, y);
}

void CScorePainter::DrawLedgerLines(int32_t x, int32_t lowLeft, int32_t highLeft, int32_t lowRight,
                                    int32_t highRight, int headKind, int32_t bottomLine, int32_t topLine) {
  if (!m_dc || !GetCurrentRow()) return;
  const int32_t S = GetLineSpacing();
  const int32_t t = LineThickness(kLedgerLine);
  const int32_t X = DeviceX(x);
  // The upper bits choose the row and are taken from lowLeft alone; the other positions are
  // compared by their low 16 bits.
  const int32_t selector = lowLeft & ~0xffff;
  const int32_t bottom = bottomLine & 0xffff;
  const int32_t top = topLine & 0xffff;
  // Heads further out than 50 half spaces get no more ledger lines.
  lowLeft = std::max(lowLeft & 0xffff, bottom - 50);
  lowRight = std::max(lowRight & 0xffff, bottom - 50);
  highLeft = std::min(highLeft & 0xffff, top + 50);
  highRight = std::min(highRight & 0xffff, top + 50);
  const int32_t low = std::min(lowLeft, lowRight);
  const int32_t high = std::max(highLeft, highRight);
  const int k = headKind == 1 ? 3 : headKind == 2 ? 7 : 6;
  auto line = [&](int32_t p, int32_t leftExtent, int32_t rightExtent) {
    const int32_t y = PositionToY(selector | (p & 0xffff)) - t / 2;
    m_dc->PatBlt({X - leftExtent, y, X + rightExtent, y + t});
  };
  // Lines lie on every second position, out to the furthest head of either side. A side whose own
  // head is nearer gets only a stub of half a space: with heads at bottom - 4 on the left and
  // bottom - 2 on the right, the line at bottom - 4 is short on the right. The limit of 50 caps
  // this at 25 lines.
  for (int32_t p = bottom - 2; p >= low; p -= 2) {
    line(p, p < lowLeft ? S / 2 : S * k / 4, p < lowRight ? S / 2 : S * k / 4);
  }
  for (int32_t p = top + 2; p <= high; p += 2) {
    line(p, highLeft < p ? S / 2 : 6 * S / 4, highRight < p ? S / 2 : 6 * S / 4);
  }
}

// Stacks the marks outwards from the chord. above and below are running positions: a mark is drawn
// at the current one, which then moves on by the room the mark took. The order of the blocks is
// therefore the order of the stack, and moving one changes where the later ones stand.
void CScorePainter::DrawArticulationsAt(int32_t x, int32_t abovePosition, int32_t belowPosition,
                                        const uint8_t* articulations, int fermata) {
  if (!m_dc || !GetCurrentRow()) return;
  PrepareFonts(GetLineSpacing());
  const int32_t x0 = DeviceX(x);
  int32_t above = abovePosition;
  int32_t below = belowPosition;
  auto mark = [&](int32_t p, int kind, bool up) { m_fonts.DrawArticulation(x0, PositionToY(p), kind, up); };
  auto accidental = [&](int32_t p, int code) { m_fonts.DrawSmallAccidental(x0, PositionToY(p), code, false); };
  // Marks that step by two above and take their own place below.
  auto simple = [&](int value, int kind, int32_t belowOffset, int32_t belowStep) {
    if (value == 0) return;
    if (Above(value)) {
      mark(above, kind, true);
      above += 2;
    } else {
      mark(below + belowOffset, kind, false);
      below += belowStep;
    }
  };
  if (articulations) {
    const uint8_t* a = articulations;
    // With both set above, the tenuto stands at p and the staccato at p + 2, leaving p + 4 for the
    // next mark.
    simple(a[kTenuto], kDrawTenuto, 0, -2);
    simple(a[kStaccato], kDrawStaccato, 0, -2);
    // Below, an accent hangs one step lower and takes three: after a tenuto at b it stands at b -
    // 3, and the next mark starts from b - 5.
    simple(a[kAccent], kDrawAccent, -1, -3);
    simple(a[kSoftAccent], kDrawSoftAccent, -1, -3);
    const int lower = a[kLowerAccidental];
    const int upper = a[kUpperAccidental];
    if (a[kMordent] != 0) {
      if (Above(a[kMordent])) {
        // The limit only pushes outwards; a stack already further out stays. Whole values are
        // compared, so abovePosition must carry the same upper bits as the constant.
        above = std::max(above, kOrnamentAbove);
        mark(above, kDrawMordent, true);
        if (lower) {
          accidental(above + 3, lower);
          above += 5;
        } else {
          above += 2;
        }
      } else {
        below = std::min(below, kOrnamentBelowLimit);
        if (lower) {
          accidental(below, lower);
          below -= 2;
        }
        mark(below - 1, kDrawMordent, false);
        below -= 3;
      }
    }
    if (a[kInvertedMordent] != 0) {
      if (Above(a[kInvertedMordent])) {
        above = std::max(above, kOrnamentAbove);
        if (upper) {
          accidental(above, upper);
          above += 2;
        }
        mark(above, kDrawInvertedMordent, true);
        above += 2;
      } else {
        below = std::min(below, kOrnamentBelowLimit);
        mark(below - 1, kDrawInvertedMordent, false);
        if (upper) {
          accidental(below - 3, upper);
          below -= 5;
        } else {
          below -= 3;
        }
      }
    }
    // The turn is the one ornament that takes both accidentals. Above, from p, they stand at p and
    // p + 5 with the turn at p + 2, and the next mark starts from p + 7.
    if (a[kTurn] != 0) {
      if (Above(a[kTurn])) {
        if (upper) {
          accidental(above, upper);
          above += 2;
        }
        mark(above, kDrawTurn, true);
        if (lower) {
          accidental(above + 3, lower);
          above += 5;
        } else {
          above += 3;
        }
      } else {
        if (lower) {
          accidental(below, lower);
          below -= 2;
        }
        mark(below - 1, kDrawTurn, false);
        if (upper) {
          accidental(below - 3, upper);
          below -= 5;
        } else {
          below -= 3;
        }
      }
    }
    const int bowing = a[kBowing];
    // 255 and 254 have the top bit set and so go above, 1 and 2 go below. Other values draw no
    // bow.
    if (bowing == 1 || bowing == 255) simple(bowing, kDrawDownBow, 0, -2);
    if (bowing == 2 || bowing == 254) simple(bowing, kDrawUpBow, 0, -2);
  }
  // Outside the test for the record, so a chord without one can still carry a fermata.
  if (fermata != 0) {
    if (Above(fermata)) {
      mark(above, kDrawFermata, true);  // the fermata keeps its place outermost
    } else {
      mark(below - 2, kDrawFermata, false);
      below -= 4;
    }
  }
  if (!articulations) return;
  const int accent = articulations[kSforzato];
  // The low seven bits choose the dynamic: 1 gives 11, 2 gives 12, and anything else draws
  // nothing. 0x81 is thus 11 above.
  const int level = (accent & 0x7f) == 1 ? 11 : (accent & 0x7f) == 2 ? 12 : 0;
  if (level == 0) return;
  if (Above(accent)) {
    m_fonts.DrawDynamic(x0, PositionToY(above), level);
  } else {
    m_fonts.DrawDynamic(x0, PositionToY(below - 2), level);
  }
}
