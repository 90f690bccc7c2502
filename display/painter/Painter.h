#pragma once
// The painter of a score view: the layout table of the laid-out pages and
// staff rows in layout units and device units, the current drawing place, the
// drawing state of the device context (pens, brushes, text colours, raster
// operations and the colour table) and the font table. The model reaches it
// through IScorePainter; the display calls it directly.
//
// Layout units are 1/360 mm; a layout length L is (int)(L * zoom / 100) device
// units. Vertical staff positions count half spaces upwards (0x8000 the bottom
// line of a five-line staff) in a coarse form (selector in bits 16 to 21) and
// a fine form (a fraction of 256 in the low byte, the coarse form above it).

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "display/painter/ScoreFontTable.h"
#include "platform/gfx/GfxTypes.h"
#include "score/layout/PainterColumnLayout.h"
#include "score/layout/ScorePainter.h"

class CDeviceContext;
class CETextStyleMgr;
class CTextData;
class IPropertiesOwner;


struct TPainterRow {
  static constexpr int32_t kFirstInLine = 1;
  static constexpr int32_t kLastInLine = 2;
  static constexpr int32_t kJoinsAbove = 4;
  static constexpr int32_t kPassThrough = 8;

  int32_t y = 0;  // device y of the top line
  int32_t spacing = 2;
  double exactSpacing = 0;
  int32_t xOrigin = 0;  // layout units
  int32_t spaceAbove = 0;
  int32_t spaceBelow = 0;
  int32_t rowsInLine = 0;
  int32_t topPosition = 0;
  int32_t bottomPosition = 0;
  bool partial = false;
  TStretchList stretches;  // layout units from the row's x origin
  int32_t flags = 0;
  int32_t staffIndex = 0;
};

// A drag handle: its layout x (from the current x origin) and fine
// position, and the device point it was drawn at, kept for hit tests.
struct TPainterHandle {
  int32_t x = 0;
  int32_t position = 0;
  int32_t deviceX = 0;
  int32_t deviceY = 0;
  const TPainterHandle* linked = nullptr;  // null when unlinked
};

struct TPainterPage {
  std::vector<TPainterRow> rows;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t topMargin = 0, leftMargin = 0, bottomMargin = 0, rightMargin = 0;
};

class CScorePainter : public IScorePainter {
 public:
  // Staff selectors of coarse positions.
  static constexpr int32_t kNextRow = 0x10000;
  static constexpr int32_t kCurrentRow = 0x80000;
  static constexpr int32_t kPreviousRow = 0x200000;

  // Entries of the colour table.
  enum : int {
    kVoiceColors = 0,
    kHiddenSymbol = 4,
    kHiddenVoices = 5,
    kSelected = 9,
    kHighlighted = 10,
    kHighlightedVertEvent = 11,
    kPageBackground = 12,
    kImageBackground = 13,
    kErrorColor = 14,
    kSelectedMeasure = 15,
    kMargins = 16,
    kSlurs = 17,
    kColorCount = 18
  };
  // Option ids and defaults of the colour table; entry -1 is the default colour.
  struct TColorOption {
    int entry;
    int32_t option;
    COLORREF defaultColor;
  };
  static const std::vector<TColorOption>& GetColorOptions();

  explicit CScorePainter(const CETextStyleMgr* textStyles);
  ~CScorePainter() override;

  void SetFontOwner(const IPropertiesOwner* owner) { m_fonts.SetOwner(owner); }
  void BeginPaint(CDeviceContext* dc, bool monochrome, bool printing);
  void EndPaint();
  CDeviceContext* GetDC() const { return m_dc; }

  double GetZoom() const override { return m_zoom; }
  void SetZoom(double zoom) { m_zoom = zoom; }
  int32_t GetLineWidth() const { return m_lineWidth; }

