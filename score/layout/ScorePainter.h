#pragma once
// The painter of a score view as the score model sees it. The model never
// touches a device context: symbols and measures hand their drawing to this
// interface, which the display's CScorePainter (display/painter/Painter.h)
// implements over its graphics layer. The names are the model's: PositionToX
// is the painter's PositionToY, DrawStaffLines its DrawMeasureStaff.
//
// The current object is a staff row or a symbol. Horizontal values are layout
// units along the row; vertical values are position codes (bits above the low
// byte count half line distances, 0x88000 the bottom line of a staff whose
// bottom line lies at 0x8000).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/GfxTypes.h"

class CTextData;
struct TNudgeHandle;
struct TPainterColumnLayout;

// Horizontal ranges of a row (from x, to x) in layout units.
using TStretchList = std::vector<std::pair<int32_t, int32_t>>;

class IScorePainter {
 public:
  // Colour flags of PushColor.
  static constexpr uint32_t kNudgeMode = 4096;
  static constexpr uint32_t kHiddenSymbolsMode = 8192;

  virtual ~IScorePainter() = default;

  // Returns the object.
  virtual const void* SetCurrentObject(const void* object) = 0;
  virtual const void* GetCurrentObject() const = 0;

  // Every drawing passes through the colour stack.
  virtual void PushColor(uint32_t flags, int32_t colorIndex, int32_t extra) = 0;
  virtual void PopColor(int32_t count) = 0;

  // The x stack: pushing saves the current x, popping restores it.
  virtual void PushCurrentX() = 0;
  virtual void PopCurrentX() = 0;
  virtual int32_t GetCurrentX() const = 0;

  // The symbols drawn next stand shift above their own positions (below
  // when negative), in 256ths of a half space: a floating mark set clear of
  // the others. 0 draws them where they are.
  virtual void SetSymbolShift(int32_t shift) { (void)shift; }
  // Lyrics of the current row keep below this fine position (the lowest ink
  // of the row, selector bits aside).
  virtual void SetLyricClearance(int32_t lowest) { (void)lowest; }

  // The vertical axis of the current row: a position code to a screen y, and
  // back.
  virtual int32_t PositionToX(int32_t code) const = 0;
  virtual int32_t XToPosition(int32_t y) const = 0;

  virtual void DrawHandle(int32_t x, int32_t code, int32_t kind) = 0;
  virtual void DrawVelocityMark(int32_t x, int32_t y) = 0;
  virtual void DrawHorizontalSegment(int32_t fromX, int32_t toX, int32_t code) = 0;
  virtual void DrawVerticalSegment(int32_t x, int32_t fromCode, int32_t toCode) = 0;
  virtual void DrawStaffLines(int32_t lineCount, int32_t bottomLinePosition, uint32_t hiddenLines, int32_t width,
                              bool repeatLast, bool highlight, bool rhythmError, int32_t extra) = 0;
  virtual void DrawMultiRest(int32_t x, int32_t count) = 0;
  // Ledger lines from the staff to the code, above or below.
  virtual void DrawLedgerLines(int32_t x, int32_t width, int32_t code) = 0;
  // The symbols of a measure, at x layout units from the current x (the
  // measure's left edge); positions are coarse codes unless named fine.
  virtual void DrawRestAt(int32_t x, int durationCode, int32_t coarse) = 0;
  virtual void DrawNoteHeadAt(int32_t x, int durationCode, int32_t coarse, bool otherSide, int shape) = 0;
  virtual void DrawGraceNoteHeadAt(int32_t x, int32_t coarse, bool otherSide) = 0;
  virtual void DrawNoteAccidentalAt(int32_t x, int32_t coarse, int code) = 0;
  virtual void DrawGraceAccidentalAt(int32_t x, int32_t coarse, int code) = 0;
  virtual void DrawStemAt(int32_t x, int durationCode, int32_t bottomPosition, int32_t topPosition, int32_t length,
                          bool grace, int tremoloCount, bool shiftTremolo) = 0;
  virtual void DrawDotsAt(int32_t x, int dotsPerHead, int headCount, const int32_t* coarsePositions) = 0;
  // The dots of the rest drawn at x: they follow the rest glyph's own width,
  // which only the painter's font knows.
  virtual void DrawRestDotsAt(int32_t x, int durationCode, int dots, int32_t coarse) = 0;
  // The lowest and highest heads left and right of the stem at x, and the
  // staff's bottom and top lines.
  virtual void DrawLedgerLines(int32_t x, int32_t lowLeft, int32_t highLeft, int32_t lowRight, int32_t highRight,
                               int headKind, int32_t bottomLine, int32_t topLine) = 0;
  // A chord's 15-byte record of marks, or null for a rest.
  virtual void DrawArticulationsAt(int32_t x, int32_t abovePosition, int32_t belowPosition,
                                   const uint8_t* articulations, int fermata) = 0;
  // Glyph 1 G clef, 2 F clef, 4 C clef, 6 to 9 with a small 8, 10
  // percussion, 11 tablature.
  virtual void DrawClefAt(int glyph, int32_t x, int32_t coarse, bool small) = 0;
  virtual void DrawTabClefText(int32_t x, int32_t coarse, const std::string& text) = 0;
  virtual void DrawKeySignatureAt(int32_t x, int accidentalCode, int cancelCount, const int32_t* cancelPositions,
                                  int count, const int32_t* positions) = 0;
  virtual void DrawTimeSignatureAt(int32_t x, int numerator, int denominator, bool small) = 0;
  virtual void DrawJumpAt(int32_t x, int32_t finePosition, int kind) = 0;
  // At the current x, through the rows of the page line.
  virtual void DrawBarline(int kind, bool lineStart, bool lineEnd) = 0;
  virtual void DrawMeasureNumber(int number) = 0;
  virtual void DrawVolta(bool lineStart, bool lineEnd, uint32_t numbers, bool closed) = 0;

