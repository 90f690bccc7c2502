#pragma once
// The tempo dialog's preview: the metronome mark (note, dots and " = n")
// drawn with the score's music font off screen, then shown in one copy.

#include <wx/window.h>

#include <cstdint>
#include <memory>

#include "platform/gfx/GfxTypes.h"

class CDeviceContext;

class CTempoCtrl : public wxWindow {
 public:
  CTempoCtrl(wxWindow* parent, int id, wxSize size);

  // Stores the mark and its colour and repaints.
  void SetTempo(int32_t beatUnit, int32_t dots, int32_t beatsPerMinute, COLORREF textColor);
  // The picture a paint shows: the client area less a pixel on each side,
  // filled with the window colour when erase is set. Null for an empty area.
  std::unique_ptr<CDeviceContext> RenderPicture(bool erase = true) const;

  int32_t GetBeatUnit() const { return m_beatUnit; }
  int32_t GetDots() const { return m_dots; }
  int32_t GetBeatsPerMinute() const { return m_beatsPerMinute; }
  COLORREF GetTextColor() const { return m_textColor; }

 private:
  void OnPaint(wxPaintEvent& event);

  int32_t m_beatUnit = 4;
  int32_t m_dots = 0;
  int32_t m_beatsPerMinute = 120;
  COLORREF m_textColor = 0;
};