  // Engraved thicknesses of the lines, in staff spaces. A line keeps its
  // proportion to the staff at every zoom and resolution.
  static constexpr double kStemLine = 0.12;
  static constexpr double kStaffLine = 0.1;
  static constexpr double kLedgerLine = 0.16;
  static constexpr double kThinLine = 0.16;  // thin barlines, voltas, hairpins, guide lines
  static constexpr double kThickBarline = 0.5;
  static constexpr double kBracketLine = 0.5;
  // Device units of a line so many staff spaces thick on the current row (on
  // the largest row of the layout without one), rounded and never thinner
  // than one device unit, so that no line falls between two pixels.
  int32_t LineThickness(double staffSpaces) const;
  int32_t GetTextSize() const { return m_textSize; }
  void SetRehearsalLetters(bool letters) { m_rehearsalLetters = letters; }
  void SetColorVoices(bool on) { m_colorVoices = on; }
  // A paint in paper colours: a page printed without print colours.
  bool IsMonochrome() const { return m_monochrome; }
  CScoreFontTable& GetFontTable() { return m_fonts; }
  const CETextStyleMgr* GetTextStyles() const { return m_textStyles; }
  int32_t GetLayoutRight() const { return m_layoutRight; }
  int32_t GetLayoutBottom() const { return m_layoutBottom; }

  // The layout table.
  void ResetLayout(int arrangement);
  void AddPage(const void* page, int32_t width, int32_t height, int32_t topMargin, int32_t leftMargin,
               int32_t bottomMargin, int32_t rightMargin, int32_t header1, int32_t header2, bool breakAfter) override;
  void AddStaffRow(int32_t staffIndex, const void* rowKey, int32_t indent, int32_t spaceAbove, int32_t lineSpacing,
                   int32_t spaceBelow, int32_t rowsInLine, bool joinsAbove, bool passThrough, bool isFirst, bool isLast,
                   bool partial, const TStretchList& stretches, int32_t topPosition, int32_t bottomPosition) override;
  void ComputeTextSize();
  size_t GetPageCount() const { return m_pages.size(); }
  const TPainterPage* GetPage(size_t index) const { return index < m_pages.size() ? &m_pages[index] : nullptr; }

  // The current place. An object that is no row key of the table leaves no
  // current row: nothing is drawn and positions read as 0 until a row key is
  // made current.
  const void* SetCurrentObject(const void* object) override;
  const void* GetCurrentObject() const override { return m_currentObject; }
  const TPainterRow* GetCurrentRow() const;
  void SetOriginFromRow() override;
  void PushOrigin() { m_originStack.push_back(m_originX); }
  void PopOrigin();
  int32_t GetLineSpacing() const;
  TGfxPoint GetRowTopLeft(const void* rowKey);
  int32_t GetRowHeight(const void* rowKey);

  // Positions and coordinates.
  int32_t PositionToY(int32_t coarse) const;
  int32_t FinePositionToY(int32_t fine) const;
  double PositionToYExact(int32_t coarse) const;
  double FinePositionToYExact(int32_t fine) const;
  int32_t YToPosition(int32_t y, bool allowNeighbours, int32_t previousChoice) const;
  int32_t YToLinePosition(int32_t y) const;
  int32_t YToFinePosition(int32_t y, bool allowNeighbours, int32_t previousChoice) const;
  // range holds start, (unused), end; either argument may be null.
  bool IsMeasureVisible(const int32_t* measureRange, const TGfxRect* clipRect) const;
  int32_t ToDevice(int32_t layout) const { return TruncToInt(layout * m_zoom / 100); }
  // Device x of a horizontal value relative to the current x origin.
  int32_t DeviceX(int32_t x) const { return TruncToInt((static_cast<double>(x) + m_originX) * m_zoom / 100); }

  // Pages.
  int FindPageAt(TGfxPoint point) const;
  TGfxPoint GetPageOrigin(int index) const;
  TGfxPoint GetPageOriginPixels(int index) const;
  TGfxRect GetPageRect(int index) const override;
  TGfxRect GetPageRectWithShadow(int index) const;