  // Spans. A cubic Bezier curve through four (x, fine position) points,
  // x0 y0 x1 y1 x2 y2 x3 y3, drawn only between the two clip x.
  virtual void DrawBezier(const int32_t* points, int32_t clipLeft, int32_t clipRight) = 0;

  // A syllable centred at x in the row of its verse, and an extender line.
  virtual void DrawLyricSyllable(int32_t x, int32_t verse, const std::string& text) = 0;
  virtual void DrawLyricExtender(int32_t fromX, int32_t toX, int32_t verse) = 0;

  // Beams and tuplets: the whole symbol's geometry from its unrolled start
  // x, clipped to [clipLeft, clipRight] (the part one measure shows).
  // Count lines of a beam that rises by rise over length, from position at
  // x; further lines stack upwards (stems down) or downwards.
  virtual void DrawBeams(int count, int32_t length, int32_t rise, int32_t x, int32_t clipLeft, int32_t clipRight,
                         int32_t position, bool upward, bool small) = 0;
  // A bracket from (x1, position1) to (x2, position2) with its text, in a
  // style of the tuplet option (0 flat, 1 beamed, 2 round, 3 none).
  virtual void DrawTupletBracket(int32_t x1, int32_t position1, int32_t clipLeft, int32_t clipRight, int32_t x2,
                                 int32_t position2, const std::string& text, int style, bool small,
                                 bool inside) = 0;

  // Free texts: the lines at x, the first line's top at the position code,
  // in the text's style.
  virtual void DrawFreeText(int32_t x, int32_t code, const CTextData& text) = 0;

  // Guitar chord diagrams and names. The drawer gives every length at 100 per
  // cent zoom, from the anchor at layout x and position code; the painter
  // scales them to its zoom. Y grows downward.
  virtual void DrawChordLine(int32_t x, int32_t code, double x1, double y1, double x2, double y2, double width) = 0;
  virtual void DrawChordDot(int32_t x, int32_t code, double cx, double cy, double radius, bool filled) = 0;
  virtual void DrawChordCross(int32_t x, int32_t code, double cx, double cy, double radius) = 0;
  // An arc over a barre from x1 to x2, rising by rise above y.
  virtual void DrawChordArc(int32_t x, int32_t code, double x1, double x2, double y, double rise) = 0;
  virtual void DrawChordText(int32_t x, int32_t code, double tx, double ty, const std::string& text,
                             double height) = 0;

