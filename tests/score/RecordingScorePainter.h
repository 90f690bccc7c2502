/*
 * Turns the model's drawing calls into strings in one list, in call order, so that a test can
 * compare text instead of pixels. Drawing methods put their arguments into a line through a shared
 * integer or floating-point formatter, or build it by hand where lists or free text are involved.
 * A few calls add no line and only change state: the current object, the running x with its stack,
 * and the table of column layouts. Barlines, measure numbers and voltas take their x from that
 * running value, so it has to be set before them. Pages and rows appear under short generated
 * names, because their addresses differ from run to run.
 */
#pragma once
// A score painter that records every call as a line of text, for tests of
// what the model draws.

#include <cstdio>
#include <string>
#include <vector>

#include "notation/TextData.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/PainterColumnLayout.h"
#include "score/layout/ScorePainter.h"

// A line is a word followed by its values, separated by single spaces, with booleans as 1 or 0:
// DrawBreathSymbol(10, 5) gives "Breath 10 5". The word is not always the method's name
// (DrawNoteHeadAt writes "Head", DrawPartName writes "StaffName"), and existing expectations
// depend on the exact words and on the order of the values, so changing either breaks them.
class RecordingScorePainter : public IScorePainter {
 public:
  // Nothing in this class empties the list. A test interested only in a later stage of drawing has
  // to clear it first or remember its size.
  std::vector<std::string> calls;