  // Colours and drawing state.
  COLORREF ChooseColor(int32_t voiceIndex, uint32_t flags, COLORREF color) const;
  COLORREF GetRangeHighlightColor() const;
  // The ink of a text in a style. On paper without print colours a style's
  // screen colour (the blue of lyrics) prints black; a colour chosen for the
  // style prints as chosen.
  COLORREF StyleTextColor(int style) const;
  COLORREF GetColor(int entry) const { return entry >= 0 && entry < kColorCount ? m_colors[entry] : 0; }
  COLORREF GetDefaultColor() const { return m_defaultColor; }
  void PushPen(COLORREF color, int32_t width, EPenStyle style);
  void PopPen(int32_t n);
  void PushBrush(COLORREF color);
  void PopBrush(int32_t n);
  void PushTextColor(COLORREF color);
  void PopTextColor(int32_t n);
  void PushRop2(ERop2 mode);
  void PopRop2(int32_t n);
  void PushSolidColor(COLORREF color);
  void PushColor(uint32_t flags, int32_t voiceIndex, int32_t color) override;
  void PopColor(int32_t n) override;

  // Partial staves and clipping.
  bool IsHiddenInRow(const TPainterRow& row, int32_t x) const;
  void ClipToRowStretches(const TStretchList& stretches) override;
  void ClearClip() override;

  // The staff of one measure and the marks drawn with it.
  void DrawMeasureStaff(int32_t lineCount, int32_t firstLinePosition, uint32_t hiddenLines, int32_t width,
                        bool repeatSign, bool selected, bool error, bool fill);
  void DrawMultiRestAt(int32_t x, int32_t count);

  // Marks drawn with one music-font primitive. Horizontal values are layout
  // units from the current x origin; positions are fine unless named coarse.
  void DrawRestAt(int32_t x, int durationCode, int32_t coarse) override;
  void DrawDynamicAt(int32_t x, int32_t position, int kind);
  void DrawDynamicTextAt(int32_t x, int32_t position, const std::string& text);
  void DrawTempoWordAt(int32_t x, int32_t position, int kind);
  void DrawTempoTextAt(int32_t x, int32_t position, const std::string& text);
  void DrawExpressionAt(int32_t x, int32_t position, const std::string& text);
  void DrawBreathMarkAt(int32_t x, int32_t position);
  void DrawPedalMarkAt(int32_t x, int32_t position, int kind);
  void DrawRehearsalMarkAt(int32_t x, int32_t position, int value);
  void DrawMetronomeAt(int32_t x, int32_t position, int durationCode, int dots, int beatsPerMinute);
  void DrawNoteAccidentalAt(int32_t x, int32_t coarse, int code) override;
  void DrawGraceAccidentalAt(int32_t x, int32_t coarse, int code) override;
  void DrawGraceNoteHeadAt(int32_t x, int32_t coarse, bool otherSide) override;
  void DrawTextAt(int32_t x, int32_t position, const CTextData& text);

  // Note heads, stems, dots, ledger lines and articulations.
  void DrawNoteHeadAt(int32_t x, int durationCode, int32_t coarse, bool otherSide, int shape) override;
  void DrawStemAt(int32_t x, int durationCode, int32_t bottomPosition, int32_t topPosition, int32_t length, bool grace,
                  int tremoloCount, bool shiftTremolo) override;
  void DrawDotsAt(int32_t x, int dotsPerHead, int headCount, const int32_t* coarsePositions) override;
  void DrawRestDotsAt(int32_t x, int durationCode, int dots, int32_t coarse) override;
  // Coarse positions of the lowest and highest heads left and right of the
  // stem, and of the staff's bottom and top lines; x is the stem's.
  void DrawLedgerLines(int32_t x, int32_t lowLeft, int32_t highLeft, int32_t lowRight, int32_t highRight,
                       int headKind, int32_t bottomLine, int32_t topLine) override;
  // The record of a chord's marks (15 bytes) or null for a rest.
  void DrawArticulationsAt(int32_t x, int32_t abovePosition, int32_t belowPosition, const uint8_t* articulations,
                           int fermata) override;

