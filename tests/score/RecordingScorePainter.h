#pragma once
// A score painter that records every call as a line of text, for tests of
// what the model draws.

#include <cstdio>
#include <string>
#include <vector>

#include "notation/TextData.h"
#include "score/layout/ScorePainter.h"

class RecordingScorePainter : public IScorePainter {
 public:
  std::vector<std::string> calls;

  const void* SetCurrentObject(const void* object) override { return m_current = object; }
  const void* GetCurrentObject() const override { return m_current; }
  void PushColor(uint32_t flags, int32_t colorIndex, int32_t extra) override {
    Add("PushColor", {static_cast<int64_t>(flags), colorIndex, extra});
  }
  void PopColor(int32_t count) override { Add("PopColor", {count}); }
  void PushCurrentX() override { m_xStack.push_back(m_x); }
  void PopCurrentX() override {
    if (m_xStack.empty()) return;
    m_x = m_xStack.back();
    m_xStack.pop_back();
  }
  int32_t GetCurrentX() const override { return m_x; }
  void SetCurrentX(int32_t x) { m_x = x; }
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
  void DrawDotsAt(int32_t x, int dotsPerHead, int headCount, const int32_t* coarsePositions) override {
    std::string line = "Dots " + std::to_string(x) + " " + std::to_string(dotsPerHead);
    for (int i = 0; i < headCount; ++i) line += " " + std::to_string(coarsePositions[i]);
    calls.push_back(line);
  }
  void DrawLedgerLines(int32_t x, int32_t lowLeft, int32_t highLeft, int32_t lowRight, int32_t highRight,
                       int headKind, int32_t bottomLine, int32_t topLine) override {
    Add("Ledgers", {x, lowLeft, highLeft, lowRight, highRight, headKind, bottomLine, topLine});
  }
  void DrawArticulationsAt(int32_t x, int32_t abovePosition, int32_t belowPosition, const uint8_t* articulations,
                           int fermata) override {
    Add("Articulations", {x, abovePosition, belowPosition, articulations != nullptr, fermata});
  }
  void DrawBezier(const int32_t* points, int32_t clipLeft, int32_t clipRight) override {
    Add("Bezier", {points[0], points[1], points[2], points[3], points[4], points[5], points[6], points[7], clipLeft,
                   clipRight});
  }
  void DrawClefAt(int glyph, int32_t x, int32_t coarse, bool small) override { Add("Clef", {glyph, x, coarse, small}); }
  void DrawTabClefText(int32_t x, int32_t coarse, const std::string& text) override {
    calls.push_back("TabClefText " + std::to_string(x) + " " + std::to_string(coarse) + " " + text);
  }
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
    Add("Tuplet " + text, {x1, position1, clipLeft, clipRight, x2, position2, style, small, inside});
  }
  void DrawChordLine(int32_t x, int32_t code, double x1, double y1, double x2, double y2, double width) override {
    calls.push_back("ChordLine " + Points({double(x), double(code), x1, y1, x2, y2, width}));
  }
  void DrawChordDot(int32_t x, int32_t code, double cx, double cy, double radius, bool filled) override {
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
    calls.push_back("ChordText " + Points({double(x), double(code), tx, ty, height}) + " " + text);
  }
  // Rounded to hundredths, so that tests compare what a screen shows.
  static std::string Points(std::initializer_list<double> values) {
    std::string out;
    for (double v : values) {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%s%.2f", out.empty() ? "" : " ", v);
      out += buffer;
    }
    return out;
  }
  void DrawFreeText(int32_t x, int32_t code, const CTextData& text) override {
    std::string line = "FreeText " + std::to_string(x) + " " + std::to_string(code) + " " +
                       std::to_string(text.GetStyleIndex());
    for (const std::string& l : text.GetLines()) line += " " + l;
    calls.push_back(line);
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
    Add("Arpeggio", {x, topRowKey != nullptr, topPosition, bottomPosition, downward});
  }

 private:
  void Add(const std::string& name, std::initializer_list<int64_t> values) {
    std::string line = name;
    for (int64_t v : values) line += " " + std::to_string(v);
    calls.push_back(line);
  }

  const void* m_current = nullptr;
  int32_t m_x = 0;
  std::vector<int32_t> m_xStack;
};