  // The pointer is only stored and handed back, never dereferenced, and setting it leaves no trace
  // in the recorded lines.
  const void* SetCurrentObject(const void* object) override { return m_current = object; }
  const void* GetCurrentObject() const override { return m_current; }
  // Going through int64_t keeps the flags unsigned in the text: 0x80000000 is written as
  // 2147483648, not as a negative number.
  void PushColor(uint32_t flags, int32_t colorIndex, int32_t extra) override {
    Add("PushColor", {static_cast<int64_t>(flags), colorIndex, extra});
  }
  // No colour stack is kept here, so a pop is not matched against the pushes; a test that cares
  // about balance has to compare the recorded counts.
  void PopColor(int32_t count) override { Add("PopColor", {count}); }
  // Saves the running x without changing it, so drawing goes on from the same place until
  // SetCurrentX is called.
  void PushCurrentX() override { m_xStack.push_back(m_x); }
  void PopCurrentX() override {
    // A pop without a matching push leaves x as it is; reading back() of an empty vector would be
    // undefined behaviour.
    if (m_xStack.empty()) return;
    m_x = m_xStack.back();
    m_xStack.pop_back();
  }
  int32_t GetCurrentX() const override { return m_x; }
  // Adds no line itself; the value shows up later as the first number of "Barline", "BarNumber"
  // and "Volta" lines.
  void SetCurrentX(int32_t x) override { m_x = x; }
  // No origin is kept, so the coordinates in later lines do not depend on the row being drawn.
  void SetOriginFromRow() override {}
  // This conversion and the next return their argument unchanged. A position of 40 stays 40 in
  // both directions, so recorded values remain in the units the caller used and need no zoom or
  // page geometry to predict.
  int32_t PositionToX(int32_t code) const override { return code; }
  int32_t XToPosition(int32_t y) const override { return y; }
  void DrawHandle(int32_t x, int32_t code, int32_t kind) override { Add("Handle", {x, code, kind}); }
  void DrawVelocityMark(int32_t x, int32_t y) override { Add("VelocityMark", {x, y}); }
  void DrawHorizontalSegment(int32_t fromX, int32_t toX, int32_t code) override {
    Add("HorizontalSegment", {fromX, toX, code});
  }
  void DrawVerticalSegment(int32_t x, int32_t fromCode, int32_t toCode) override {
    Add("VerticalSegment", {x, fromCode, toCode});
  }
  // All eight values are written in parameter order. The set of hidden lines comes out as one
  // decimal number, so bits 0 and 2 together appear as 5.
  void DrawStaffLines(int32_t lineCount, int32_t bottomLinePosition, uint32_t hiddenLines, int32_t width,
                      bool repeatLast, bool highlight, bool rhythmError, int32_t extra) override {
    Add("StaffLines", {lineCount, bottomLinePosition, static_cast<int64_t>(hiddenLines), width, repeatLast, highlight,
                       rhythmError, extra});
  }
  void DrawMultiRest(int32_t x, int32_t count) override { Add("MultiRest", {x, count}); }
  void DrawLedgerLines(int32_t x, int32_t width, int32_t code) override { Add("LedgerLines", {x, width, code}); }
  void DrawRestAt(int32_t x, int durationCode, int32_t coarse) override { Add("Rest", {x, durationCode, coarse}); }
  void DrawNoteHeadAt(int32_t x, int durationCode, int32_t coarse, bool otherSide, int shape) override {
    Add("Head", {x, durationCode, coarse, otherSide, shape});
  }
  void DrawGraceNoteHeadAt(int32_t x, int32_t coarse, bool otherSide) override {
    Add("GraceHead", {x, coarse, otherSide});
  }
  void DrawNoteAccidentalAt(int32_t x, int32_t coarse, int code) override { Add("Accidental", {x, coarse, code}); }
  void DrawGraceAccidentalAt(int32_t x, int32_t coarse, int code) override {
    Add("GraceAccidental", {x, coarse, code});
  }
  void DrawStemAt(int32_t x, int durationCode, int32_t bottomPosition, int32_t topPosition, int32_t length,
                  bool grace, int tremoloCount, bool shiftTremolo) override {
    Add("Stem", {x, durationCode, bottomPosition, topPosition, length, grace, tremoloCount, shiftTremolo});
  }
  void DrawRestDotsAt(int32_t x, int durationCode, int dots, int32_t coarse) override {
    Add("RestDots", {x, durationCode, dots, coarse});
  }
  // The array must hold at least headCount entries, which are written after the fixed values: x
  // 12, one dot per head and positions 3 and 5 give "Dots 12 1 3 5". With a count of zero the
  // array is not read and the line ends after the dots per head.
  void DrawDotsAt(int32_t x, int dotsPerHead, int headCount, const int32_t* coarsePositions) override {
    std::string line = "Dots " + std::to_string(x) + " " + std::to_string(dotsPerHead);
    for (int i = 0; i < headCount; ++i) line += " " + std::to_string(coarsePositions[i]);
    calls.push_back(line);
  }
  // This overload writes "Ledgers", while the one with three parameters writes "LedgerLines", so a
  // test can tell which of the two was called.
  void DrawLedgerLines(int32_t x, int32_t lowLeft, int32_t highLeft, int32_t lowRight, int32_t highRight,
                       int headKind, int32_t bottomLine, int32_t topLine) override {
    Add("Ledgers", {x, lowLeft, highLeft, lowRight, highRight, headKind, bottomLine, topLine});
  }
  // Only whether an articulation array was passed is recorded, as 1 or 0. Its contents are not
  // read, as no length comes with the pointer.
  void DrawArticulationsAt(int32_t x, int32_t abovePosition, int32_t belowPosition, const uint8_t* articulations,
                           int fermata) override {
    Add("Articulations", {x, abovePosition, belowPosition, articulations != nullptr, fermata});
  }
  // Reads exactly eight values from the array, so the caller must supply that many; the two clip
  // limits follow them in the line.
  void DrawBezier(const int32_t* points, int32_t clipLeft, int32_t clipRight) override {
    Add("Bezier", {points[0], points[1], points[2], points[3], points[4], points[5], points[6], points[7], clipLeft,
                   clipRight});
  }
  void DrawClefAt(int glyph, int32_t x, int32_t coarse, bool small) override { Add("Clef", {glyph, x, coarse, small}); }
  void DrawTabClefText(int32_t x, int32_t coarse, const std::string& text) override {
    calls.push_back("TabClefText " + std::to_string(x) + " " + std::to_string(coarse) + " " + text);
  }
  // Both words are written even when their list is empty, which keeps the two lists apart: x 5,
  // code 3, cancels at 1 and 2 and one accidental at 7 give "Key 5 3 naturals 1 2 accidentals 7".
  void DrawKeySignatureAt(int32_t x, int accidentalCode, int cancelCount, const int32_t* cancelPositions, int count,
                          const int32_t* positions) override {
    std::string line = "Key " + std::to_string(x) + " " + std::to_string(accidentalCode) + " naturals";
    for (int i = 0; i < cancelCount; ++i) line += " " + std::to_string(cancelPositions[i]);
    line += " accidentals";
    for (int i = 0; i < count; ++i) line += " " + std::to_string(positions[i]);
    calls.push_back(line);
  }
  void DrawTimeSignatureAt(int32_t x, int numerator, int denominator, bool small) override {
    Add("Time", {x, numerator, denominator, small});
  }
  void DrawJumpAt(int32_t x, int32_t finePosition, int kind) override { Add("Jump", {x, finePosition, kind}); }
  // The call carries no x, so the running one is written ahead of the kind: after
  // SetCurrentX(300), a barline of kind 2 at neither line end reads "Barline 300 2 0 0".
  void DrawBarline(int kind, bool lineStart, bool lineEnd) override { Add("Barline", {m_x, kind, lineStart, lineEnd}); }
  void DrawMeasureNumber(int number) override { Add("BarNumber", {m_x, number}); }
  void DrawVolta(bool lineStart, bool lineEnd, uint32_t numbers, bool closed) override {
    Add("Volta", {m_x, lineStart, lineEnd, static_cast<int64_t>(numbers), closed});
  }
  void DrawLyricSyllable(int32_t x, int32_t verse, const std::string& text) override {
    calls.push_back("Syllable " + std::to_string(x) + " " + std::to_string(verse) + " " + text);
  }
  void DrawLyricExtender(int32_t fromX, int32_t toX, int32_t verse) override {
    Add("Extender", {fromX, toX, verse});
  }
  void DrawBeams(int count, int32_t length, int32_t rise, int32_t x, int32_t clipLeft, int32_t clipRight,
                 int32_t position, bool upward, bool small) override {
    Add("Beams", {count, length, rise, x, clipLeft, clipRight, position, upward, small});
  }
  void DrawTupletBracket(int32_t x1, int32_t position1, int32_t clipLeft, int32_t clipRight, int32_t x2,
                         int32_t position2, const std::string& text, int style, bool small, bool inside) override {
    // The text becomes part of the word and therefore stands before the numbers, although it is a
    // later parameter. An empty text leaves two spaces before the first number.
    Add("Tuplet " + text, {x1, position1, clipLeft, clipRight, x2, position2, style, small, inside});
  }
  void DrawChordLine(int32_t x, int32_t code, double x1, double y1, double x2, double y2, double width) override {
    // These values are fractional, so they go through Points rather than Add. The casts are
    // required because a non-constant integer inside a braced list of doubles is a narrowing
    // conversion and would not compile. As a result x and code also carry decimals, 3 becoming
    // "3.00".
    calls.push_back("ChordLine " + Points({double(x), double(code), x1, y1, x2, y2, width}));
  }
  void DrawChordDot(int32_t x, int32_t code, double cx, double cy, double radius, bool filled) override {
    // The fill flag selects the word at the start of the line and is not repeated among the
    // values.
    calls.push_back(std::string(filled ? "ChordDot " : "ChordCircle ") +
                    Points({double(x), double(code), cx, cy, radius}));
  }
  void DrawChordCross(int32_t x, int32_t code, double cx, double cy, double radius) override {
    calls.push_back("ChordCross " + Points({double(x), double(code), cx, cy, radius}));
  }
  void DrawChordArc(int32_t x, int32_t code, double x1, double x2, double y, double rise) override {
    calls.push_back("ChordArc " + Points({double(x), double(code), x1, x2, y, rise}));
  }
  void DrawChordText(int32_t x, int32_t code, double tx, double ty, const std::string& text,
                     double height) override {
    // The text goes last, after the height, so that spaces inside it cannot shift the numbers.
    calls.push_back("ChordText " + Points({double(x), double(code), tx, ty, height}) + " " + text);
  }
  // Rounded to hundredths, so that tests compare what a screen shows.
  static std::string Points(std::initializer_list<double> values) {
    std::string out;
    for (double v : values) {
      char buffer[32];
      // The separator depends on whether anything has been written yet, so only the first value
      // goes without a space: 3 and 0.126 give "3.00 0.13". The buffer is ample for coordinates,
      // since even the lowest int32_t with its space and decimals takes 15 characters; snprintf
      // would cut a longer number rather than overrun.
      std::snprintf(buffer, sizeof buffer, "%s%.2f", out.empty() ? "" : " ", v);
      out += buffer;
    }
    return out;
  }
  void DrawFreeText(int32_t x, int32_t code, const CTextData& text) override {
    std::string line = "FreeText " + std::to_string(x) + " " + std::to_string(code) + " " +
                       std::to_string(text.GetStyleIndex());
    // Lines are joined with spaces here, so a line break reads the same as a space inside a line.
    // Titles and staff names use Joined, which separates them with "|".
    for (const std::string& l : text.GetLines()) line += " " + l;
    calls.push_back(line);
  }
  void DrawTempoChangeSpan(int32_t x, int32_t position, int kind, uint32_t flags, bool withLine, int32_t xStart,
                           int32_t clipLeft, int32_t clipRight, int32_t xEnd) override {
    Add("TempoChangeSpan", {x, position, kind, flags, withLine, xStart, clipLeft, clipRight, xEnd});
  }
  void DrawTempoTextSpan(int32_t x, int32_t position, const std::string& text, uint32_t flags, bool withLine,
                         int32_t xStart, int32_t clipLeft, int32_t clipRight, int32_t xEnd) override {
    // The quotes show where the text ends, as it may contain spaces or digits of its own ahead of
    // the numbers.
    Add("TempoTextSpan '" + text + "'", {x, position, flags, withLine, xStart, clipLeft, clipRight, xEnd});
  }
  void DrawCrescendoSpan(int32_t x, int32_t position, bool crescendo, uint32_t flags, bool withLine, int32_t xStart,
                         int32_t clipLeft, int32_t clipRight, int32_t xEnd) override {
    Add("CrescendoSpan", {x, position, crescendo, flags, withLine, xStart, clipLeft, clipRight, xEnd});
  }
  void DrawDynamicTextSpan(int32_t x, int32_t position, const std::string& text, uint32_t flags, bool withLine,
                           int32_t xStart, int32_t clipLeft, int32_t clipRight, int32_t xEnd) override {
    Add("DynamicTextSpan '" + text + "'", {x, position, flags, withLine, xStart, clipLeft, clipRight, xEnd});
  }
  void DrawHairpin(int32_t xStart, int32_t clipLeft, int32_t clipRight, int32_t xEnd, bool opensAtEnd,
                   int32_t position1, int32_t position2) override {
    Add("Hairpin", {xStart, clipLeft, clipRight, xEnd, opensAtEnd, position1, position2});
  }
  void DrawOctaveLine(bool withText, int32_t xStart, int32_t clipLeft, int32_t clipRight, int32_t xEnd, bool above,
                      int32_t position) override {
    Add("OctaveLine", {withText, xStart, clipLeft, clipRight, xEnd, above, position});
  }
  void DrawTrill(bool withSign, int32_t xStart, int32_t clipLeft, int32_t clipRight, int32_t xEnd, int32_t position,
                 int accidental) override {
    Add("Trill", {withSign, xStart, clipLeft, clipRight, xEnd, position, accidental});
  }

