#pragma once
// The skinned slider: a track and a thumb from the program's bitmaps in
// place of a standard scroll bar. Its owner hears wxEVT_MC_SCROLL with the
// slider's id: the scroll code in GetInt() (0 and 1 a step before or after
// the thumb, repeated while held; 5 while the thumb is dragged; 4 when it is
// let go) and the position's low sixteen bits in GetExtraLong(). Ranges
// beyond sixteen bits read the whole position from GetTrackPos().

#include <wx/control.h>
#include <wx/timer.h>

#include <memory>

#include "midiui/SliderGeometry.h"

class CDeviceContext;

wxDECLARE_EVENT(wxEVT_MC_SCROLL, wxCommandEvent);

class CMCScrollBar : public wxControl {
 public:
  CMCScrollBar(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, bool vertical = false);
  ~CMCScrollBar() override;

  // The bitmaps (0 for the optional last four) and the travel in client
  // coordinates; the thumb goes to the travel's start. True when every one
  // asked for was loaded.
  bool SetBitmaps(unsigned track, unsigned thumb, const TGfxRect& travel, unsigned trackMask = 0,
                  unsigned thumbMask = 0, unsigned disabledTrack = 0, unsigned disabledThumb = 0);
  // The colour behind the track where its mask is clear.
  void SetSkinBackground(COLORREF colour);

  void GetRange(int32_t& min, int32_t& max) const { m_track.GetRange(min, max); }
  void SetRange(int32_t min, int32_t max, bool redraw = true);
  int32_t GetPos() const { return m_track.GetPos(); }
  // The previous position.
  int32_t SetPos(int32_t pos, bool redraw = true);
  const CMCSliderTrack& GetTrack() const { return m_track; }
  bool IsRepeating() const { return m_track.IsActive(); }

  bool AcceptsFocus() const override { return false; }
  bool Enable(bool enable = true) override;

 protected:
  wxSize DoGetBestSize() const override;

 private:
  void Notify(int code, int32_t pos);
  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnTimer(wxTimerEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void StopRepeating();
  static TGfxPoint At(const wxPoint& point) { return {point.x, point.y}; }

  CMCSliderTrack m_track;
  wxTimer m_timer;
  const TGfxImage* m_bitmaps[6] = {};
  TGfxSize m_trackSize;
  TGfxSize m_thumbSize;
  COLORREF m_background = MakeRgb(212, 208, 200);
  std::unique_ptr<CDeviceContext> m_picture;
};

// The slider for 32-bit ranges: its owner reads the dragged position here.
class CLScroll : public CMCScrollBar {
 public:
  using CMCScrollBar::CMCScrollBar;
  int32_t GetTrackPos() const { return GetTrack().GetTrackPos(); }
};