  // Simple measure symbols at layout x and their position code: the letters
  // of a dynamics level (3 to 15), a name drawn in their place, an expression
  // text, a tempo word (or the name drawn in its place), the breath mark, a rehearsal number and the pedal glyph ('Ped' for
  // kind 1, '*' for any other).
  virtual void DrawDynamicSymbol(int32_t x, int32_t code, int level) = 0;
  virtual void DrawDynamicName(int32_t x, int32_t code, const std::string& name) = 0;
  virtual void DrawExpressionText(int32_t x, int32_t code, const std::string& text) = 0;
  virtual void DrawTempoWordText(int32_t x, int32_t code, const std::string& text) = 0;
  // A metronome mark: the note of the beat unit (a duration code) with its
  // dots, "=" and the beats per minute.
  virtual void DrawMetronomeMark(int32_t x, int32_t code, int unit, int dots, int beatsPerMinute) = 0;
  virtual void DrawBreathSymbol(int32_t x, int32_t code) = 0;
  virtual void DrawRehearsalSymbol(int32_t x, int32_t code, int number) = 0;
  virtual void DrawPedalSymbol(int32_t x, int32_t code, int kind) = 0;
  // A pedal line from xStart to xEnd, drawn only between the two clip x:
  // kind 7 a slanted stroke between its end strokes, other kinds hooks at the
  // ends, a line along the near code and a notch at each x of notches
  // (layout units from clipLeft).
  virtual void DrawPedalSpan(int kind, int32_t xStart, int32_t clipLeft, int32_t clipRight, int32_t xEnd,
                             int32_t nearCode, int32_t farCode, const std::vector<int32_t>& notches) = 0;

  // Lines over the chords of a staff: tempo changes, crescendos, octave lines
  // and trills. Each segment gives the whole line's frame from its unrolled
  // start x to its unrolled end x, clipped to [clipLeft, clipRight]; a word
  // is drawn at x by the first segment, followed by a dashed line when
  // withLine is set. Kind 3 "accel.", 4 "decel.", 9 "rit."; positions are
  // fine codes.
  virtual void DrawTempoChangeSpan(int32_t x, int32_t position, int kind, uint32_t flags, bool withLine,
                                   int32_t xStart, int32_t clipLeft, int32_t clipRight, int32_t xEnd) = 0;
  virtual void DrawTempoTextSpan(int32_t x, int32_t position, const std::string& text, uint32_t flags,
                                 bool withLine, int32_t xStart, int32_t clipLeft, int32_t clipRight,
                                 int32_t xEnd) = 0;
  virtual void DrawCrescendoSpan(int32_t x, int32_t position, bool crescendo, uint32_t flags, bool withLine,
                                 int32_t xStart, int32_t clipLeft, int32_t clipRight, int32_t xEnd) = 0;
  virtual void DrawDynamicTextSpan(int32_t x, int32_t position, const std::string& text, uint32_t flags,
                                   bool withLine, int32_t xStart, int32_t clipLeft, int32_t clipRight,
                                   int32_t xEnd) = 0;
  // The wedge's open end lies between the two positions.
  virtual void DrawHairpin(int32_t xStart, int32_t clipLeft, int32_t clipRight, int32_t xEnd, bool opensAtEnd,
                           int32_t position1, int32_t position2) = 0;
  // withText on the first segment: "8va" when above, else "8vb".
  virtual void DrawOctaveLine(bool withText, int32_t xStart, int32_t clipLeft, int32_t clipRight, int32_t xEnd,
                              bool above, int32_t position) = 0;
  // withSign on the first segment, with the accidental of the upper note.
  virtual void DrawTrill(bool withSign, int32_t xStart, int32_t clipLeft, int32_t clipRight, int32_t xEnd,
                         int32_t position, int accidental) = 0;

  // ---- pages, lines and rows ----
  // The layout records: a page placed in the painter's arrangement (header1
  // and header2 the title and composer heights, breakAfter a header or
  // right-hand page), then its staff rows stacked at the running y.
  virtual void AddPage(const void* page, int32_t width, int32_t height, int32_t topMargin, int32_t leftMargin,
                       int32_t bottomMargin, int32_t rightMargin, int32_t header1, int32_t header2,
                       bool breakAfter) = 0;
  virtual void AddStaffRow(int32_t staffIndex, const void* rowKey, int32_t indent, int32_t spaceAbove,
                           int32_t lineSpacing, int32_t spaceBelow, int32_t rowsInLine, bool joinsAbove,
                           bool passThrough, bool isFirst, bool isLast, bool partial, const TStretchList& stretches,
                           int32_t topPosition, int32_t bottomPosition) = 0;
  virtual void AdvanceRunningY(int32_t distance) = 0;
  // A row's ossia ranges into its layout record.
  virtual void SetRowStretches(const void* rowKey, const TStretchList& stretches) = 0;
  virtual void SetCurrentX(int32_t x) = 0;
  // The current x origin becomes the current row's, which counts from the
  // page's place on the screen; a painter without places keeps its x.
  virtual void SetOriginFromRow() = 0;
  virtual double GetZoom() const = 0;
  // A page's rectangle on the screen by its index; empty for a page the
  // painter does not hold.
  virtual TGfxRect GetPageRect(int index) const = 0;
  // A staff slot's rectangle on the screen from its line x and y.
  virtual TGfxRect GetSlotRect(const void* page, int32_t x, int32_t y) const = 0;

