#pragma once
// The cells of the MIDI grid: one cell a row in one bar occurrence, holding
// the rectangles of the notes of that row in that bar. Cell rectangles are in
// model units (ticks across, row units down); a note's rectangle is relative
// to its cell's top-left corner. A note that is tied over a bar line is one
// rectangle in each cell, linked both ways, so that the pieces draw and
// highlight as one note.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/GfxTypes.h"

class CDeviceContext;
class CMidiMeasure;
class CMidiMeasureRect;
class CMidiSystem;
class CMidiTrackEvent;
class CMidiViewBase;

// Whether (x, y), in pixels, lies in the rectangle scaled to pixels; all
// four edges belong to it.
bool PtInScaledRect(const TGfxRect& rect, int32_t x, int32_t y, double hscale, double vscale);

class CMidiRect : public TGfxRect {
 public:
  explicit CMidiRect(CMidiTrackEvent* event) : m_event(event) {}
  virtual ~CMidiRect() = default;
  CMidiRect(const CMidiRect&) = delete;
  CMidiRect& operator=(const CMidiRect&) = delete;

  CMidiTrackEvent* GetEvent() const { return m_event; }
  CMidiMeasureRect* GetCell() const { return m_cell; }
  void SetCell(CMidiMeasureRect* cell) { m_cell = cell; }
  CMidiRect* GetPrevious() const { return m_previous; }
  CMidiRect* GetNext() const { return m_next; }
  // Link both ways; the rectangle linked before lets go of this one.
  void SetNext(CMidiRect* next);
  void SetPrevious(CMidiRect* previous);
  // Counts up (on) or down for this piece and every piece tied to it.
  void Highlight(bool on);
  int32_t GetHighlightCount() const { return m_highlight; }
  // The whole tied note in model units.
  TGfxRect GetBounds() const;

  void SetFillColor(COLORREF color) { m_fill = color; }
  COLORREF GetFillColor() const { return m_fill; }
  COLORREF GetSelectedColor() const { return m_selected; }
  COLORREF GetOutlineColor() const { return m_outline; }

  // The context's origin is the cell's top-left corner in pixels.
  virtual void Draw(CDeviceContext& dc, double hscale, double vscale) const;

 private:
  void AddHighlight(int32_t delta);

  CMidiTrackEvent* m_event;
  CMidiMeasureRect* m_cell = nullptr;
  CMidiRect* m_previous = nullptr;
  CMidiRect* m_next = nullptr;
  int32_t m_highlight = 0;
  COLORREF m_fill = MakeRgb(255, 0, 0);
  COLORREF m_selected = MakeRgb(0, 255, 0);
  COLORREF m_outline = MakeRgb(255, 0, 0);
};

class CMidiMeasureRect : public TGfxRect {
 public:
  CMidiMeasureRect(CMidiMeasure* measure, CMidiViewBase* view) : m_measure(measure), m_view(view) {}
  virtual ~CMidiMeasureRect();
  CMidiMeasureRect(const CMidiMeasureRect&) = delete;
  CMidiMeasureRect& operator=(const CMidiMeasureRect&) = delete;

  CMidiMeasure* GetMeasure() const { return m_measure; }
  CMidiViewBase* GetView() const { return m_view; }
  // The bar the cell is an occurrence of.
  CMidiSystem* GetBar() const { return m_bar; }
  void SetBar(CMidiSystem* bar) { m_bar = bar; }
  const std::vector<std::unique_ptr<CMidiRect>>& GetRects() const { return m_rects; }

  // The cell takes the rectangle over and tells the view which note it shows.
  void AddRect(std::unique_ptr<CMidiRect> rect);
  void ClearRects();
  // The first note rectangle under (x, y) in grid pixels, edges included.
  CMidiRect* HitTest(int32_t x, int32_t y, double hscale, double vscale) const;

  // In grid pixels, on the context's origin.
  virtual void Draw(CDeviceContext& dc, double hscale, double vscale) const;

 private:
  CMidiMeasure* m_measure;
  CMidiViewBase* m_view;
  CMidiSystem* m_bar = nullptr;
  std::vector<std::unique_ptr<CMidiRect>> m_rects;
};