  // Simple measure symbols and pedal lines.
  void DrawDynamicSymbol(int32_t x, int32_t code, int level) override { Add("Dynamic", {x, code, level}); }
  void DrawDynamicName(int32_t x, int32_t code, const std::string& name) override {
    calls.push_back("DynamicName " + std::to_string(x) + " " + std::to_string(code) + " " + name);
  }
  void DrawExpressionText(int32_t x, int32_t code, const std::string& text) override {
    calls.push_back("Expression " + std::to_string(x) + " " + std::to_string(code) + " " + text);
  }
  void DrawTempoWordText(int32_t x, int32_t code, const std::string& text) override {
    calls.push_back("TempoWord " + std::to_string(x) + " " + std::to_string(code) + " " + text);
  }
  void DrawMetronomeMark(int32_t x, int32_t code, int unit, int dots, int beatsPerMinute) override {
    Add("Metronome", {x, code, unit, dots, beatsPerMinute});
  }
  void DrawBreathSymbol(int32_t x, int32_t code) override { Add("Breath", {x, code}); }
  void DrawRehearsalSymbol(int32_t x, int32_t code, int number) override { Add("Rehearsal", {x, code, number}); }
  void DrawPedalSymbol(int32_t x, int32_t code, int kind) override { Add("Pedal", {x, code, kind}); }
  void DrawPedalSpan(int kind, int32_t xStart, int32_t clipLeft, int32_t clipRight, int32_t xEnd, int32_t nearCode,
                     int32_t farCode, const std::vector<int32_t>& notches) override {
    std::string line = "PedalSpan " + std::to_string(kind);
    for (int32_t v : {xStart, clipLeft, clipRight, xEnd, nearCode, farCode}) line += " " + std::to_string(v);
    // Each notch gets its own word, so the variable tail stands apart from the seven fixed
    // numbers: one notch at 9 ends the line with " notch 9", and no notches add nothing.
    for (int32_t n : notches) line += " notch " + std::to_string(n);
    calls.push_back(line);
  }

