#pragma once
// A score painter that records every call as a line of text, for tests of
// what the model draws.

#include <string>
#include <vector>

#include "display/painter/ScorePainter.h"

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
  void DrawLyricSyllable(int32_t x, int32_t verse, const std::string& text) override {
    calls.push_back("Syllable " + std::to_string(x) + " " + std::to_string(verse) + " " + text);
  }
  void DrawLyricExtender(int32_t fromX, int32_t toX, int32_t verse) override {
    Add("Extender", {fromX, toX, verse});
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
