#pragma once
// The grey note head with its ledger lines that follows the mouse while a
// note is being placed. It is drawn with XOR, so that drawing it again at the
// same place removes it without repainting the score.

#include <cstdint>
#include <functional>

class CDeviceContext;
class CScorePainter;

class CInsertionMarker {
 public:
  // The staff under a layout x of a row: its first line position and line
  // count, and whether it is a tablature staff. False when no measure lies
  // there.
  struct TStaffAt {
    int32_t firstLine = 0x8000;
    int32_t lineCount = 1;
    bool tablature = false;
  };
  using TStaffLookup = std::function<bool(const void* rowKey, int32_t x, TStaffAt& staff)>;

  explicit CInsertionMarker(CScorePainter* painter) : m_painter(painter) {}

  void SetStaffLookup(TStaffLookup lookup) { m_staffAt = std::move(lookup); }
  void Reset();
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  bool IsEnabled() const { return m_enabled; }
  // The place to draw next: a layout x and a device y.
  void SetNewPoint(int32_t x, int32_t y) { m_newX = x, m_newY = y; }
  int32_t GetPosition() const { return m_position; }

  void Update(CDeviceContext* dc, int32_t xOrigin, const void* rowKey, bool snapToLines);
  void EraseOnly(CDeviceContext* dc, int32_t xOrigin, const void* rowKey, bool snapToLines);
  void DrawOnly(CDeviceContext* dc, int32_t xOrigin, const void* rowKey, bool snapToLines);
  void EraseOld(int32_t xOrigin, const void* rowKey, bool snapToLines);
  void DrawNew(int32_t xOrigin, const void* rowKey, bool snapToLines);
  void DrawGhostNoteHead(int32_t x, int32_t position);

 private:
  // Draws the marker at (x, y) unless skips or the place forbid it; returns
  // the position drawn at, or -1.
  int32_t Toggle(int32_t x, int32_t y, int32_t xOrigin, const void* rowKey, bool snapToLines, int32_t& skips);

  int32_t m_position = 0;
  int32_t m_oldY = 0;
  int32_t m_oldX = 0;
  int32_t m_newY = 0;
  int32_t m_newX = 0;
  CScorePainter* m_painter = nullptr;
  int32_t m_eraseSkips = 1;
  int32_t m_drawSkips = 0;
  bool m_enabled = false;
  TStaffLookup m_staffAt;
};