  // ---- pages, lines and rows ----
  // Pages are named by their order of publishing, rows by their keys' order
  // of first appearance.
  double zoom = 100;
  // Filled by the test itself; AddPage records a page's size but adds no rectangle here.
  std::vector<TGfxRect> pageRects;
  void AddPage(const void* page, int32_t width, int32_t height, int32_t topMargin, int32_t leftMargin,
               int32_t bottomMargin, int32_t rightMargin, int32_t header1, int32_t header2, bool breakAfter) override {
    Add("AddPage " + Key(page), {width, height, topMargin, leftMargin, bottomMargin, rightMargin, header1, header2,
                                 breakAfter});
  }
  void AddStaffRow(int32_t staffIndex, const void* rowKey, int32_t indent, int32_t spaceAbove, int32_t lineSpacing,
                   int32_t spaceBelow, int32_t rowsInLine, bool joinsAbove, bool passThrough, bool isFirst, bool isLast,
                   bool partial, const TStretchList& stretches, int32_t topPosition, int32_t bottomPosition) override {
    // Only the number of stretches is written, not their limits. The row's name comes first, ahead
    // of the staff index, unlike in the parameter list.
    Add("AddStaffRow " + Key(rowKey), {staffIndex, indent, spaceAbove, lineSpacing, spaceBelow, rowsInLine, joinsAbove,
                                       passThrough, isFirst, isLast, partial, static_cast<int64_t>(stretches.size()),
                                       topPosition, bottomPosition});
  }
  void AdvanceRunningY(int32_t distance) override { Add("AdvanceY", {distance}); }
  void SetRowStretches(const void* rowKey, const TStretchList& stretches) override {
    Add("RowStretches " + Key(rowKey), {static_cast<int64_t>(stretches.size())});
    // The stretches are also passed on to the table that answers the column layout queries, so
    // this call does more than record; without it the table would not learn of the row's
    // stretches.
    columnLayouts.SetRowStretches(rowKey, stretches);
  }
  double GetZoom() const override { return zoom; }
  TGfxRect GetPageRect(int index) const override {
    // The sign is checked before the cast, because a negative index turned into size_t would
    // become a huge number. An index outside the list gives a value-initialized rectangle.
    return index >= 0 && static_cast<size_t>(index) < pageRects.size() ? pageRects[static_cast<size_t>(index)]
                                                                          : TGfxRect{};
  }
  TGfxRect GetSlotRect(const void* page, int32_t x, int32_t y) const override {
    (void)page;
    // Every page gets the same answer, a square reaching one unit to each side of the point: (10,
    // 20) gives 9, 19, 11, 21.
    return {x - 1, y - 1, x + 1, y + 1};
  }
  void DrawPage(const void* page, bool imageBackground) override { Add("Paper " + Key(page), {imageBackground}); }
  void DrawPageImage(const void* page, const TGfxImage& image, const TGfxRect& visibleRect) override {
    // The picture is represented by its width and height alone; a change in its pixels does not
    // alter the line.
    Add("PageImage " + Key(page), {image.width, image.height, visibleRect.left, visibleRect.top, visibleRect.right,
                                   visibleRect.bottom});
  }
  void DrawPageMargins(const void* page, int32_t top, int32_t bottom, int32_t left, int32_t right) override {
    Add("Margins " + Key(page), {top, bottom, left, right});
  }
  void DrawPageNumber(const void* page, bool atTop, int32_t distance, int32_t leftMargin, int32_t rightMargin,
                      int alignment, int number) override {
    Add("PageNumber " + Key(page), {atTop, distance, leftMargin, rightMargin, alignment, number});
  }
  void DrawTitle(int32_t distance, const CTextData& text) override {
    calls.push_back("Title " + std::to_string(distance) + " " + Joined(text));
  }
  void DrawComposer(int32_t distance, const CTextData& text) override {
    calls.push_back("Composer " + std::to_string(distance) + " " + Joined(text));
  }
  void DrawSystemBracketAcross(const void* rowKey1, const void* rowKey2) override {
    // A row named by an earlier call keeps its name here, so the bracket's ends can be matched
    // with the "AddStaffRow" lines.
    calls.push_back("Bracket " + Key(rowKey1) + " " + Key(rowKey2));
  }
  void DrawBrace(const void* rowKey1, const void* rowKey2, bool shifted) override {
    calls.push_back("Brace " + Key(rowKey1) + " " + Key(rowKey2) + " " + std::to_string(shifted));
  }
  void DrawPartName(const void* rowKey, const void* lastRowKey, const CTextData& text, int32_t x,
                    bool small) override {
    // The second row is written only when it differs from the first: a name over one row reads
    // "StaffName K0", one spanning rows reads "StaffName K0-K2", each followed by x, the size flag
    // and the text.
    calls.push_back("StaffName " + Key(rowKey) + (lastRowKey != rowKey ? "-" + Key(lastRowKey) : std::string()) +
                    " " + std::to_string(x) + " " + std::to_string(small) + " " + Joined(text));
  }
  void DrawRowRangeHighlight(const void* rowKey1, const void* rowKey2) override {
    calls.push_back("LineMarker " + Key(rowKey1) + " " + Key(rowKey2));
  }
  void DrawRowSpacingGuides(const void* rowKey1, const void* rowKey2) override {
    calls.push_back("RowFrames " + Key(rowKey1) + " " + Key(rowKey2));
  }
  void DrawNudgeHandle(const TNudgeHandle& handle) override { Add("NudgeHandle", {handle.key, handle.value}); }
  void ClipToRowStretches(const TStretchList& stretches) override {
    // Each stretch becomes "from..to", as in "Clip 0..100 200..300", and an empty list leaves the
    // bare word "Clip". Clipping is only noted: later drawing calls are recorded in full, inside
    // the stretches or not.
    std::string line = "Clip";
    for (const auto& [from, to] : stretches) line += " " + std::to_string(from) + ".." + std::to_string(to);
    calls.push_back(line);
  }
  void ClearClip() override { calls.push_back("ClearClip"); }

