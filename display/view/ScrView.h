#pragma once
// The scroll arithmetic of a document window: a document of any pixel size
// over a client area with two strips along the top and left edges that do not
// scroll with the content (the rulers live there). Positions are kept in
// scroll steps of a unit of pixels each, so that no scroll-bar value exceeds
// what a thumb message can carry. The window that shows the view moves its
// content and bars through the hooks below.

#include <cstdint>

#include "platform/gfx/GfxTypes.h"

class CDeviceContext;

class CScrView {
 public:
  // Scroll codes, one byte each bar: the horizontal code in the low byte,
  // the vertical one in the next; kNoMove leaves a bar alone.
  static constexpr int32_t kLineUp = 0;
  static constexpr int32_t kLineDown = 1;
  static constexpr int32_t kPageUp = 2;
  static constexpr int32_t kPageDown = 3;
  static constexpr int32_t kThumbPosition = 4;
  static constexpr int32_t kThumbTrack = 5;
  static constexpr int32_t kTop = 6;
  static constexpr int32_t kBottom = 7;
  static constexpr int32_t kNoMove = 0xFF;
  // Bars and a larger extent than a thumb position holds.
  static constexpr int kHorzBar = 0;
  static constexpr int kVertBar = 1;
  static constexpr int32_t kMaxStepPosition = 32760;

  CScrView() = default;
  virtual ~CScrView() = default;
  CScrView(const CScrView&) = delete;
  CScrView& operator=(const CScrView&) = delete;

  // The client area of the window, margins included.
  void SetClientSize(TGfxSize size) { m_client = size; }
  TGfxSize GetClientSize() const { return m_client; }
  void SetMargins(int32_t left, int32_t top) {
    m_leftMargin = left;
    m_topMargin = top;
  }
  int32_t GetLeftMargin() const { return m_leftMargin; }
  int32_t GetTopMargin() const { return m_topMargin; }

  void SetScrollSizes(int32_t totalX, int32_t totalY, int32_t lineX, int32_t lineY);
  // A new client size: the stored sizes again, the position kept in pixels.
  void OnSize(TGfxSize client);
  void UpdateBars();

  TGfxPoint GetScrollPosition() const;
  int32_t GetLogicalScrollPos(int bar) const;
  void GetLogicalScrollRange(int bar, int32_t& min, int32_t& max) const;
  int32_t GetMaxScrollPos(int bar) const;
  bool ScrollHorz(int32_t code, int32_t position);
  bool ScrollVert(int32_t code, int32_t position);
  void ScrollTo(int32_t x, int32_t y);

  virtual bool OnScroll(uint32_t code, int32_t position, bool doScroll);
  virtual bool OnScrollBy(int32_t dx, int32_t dy, bool doScroll);
  // Where document pixel (0, 0) lies in the client area.
  TGfxPoint GetViewportOrigin(bool printing) const;
  // Puts that origin on a context that draws the content.
  void OnPrepareDC(CDeviceContext& dc, bool printing) const;
  // One notch of the wheel: with Ctrl a zoom step, otherwise one line.
  void OnMouseWheel(bool ctrl, int32_t delta);

  virtual void ZoomIn() {}
  virtual void ZoomOut() {}
  virtual void HandleMouseMove(uint32_t flags, TGfxPoint point);
  TGfxPoint GetLastMousePosition() const { return m_lastMouse; }

  TGfxSize GetScrollExtent() const { return m_extent; }
  TGfxSize GetTotalSize() const { return m_total; }
  TGfxSize GetVisibleSize() const { return m_visible; }
  TGfxSize GetLineSize() const { return m_line; }
  TGfxSize GetScrollBarMax() const { return m_barMax; }
  TGfxSize GetUnits() const { return m_unit; }
  bool IsBarEnabled(int bar) const { return m_barEnabled[bar]; }
  // The bar's own position, in steps.
  int32_t GetBarPosition(int bar) const { return m_barPos[bar]; }

 protected:
  // Hooks of the window. Moves the pixels of a rectangle of the client area.
  virtual void ScrollWindow(int32_t /*dx*/, int32_t /*dy*/, const TGfxRect& /*area*/) {}
  // Shows or hides a bar.
  virtual void EnableScrollBarCtrl(int /*bar*/, bool /*enable*/) {}
  // A bar's range and page, in steps; false when the bar takes no page.
  virtual bool SetScrollInfo(int /*bar*/, int32_t /*minimum*/, int32_t /*maximum*/, int32_t /*page*/) { return true; }
  virtual void SetScrollRange(int /*bar*/, int32_t /*minimum*/, int32_t /*maximum*/) {}
  // The thumb at a position in steps.
  virtual void SetScrollPos(int /*bar*/, int32_t /*position*/) {}

 private:
  int32_t GetScrollLimit(int bar) const;
  int32_t StepsOf(int bar, int64_t pixels) const;
  int32_t Unit(int bar) const { return bar == kHorzBar ? m_unit.cx : m_unit.cy; }

  TGfxSize m_extent;
  TGfxSize m_total;
  TGfxSize m_visible;
  TGfxSize m_line;
  TGfxSize m_barMax;
  TGfxPoint m_lastMouse;
  int32_t m_topMargin = 0;
  int32_t m_leftMargin = 0;
  TGfxSize m_unit{1, 1};
  TGfxSize m_client;
  int32_t m_barPos[2] = {0, 0};
  int32_t m_barRange[2] = {0, 0};
  int32_t m_barPage[2] = {0, 0};
  bool m_barEnabled[2] = {false, false};
};