  // Rests and measure symbols.
  void DrawSmallRestAt(int32_t x, int durationCode, int dots, bool above);
  void DrawTabRhythmStem(int32_t x, int durationCode, int dots, bool above);
  // Kind is the glyph number: 1 G clef, 2 F clef, 4 C clef, 6 to 9 the octave
  // clefs, 10 percussion, 11 tablature.
  void DrawClefAt(int kind, int32_t x, int32_t coarse, bool small) override;
  void DrawKeySignatureAt(int32_t x, int accidentalCode, int cancelCount, const int32_t* cancelPositions, int count,
                          const int32_t* positions) override;
  void DrawTimeSignatureAt(int32_t x, int numerator, int denominator, bool small) override;
  void DrawMeasureNumber(int number) override;
  void DrawJumpAt(int32_t x, int32_t position, int kind) override;

  // Barlines through the rows of the current page line, from the current x
  // origin.
  void DrawBarline(int kind, bool lineStart, bool lineEnd) override;
  void DrawBarlineSegments(int32_t X, int32_t width, bool through);
  void DrawRepeatDots(int32_t X);
  void DrawVolta(bool lineStart, bool lineEnd, uint32_t numbers, bool closed) override;
  static std::string VoltaLabel(uint32_t numbers);

  // Tablature.
  void DrawTabNumberAt(int32_t x, int32_t coarse, int fret);
  void DrawTabClefText(int32_t x, int32_t coarse, const std::string& text) override;
  void DrawTabNoteFrame(int32_t x1, int32_t position1, int32_t x2, int32_t position2);