  // "K0", "K1", ... for pages and rows alike, in order of first appearance.
  std::string Key(const void* object) {
    // The search compares addresses alone, and the index found is the number in the name. One
    // count serves both kinds, so a page seen first and two rows after it become K0, K1 and K2. A
    // null pointer gets a name like any other value.
    for (size_t i = 0; i < m_keys.size(); ++i) {
      if (m_keys[i] == object) return "K" + std::to_string(i);
    }
    // Looking up an unknown object also registers it, which is why the method cannot be const and
    // why the first mention fixes the name for the painter's lifetime.
    m_keys.push_back(object);
    return "K" + std::to_string(m_keys.size() - 1);
  }
  static std::string Joined(const CTextData& text) {
    std::string out;
    // The separator is left out while the result is still empty: "a" and "b" give "a|b", while an
    // empty first line followed by "b" gives just "b".
    for (const std::string& line : text.GetLines()) out += (out.empty() ? "" : "|") + line;
    return out;
  }

  void DrawGlissando(int32_t x1, int32_t position1, int32_t x2, int32_t position2, int32_t clipLeft,
                     int32_t clipRight) override {
    Add("Glissando", {x1, position1, x2, position2, clipLeft, clipRight});
  }
  void DrawTremoloStrokes(int count, int32_t length, int32_t rise, int32_t x, int32_t clipLeft, int32_t clipRight,
                          int32_t position, bool stemDown) override {
    Add("TremoloStrokes", {count, length, rise, x, clipLeft, clipRight, position, stemDown});
  }
  void DrawTabNumber(int32_t x, int32_t position, int fret) override { Add("TabNumber", {x, position, fret}); }
  void DrawTabEditBox(int32_t x1, int32_t position1, int32_t x2, int32_t position2) override {
    Add("TabEditBox", {x1, position1, x2, position2});
  }
  void DrawTabNoteValue(int32_t x, int durationCode, int dots, bool above) override {
    Add("TabNoteValue", {x, durationCode, dots, above});
  }
  void DrawArpeggio(int32_t x, const void* topRowKey, int32_t topPosition, int32_t bottomPosition,
                    bool downward) override {
    // The row is reduced to whether one was given, so an arpeggio never uses up a name from Key.
    Add("Arpeggio", {x, topRowKey != nullptr, topPosition, bottomPosition, downward});
  }

