/*
 * Paints a skinned slider and turns mouse presses, drags and timer ticks into wxEVT_MC_SCROLL.
 * m_track keeps the position and the thumb's place; the control feeds it pointer positions and
 * paints from its GetThumb. It reports through a callback to Notify, which sends the event. A
 * press takes the mouse capture until release, and also starts the timer when it began no drag;
 * StopRepeating ends both when the bar is enabled, disabled or loses the capture.
 */
#include "midiui/ui/MCScrollBar.h"

#include <wx/dcclient.h>

#include "midiui/ui/MCResourceCache.h"
#include "midiui/ui/SkinPaint.h"
#include "platform/gfx/DeviceContext.h"

wxDEFINE_EVENT(wxEVT_MC_SCROLL, wxCommandEvent);

namespace {

// Indexes into m_bitmaps. The four from kTrackMask on must keep the order of the optional array in
// SetBitmaps, which fills them by offset.
enum : int { kTrack, kThumb, kTrackMask, kThumbMask, kDisabledTrack, kDisabledThumb };

}  // namespace

CMCScrollBar::CMCScrollBar(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, bool vertical)
    : wxControl(parent, id, pos, size, wxBORDER_NONE), m_track(!vertical), m_timer(this) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  const wxSize client = GetClientSize();
  m_track.SetGeometry({0, 0, client.x, client.y}, {0, 0, client.x, client.y}, {0, 0});
  m_track.SetNotify([this](int code, int32_t at) { Notify(code, at); });
  Bind(wxEVT_PAINT, &CMCScrollBar::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CMCScrollBar::OnLeftDown, this);
  Bind(wxEVT_LEFT_DCLICK, &CMCScrollBar::OnLeftDown, this);
  Bind(wxEVT_MOTION, &CMCScrollBar::OnMotion, this);
  Bind(wxEVT_LEFT_UP, &CMCScrollBar::OnLeftUp, this);
  Bind(wxEVT_SIZE, &CMCScrollBar::OnSize, this);
  Bind(wxEVT_TIMER, &CMCScrollBar::OnTimer, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CMCScrollBar::OnCaptureLost, this);
}

CMCScrollBar::~CMCScrollBar() { m_timer.Stop(); }

// A picture that fails to load makes the result false, but the rest are still set. An optional id
// of 0 clears its slot and counts as no failure.
bool CMCScrollBar::SetBitmaps(unsigned track, unsigned thumb, const TGfxRect& travel, unsigned trackMask,
                              unsigned thumbMask, unsigned disabledTrack, unsigned disabledThumb) {
  CMCResourceCache& cache = CMCResourceCache::Get();
  m_bitmaps[kTrack] = cache.GetBitmap(track, &m_trackSize);
  m_bitmaps[kThumb] = cache.GetBitmap(thumb, &m_thumbSize);
  bool ok = m_bitmaps[kTrack] && m_bitmaps[kThumb];
  const unsigned optional[4] = {trackMask, thumbMask, disabledTrack, disabledThumb};
  for (int i = 0; i < 4; ++i) {
    m_bitmaps[kTrackMask + i] = optional[i] ? cache.GetBitmap(optional[i]) : nullptr;
    if (optional[i] && !m_bitmaps[kTrackMask + i]) ok = false;
  }
  const wxSize client = GetClientSize();
  m_track.SetGeometry({0, 0, client.x, client.y}, travel, m_thumbSize);
  m_track.SetPos(m_track.GetPos());
  Refresh(false);
  return ok;
}

void CMCScrollBar::SetSkinBackground(COLORREF colour) {
  m_background = colour;
  Refresh(false);
}

void CMCScrollBar::SetRange(int32_t min, int32_t max, bool redraw) {
  m_track.SetRange(min, max);
  if (redraw) Refresh(false);
}

int32_t CMCScrollBar::SetPos(int32_t pos, bool redraw) {
  const int32_t previous = m_track.SetPos(pos);
  if (redraw) {
    Refresh(false);
    Update();
  }
  return previous;
}