  virtual void DrawPage(const void* page, bool imageBackground) = 0;
  virtual void DrawPageImage(const void* page, const TGfxImage& image, const TGfxRect& visibleRect) = 0;
  virtual void DrawPageMargins(const void* page, int32_t top, int32_t bottom, int32_t left, int32_t right) = 0;
  // Alignment 0 left, 1 right, 2 centred between the margins.
  virtual void DrawPageNumber(const void* page, bool atTop, int32_t distance, int32_t leftMargin, int32_t rightMargin,
                              int alignment, int number) = 0;
  virtual void DrawTitle(int32_t distance, const CTextData& text) = 0;
  virtual void DrawComposer(int32_t distance, const CTextData& text) = 0;
  virtual void DrawSystemBracketAcross(const void* rowKey1, const void* rowKey2) = 0;
  // shifted: a bracket lies within the brace.
  virtual void DrawBrace(const void* rowKey1, const void* rowKey2, bool shifted) = 0;
  // small: the short-name mode. The name stands at the middle of the rows
  // from the first to the last key (the same key for one staff).
  virtual void DrawPartName(const void* rowKey, const void* lastRowKey, const CTextData& text, int32_t x,
                            bool small) = 0;
  // The current-line marker and the frames of its rows.
  virtual void DrawRowRangeHighlight(const void* rowKey1, const void* rowKey2) = 0;
  virtual void DrawRowSpacingGuides(const void* rowKey1, const void* rowKey2) = 0;
  virtual void DrawNudgeHandle(const TNudgeHandle& handle) = 0;
  // Drawing clipped to the vertical bands of the ranges, and back.
  virtual void ClipToRowStretches(const TStretchList& stretches) = 0;
  virtual void ClearClip() = 0;

  // Glissandi and two-chord tremolos, from their unrolled geometry and
  // clipped to [clipLeft, clipRight]. A glissando line runs from (x1,
  // position1) to (x2, position2), fine positions. Count tremolo strokes
  // rise by rise over length from position at x, stacking upwards when the
  // stems point down.
  virtual void DrawGlissando(int32_t x1, int32_t position1, int32_t x2, int32_t position2, int32_t clipLeft,
                             int32_t clipRight) = 0;
  virtual void DrawTremoloStrokes(int count, int32_t length, int32_t rise, int32_t x, int32_t clipLeft,
                                  int32_t clipRight, int32_t position, bool stemDown) = 0;

  // Tablature: a fret number centred at x on the line or space of the staff
  // position; the edit box of a number being typed, between two corners
  // (fine positions); a chord's note value over (above) or under the lines.
  virtual void DrawTabNumber(int32_t x, int32_t position, int fret) = 0;
  virtual void DrawTabEditBox(int32_t x1, int32_t position1, int32_t x2, int32_t position2) = 0;
  virtual void DrawTabNoteValue(int32_t x, int durationCode, int dots, bool above) = 0;

  // An arpeggio's wavy line at x from the top position in the row of the
  // top row key down to the bottom position in the current row; the
  // downward mark when asked.
  virtual void DrawArpeggio(int32_t x, const void* topRowKey, int32_t topPosition, int32_t bottomPosition,
                            bool downward) = 0;

  // ---- layout records of bar columns ----
  // A line hands the record of each of its bar columns after its rows; the
  // painter keeps them from its last layout reset, in the order handed. The
  // index of GetColumnLayout must lie within the table.
  virtual void AddColumnLayout(const TPainterColumnLayout& column) = 0;
  virtual int32_t GetColumnLayoutCount() const = 0;
  virtual const TPainterColumnLayout& GetColumnLayout(int32_t i) const = 0;
};