  // The column records are kept as handed, without screen places.
  CPainterColumnTable columnLayouts;
  // Adds nothing to the recorded lines; a test examines the records through the table or the two
  // getters below, which read from the same place.
  void AddColumnLayout(const TPainterColumnLayout& column) override { columnLayouts.Add(column); }
  int32_t GetColumnLayoutCount() const override { return columnLayouts.GetCount(); }
  const TPainterColumnLayout& GetColumnLayout(int32_t i) const override { return columnLayouts.Get(i); }

 private:
  // int64_t can hold every int32_t, uint32_t and bool, so all of them may be mixed in one braced
  // list without a narrowing error. A call with "Rest" and 10, 4, -2 gives "Rest 10 4 -2"; an
  // empty list would give the word alone.
  void Add(const std::string& name, std::initializer_list<int64_t> values) {
    std::string line = name;
    for (int64_t v : values) line += " " + std::to_string(v);
    calls.push_back(line);
  }

  const void* m_current = nullptr;
  // An entry's index is the number in its name, so entries may only be appended; removing or
  // reordering them would rename objects already mentioned in recorded lines.
  std::vector<const void*> m_keys;
  int32_t m_x = 0;
  // Holds the saved x values only, the latest at the back; colour pushes do not touch it.
  std::vector<int32_t> m_xStack;
};