// Repeating stops first, so that a bar disabled in mid-press does not go on scrolling or hold the
// mouse.
bool CMCScrollBar::Enable(bool enable) {
  StopRepeating();
  const bool changed = wxControl::Enable(enable);
  Refresh(false);
  return changed;
}

wxSize CMCScrollBar::DoGetBestSize() const { return {std::max(m_trackSize.cx, 1), std::max(m_trackSize.cy, 1)}; }

// Position 70000 arrives as 70000 - 65536 = 4464 and -1 as 65535; GetPos gives the whole value.
void CMCScrollBar::Notify(int code, int32_t pos) {
  wxCommandEvent event(wxEVT_MC_SCROLL, GetId());
  event.SetEventObject(this);
  event.SetInt(code);
  // The message carries sixteen bits of the position, as a scroll message.
  event.SetExtraLong(pos & 0xFFFF);
  ProcessWindowEvent(event);
}

void CMCScrollBar::OnPaint(wxPaintEvent& event) {
  (void)event;
  wxPaintDC dc(this);
  CDeviceContext* picture = SkinPicture(*this, m_picture);
  if (!picture) return;
  const TGfxRect client{0, 0, picture->GetWidth(), picture->GetHeight()};
  picture->FillSolidRect(client, m_background);
  const bool disabled = !IsThisEnabled();
  // Without a disabled picture the normal one is used. The thumb is drawn after the track so that
  // it lies on top, and the window gets only the finished picture.
  const TGfxImage* track = disabled && m_bitmaps[kDisabledTrack] ? m_bitmaps[kDisabledTrack] : m_bitmaps[kTrack];
  const TGfxImage* thumb = disabled && m_bitmaps[kDisabledThumb] ? m_bitmaps[kDisabledThumb] : m_bitmaps[kThumb];
  if (track) DrawSkinImage(*picture, *track, client, m_bitmaps[kTrackMask], false);
  if (thumb) DrawSkinImage(*picture, *thumb, m_track.GetThumb(), m_bitmaps[kThumbMask], false);
  ShowSkinPicture(dc, *picture);
}

void CMCScrollBar::OnLeftDown(wxMouseEvent& event) {
  if (!IsThisEnabled()) return;
  const bool drag = m_track.Press(At(event.GetPosition()));
  // A press that starts no drag repeats while held. The capture brings the release here even when
  // it happens outside the bar.
  if (!drag) m_timer.Start(CMCRepetition::kTickMs);
  if (!HasCapture()) CaptureMouse();
  Refresh(false);
}

void CMCScrollBar::OnMotion(wxMouseEvent& event) {
  const TGfxRect before = m_track.GetThumb();
  m_track.Move(At(event.GetPosition()), event.LeftIsDown());
  if (!(m_track.GetThumb() == before)) {
    Refresh(false);
    Update();
  }
}

void CMCScrollBar::OnLeftUp(wxMouseEvent& event) {
  m_timer.Stop();
  if (HasCapture()) ReleaseMouse();
  m_track.Release(At(event.GetPosition()));
  Refresh(false);
}

void CMCScrollBar::OnSize(wxSizeEvent& event) {
  event.Skip();
  const wxSize client = GetClientSize();
  m_track.Resize({client.x, client.y});
  Refresh(false);
}

void CMCScrollBar::OnTimer(wxTimerEvent& event) {
  (void)event;
  // A resting pointer sends no motion events, so its place is read afresh before each tick.
  m_track.SetRepeatPointer(At(ScreenToClient(wxGetMousePosition())));
  (void)m_track.OnTimerTick();
}

// wxWidgets requires a window that captures the mouse to handle this event.
void CMCScrollBar::OnCaptureLost(wxMouseCaptureLostEvent& event) {
  (void)event;
  StopRepeating();
}

void CMCScrollBar::StopRepeating() {
  m_timer.Stop();
  (void)m_track.StopCounting();
  // ReleaseMouse asserts when the window does not hold the capture, hence the test.
  if (HasCapture()) ReleaseMouse();
}