  // Spanning symbols: the whole symbol's geometry, clipped to the segment's
  // own range [clipLeft, clipRight] (layout units from the current x origin).
  void DrawBeam(int32_t length, int32_t rise, int32_t x, int32_t clipLeft, int32_t clipRight, int32_t position,
                bool small, bool secondary);
  void DrawBeams(int count, int32_t length, int32_t rise, int32_t x, int32_t clipLeft, int32_t clipRight,
                 int32_t position, bool upward, bool small) override;
  void DrawTremoloBars(int count, int32_t length, int32_t rise, int32_t x, int32_t clipLeft, int32_t clipRight,
                       int32_t position, bool upward);
  // Four (x, fine position) control points.
  void DrawSlurOrTie(const TGfxPoint* points, int32_t clipLeft, int32_t clipRight);
  void DrawTupletBracket(int32_t x1, int32_t position1, int32_t clipLeft, int32_t clipRight, int32_t x2,
                         int32_t position2, const std::string& text, int style, bool small, bool inside) override;
  void DrawHairpin(int32_t xStart, int32_t clipLeft, int32_t clipRight, int32_t xEnd, bool opensAtEnd,
                   int32_t position1, int32_t position2) override;
  void DrawDashedExtension(int32_t xStart, int32_t clipLeft, int32_t clipRight, int32_t xEnd, int32_t position,
                           int32_t hookPosition, int32_t offset);
  void DrawOctaveLine(bool withText, int32_t xStart, int32_t clipLeft, int32_t clipRight, int32_t xEnd, bool above,
                      int32_t position) override;
  void DrawCrescendoSpan(int32_t x, int32_t position, bool crescendo, uint32_t flags, bool withLine, int32_t xStart,
                         int32_t clipLeft, int32_t clipRight, int32_t xEnd) override;
  void DrawDynamicTextSpan(int32_t x, int32_t position, const std::string& text, uint32_t flags, bool withLine,
                           int32_t xStart, int32_t clipLeft, int32_t clipRight, int32_t xEnd) override;
  void DrawTempoChangeSpan(int32_t x, int32_t position, int kind, uint32_t flags, bool withLine, int32_t xStart,
                           int32_t clipLeft, int32_t clipRight, int32_t xEnd) override;
  void DrawTempoTextSpan(int32_t x, int32_t position, const std::string& text, uint32_t flags, bool withLine,
                         int32_t xStart, int32_t clipLeft, int32_t clipRight, int32_t xEnd) override;
  void DrawTrill(bool withSign, int32_t xStart, int32_t clipLeft, int32_t clipRight, int32_t xEnd, int32_t position,
                 int accidental) override;
  // Change offsets are layout units from clipLeft.
  void DrawPedalLine(int32_t xStart, int32_t clipLeft, int32_t clipRight, int32_t xEnd, int32_t linePosition,
                     int32_t hookPosition, const std::vector<int32_t>& changes);
  void DrawPedalNotch(int32_t x0, int32_t clipLeft, int32_t clipRight, int32_t x1, int32_t position1,
                      int32_t position2);
  void DrawGlissandoLine(int32_t x1, int32_t position1, int32_t x2, int32_t position2, int32_t clipLeft,
                         int32_t clipRight);
  void DrawNoteLine(int32_t x1, int32_t position1, int32_t x2, int32_t position2, bool dashed, int32_t voiceIndex,
                    uint32_t flags);
  // Device coordinates.
  void DrawDashedLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t dash);
  void DrawCrossStaffArpeggio(int32_t x, const void* rowKey1, int32_t position1, const void* rowKey2,
                              int32_t position2, bool arrow);
  // A cubic Bezier curve in device units, thin at its ends and width thick
  // in its middle. Returns the number of steps it was computed in (0 when
  // nothing was drawn, 1 for the one-pixel curve).
  static int DrawTaperedCurve(CDeviceContext* dc, const TGfxPoint* points, int32_t width, bool filled);
  static int32_t RoundWithCarry(double value, double& carry);

  // Pages and what surrounds the notation.
  void DrawPage(const void* page, bool imageBackground) override;
  void DrawPageMargins(const void* page, int32_t top, int32_t bottom, int32_t left, int32_t right) override;
  void DrawPageNumber(const void* page, bool atTop, int32_t distance, int32_t leftMargin, int32_t rightMargin,
                      int alignment, int number) override;
  void DrawPageImage(const void* page, const TGfxImage& image, const TGfxRect& visibleRect) override;
  void DrawRowRangeHighlight(const void* rowKey1, const void* rowKey2) override;
  void DrawRowSpacingGuides(const void* rowKey1, const void* rowKey2) override;
  void DrawBrace(const void* rowKey1, const void* rowKey2, bool shifted) override;
  void DrawBraceGlyph(int32_t x, int32_t top, int32_t bottom);
  void DrawSystemBracketAcross(const void* rowKey1, const void* rowKey2) override;
  void DrawSystemBracket(int32_t x, int32_t top, int32_t bottom);
  void DrawPartName(const void* rowKey, const void* lastRowKey, const CTextData& text, int32_t x,
                    bool small) override;
  void DrawTitle(int32_t distance, const CTextData& text) override;
  void DrawComposer(int32_t distance, const CTextData& text) override;

  // Editing aids.
  // Rectangles in logical units; old ones may be null.
  void InvertFrameChange(const TGfxRect& newRect, int32_t insetX, int32_t insetY, const TGfxRect* oldRect,
                         int32_t oldInsetX, int32_t oldInsetY, const TGfxRect* newClip, const TGfxRect* oldClip);
  void DrawMarkLine(int32_t x, int32_t position);
  void DrawGuideLineH(int32_t x1, int32_t x2, int32_t position);
  void DrawGuideLineV(int32_t x, int32_t position1, int32_t position2);
  void DrawHandle(TPainterHandle& handle);
  void DrawHandleLink(const TPainterHandle& handle);
  TGfxRect DrawRowHandle(int32_t x, int32_t offset);

  // Lyrics (the score's text style 1).
  int32_t GetLyricY(int32_t position, int32_t verse, int32_t raise) const;
  // The baseline of a verse on the current row.
  int32_t GetVerseBaseline(int32_t verse) const { return GetLyricY(LyricPosition(), verse, 0); }
  void DrawLyric(int32_t x, int32_t position, int32_t verse, int32_t raise, const std::string& text);
  // Syllables joined by elisions (U+203F), centred on x, the ties drawn.
  void DrawElidedLyric(int32_t centreX, int32_t y, const std::string& text, int style);
  void DrawLyricLine(int32_t x1, int32_t x2, int32_t position, int32_t verse, int32_t raise, const std::string& text,
                     bool snap);

  // The model's port.
  void SetSymbolShift(int32_t shift) override;
  void SetLyricClearance(int32_t lowest) override { m_lyricClearance = lowest; }
  void PushCurrentX() override { PushOrigin(); }
  void PopCurrentX() override { PopOrigin(); }
  int32_t GetCurrentX() const override { return m_originX; }
  int32_t PositionToX(int32_t code) const override { return PositionToY(code); }
  int32_t XToPosition(int32_t y) const override { return YToPosition(y, false, 0); }
  void DrawHandle(int32_t x, int32_t code, int32_t kind) override;
  void DrawBezier(const int32_t* points, int32_t clipLeft, int32_t clipRight) override;
  void DrawVelocityMark(int32_t x, int32_t y) override;
  void DrawHorizontalSegment(int32_t fromX, int32_t toX, int32_t code) override;
  void DrawVerticalSegment(int32_t x, int32_t fromCode, int32_t toCode) override;
  void DrawStaffLines(int32_t lineCount, int32_t bottomLinePosition, uint32_t hiddenLines, int32_t width,
                      bool repeatLast, bool highlight, bool rhythmError, int32_t extra) override {
    DrawMeasureStaff(lineCount, bottomLinePosition, hiddenLines, width, repeatLast, highlight, rhythmError, extra != 0);
  }
  void DrawMultiRest(int32_t x, int32_t count) override { DrawMultiRestAt(x, count); }
  void DrawLedgerLines(int32_t x, int32_t width, int32_t code) override;
  void DrawLyricSyllable(int32_t x, int32_t verse, const std::string& text) override;
  void DrawLyricExtender(int32_t fromX, int32_t toX, int32_t verse) override;
  void DrawGlissando(int32_t x1, int32_t position1, int32_t x2, int32_t position2, int32_t clipLeft,
                     int32_t clipRight) override {
    DrawGlissandoLine(x1, position1, x2, position2, clipLeft, clipRight);
  }
  void DrawTremoloStrokes(int count, int32_t length, int32_t rise, int32_t x, int32_t clipLeft, int32_t clipRight,
                          int32_t position, bool stemDown) override {
    DrawTremoloBars(count, length, rise, x, clipLeft, clipRight, position, stemDown);
  }
  void DrawTabNumber(int32_t x, int32_t position, int fret) override { DrawTabNumberAt(x, position, fret); }
  void DrawTabEditBox(int32_t x1, int32_t position1, int32_t x2, int32_t position2) override {
    DrawTabNoteFrame(x1, position1, x2, position2);
  }
  void DrawTabNoteValue(int32_t x, int durationCode, int dots, bool above) override {
    DrawTabRhythmStem(x, durationCode, dots, above);
  }
  void DrawArpeggio(int32_t x, const void* topRowKey, int32_t topPosition, int32_t bottomPosition,
                    bool downward) override {
    const void* own = GetCurrentObject();
    DrawCrossStaffArpeggio(x, topRowKey ? topRowKey : own, topPosition, own, bottomPosition, downward);
  }

  // The current x origin (layout units): the left edge of the measure being
  // drawn; symbol operations add it to the x they are given.
  int32_t m_originX = 0;

 private:
  // The row a selector picks from the current one, and the offset to add when
  // it points past the page's rows; null without a current page or rows.
  const TPainterRow* ResolveRow(int32_t selector, int32_t& offset) const;
  const TPainterPage* CurrentPage() const;
  bool SelectRow(const void* rowKey);
  void ReadColors();
  void PrepareFonts(int32_t staffSize);
  // A line of the given thickness centred on y, across the given device x.
  void FillBar(int32_t left, int32_t right, int32_t y, int32_t thickness);
  // The thin line of volta brackets and the model's guide segments.
  int32_t Thin() const { return LineThickness(kThinLine); }
  // (int)(zoom * units / 100) in device units.
  int32_t Scaled(int32_t units) const { return TruncToInt(m_zoom * units / 100); }
  // The pen width of hairpins, in device units.
  int32_t HairpinWidth() const;
  // The filled rectangle between two device corners in any order.
  void FillBetween(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // The rows of the current page line from the current row on.
  int RowsInLine() const;
  const TPainterRow* LineRow(int i) const;
  int32_t BottomLineY(const TPainterRow& row) const;
  // Clips to device x from X of clipLeft to X of clipRight and the given y,
  // moved by the viewport origin.
  void ClipBox(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // A word span's dashed line, leaving room for a word the given number of
  // spacings wide; true, with the fonts prepared, on the segment that shows
  // the word.
  bool DrawWordSpan(int64_t wordSpacings, uint32_t flags, bool withLine, int32_t position, int32_t xStart,
                    int32_t clipLeft, int32_t clipRight, int32_t xEnd);
  // Makes the page current; null when it is no page of the table.
  const TPainterPage* PageOf(const void* page);
  // Device x and y of a layout value measured from the page's left or top.
  int32_t PageX(const TPainterPage& page, int32_t layout) const {
    return ToDevice(ClampToInt(int64_t{page.left} + layout));
  }
  int32_t PageY(const TPainterPage& page, int32_t layout) const {
    return ToDevice(ClampToInt(int64_t{page.top} + layout));
  }
  // The style of a header text: the one given, else style 0; -1 without any.
  int HeaderStyle(int wanted) const;
  void DrawHeader(int32_t distance, const CTextData& text, int style, bool rightAligned);
  // Height of one lyric line and the index of the style lyrics use; -1 when the
  // score has no styles.
  int LyricStyle() const;
  int32_t LyricPosition() const;

  CScoreFontTable m_fonts;
  double m_zoom = 100.0;
  // Device units the current row's symbols are drawn lower by (a floating
  // mark set clear of the others), and the fine position the row's lyrics
  // keep below (none while 0).
  int32_t m_symbolShift = 0;
  int32_t m_lyricClearance = 0;
  int32_t m_layoutBottom = 0;
  int32_t m_layoutRight = 0;
  CDeviceContext* m_dc = nullptr;
  bool m_monochrome = false;
  bool m_printing = false;
  int32_t m_lineWidth = 1;
  int32_t m_textSize = 0;
  int32_t m_pageGap = 457;
  bool m_rehearsalLetters = false;
  bool m_colorVoices = true;
  std::vector<TGfxPen> m_penStack;
  std::vector<TGfxBrush> m_brushStack;
  std::vector<COLORREF> m_textColorStack;
  std::vector<ERop2> m_ropStack;
  COLORREF m_defaultColor = 0;
  COLORREF m_colors[kColorCount] = {};
  int m_page = -1;
  int m_row = -1;
  const void* m_currentObject = nullptr;
  std::map<const void*, std::pair<int, int>> m_rowPlaces;
  std::map<const void*, int> m_pagePlaces;
  std::vector<TPainterPage> m_pages;
  const CETextStyleMgr* m_textStyles = nullptr;
  std::vector<int32_t> m_originStack;
  // The layout cursor.
  int32_t m_runningY = 0;
  int32_t m_nextPageLeft = 0;
  int32_t m_nextPageTop = 0;
  int32_t m_tallestPage = 0;
  int32_t m_pagesInRow = 0;
  int m_arrangement = 0;
 public:
  // Free texts of measures.
  void DrawFreeText(int32_t x, int32_t code, const CTextData& text) override { DrawTextAt(x, code, text); }
  // Guitar chords: lengths at 100 per cent zoom from the anchor.
  void DrawChordLine(int32_t x, int32_t code, double x1, double y1, double x2, double y2, double width) override;
  void DrawChordDot(int32_t x, int32_t code, double cx, double cy, double radius, bool filled) override;
  void DrawChordCross(int32_t x, int32_t code, double cx, double cy, double radius) override;
  void DrawChordArc(int32_t x, int32_t code, double x1, double x2, double y, double rise) override;
  void DrawChordText(int32_t x, int32_t code, double tx, double ty, const std::string& text, double height) override;

 private:
  // A chord length in device units, and a chord point's device place.
  int32_t ChordLength(double length) const;
  TGfxPoint ChordPoint(int32_t x, int32_t code, double dx, double dy) const;
  COLORREF ChordColor() const;
 public:
  // Simple measure symbols and pedal lines of the score model.
  void DrawDynamicSymbol(int32_t x, int32_t code, int level) override { DrawDynamicAt(x, code, level); }
  void DrawDynamicName(int32_t x, int32_t code, const std::string& name) override {
    DrawDynamicTextAt(x, code, name);
  }
  void DrawExpressionText(int32_t x, int32_t code, const std::string& text) override {
    DrawExpressionAt(x, code, text);
  }
  void DrawTempoWordText(int32_t x, int32_t code, const std::string& text) override {
    DrawTempoTextAt(x, code, text);
  }
  void DrawMetronomeMark(int32_t x, int32_t code, int unit, int dots, int beatsPerMinute) override {
    DrawMetronomeAt(x, code, unit, dots, beatsPerMinute);
  }
  void DrawBreathSymbol(int32_t x, int32_t code) override { DrawBreathMarkAt(x, code); }
  void DrawRehearsalSymbol(int32_t x, int32_t code, int number) override { DrawRehearsalMarkAt(x, code, number); }
  void DrawPedalSymbol(int32_t x, int32_t code, int kind) override { DrawPedalMarkAt(x, code, kind); }
  void DrawPedalSpan(int kind, int32_t xStart, int32_t clipLeft, int32_t clipRight, int32_t xEnd, int32_t nearCode,
                     int32_t farCode, const std::vector<int32_t>& notches) override;

  // ---- the model's page drawing ----
  // Half the side of a staff slot's square on the page, layout units.
  static constexpr int32_t kSlotHalfSize = 180;
  void AdvanceRunningY(int32_t distance) override;
  void SetRowStretches(const void* rowKey, const TStretchList& stretches) override;
  void SetCurrentX(int32_t x) override { m_originX = x; }
  TGfxRect GetSlotRect(const void* page, int32_t x, int32_t y) const override;
  void DrawNudgeHandle(const TNudgeHandle& handle) override;

  // ---- layout records of bar columns ----
  // Kept from the last ResetLayout; a record takes the device place of its
  // rows when the painter holds them.
  void AddColumnLayout(const TPainterColumnLayout& column) override;
  int32_t GetColumnLayoutCount() const override { return m_columnLayouts.GetCount(); }
  const TPainterColumnLayout& GetColumnLayout(int32_t i) const override { return m_columnLayouts.Get(i); }

 private:
  // The record of a row key; null for a key the table does not hold.
  TPainterRow* RowRecordOf(const void* rowKey);

  CPainterColumnTable m_columnLayouts;
};
