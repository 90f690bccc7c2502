/*
 * Draws a button from skin bitmaps and runs its mouse handling. The setters fill the slots through
 * LoadSlot, the mouse handlers keep the pressed and hovering flags and ask for a repaint, and
 * OnPaint asks GetShownSlot which slot fits the state. A press captures the mouse, and its release
 * inside the client sends the button event. The tick box reuses all this, but toggles in OnPress
 * and chooses its slot from the tick.
 */
#include "midiui/ui/MCButton.h"

#include <wx/dcclient.h>

#include "midiui/ui/MCResourceCache.h"
#include "midiui/ui/SkinPaint.h"
#include "platform/gfx/DeviceContext.h"

CMCButton::CMCButton(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
  Create(parent, id, pos, size);
}

CMCButton::~CMCButton() = default;

bool CMCButton::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
  if (!wxControl::Create(parent, id, pos, size, wxBORDER_NONE)) return false;
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  BindEvents();
  return true;
}

void CMCButton::BindEvents() {
  Bind(wxEVT_PAINT, &CMCButton::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CMCButton::OnLeftDown, this);
  // The second press of two quick clicks arrives as a double click; without this line it would be
  // lost.
  Bind(wxEVT_LEFT_DCLICK, &CMCButton::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &CMCButton::OnLeftUp, this);
  Bind(wxEVT_ENTER_WINDOW, &CMCButton::OnEnter, this);
  // Motion also leads to OnEnter, so hovering is noticed even when the enter event itself did not
  // set it.
  Bind(wxEVT_MOTION, &CMCButton::OnEnter, this);
  Bind(wxEVT_LEAVE_WINDOW, &CMCButton::OnLeave, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CMCButton::OnCaptureLost, this);
}

// Id 0 empties the slot and returns false. The size is reset first, so that an emptied slot keeps
// no old one.
bool CMCButton::LoadSlot(int slot, unsigned id) {
  const auto i = static_cast<size_t>(slot);
  m_ids[i] = id;
  m_sizes[i] = {};
  m_bitmaps[i] = id ? CMCResourceCache::Get().GetBitmap(id, &m_sizes[i]) : nullptr;
  return m_bitmaps[i] != nullptr;
}

bool CMCButton::SetBitmaps(unsigned normal0, unsigned pressed0, unsigned normal1, unsigned pressed1,
                           unsigned normal2, unsigned pressed2) {
  bool ok = LoadSlot(MCButtonSlot(kMCNormal, 0), normal0);
  ok = LoadSlot(MCButtonSlot(kMCPressed, 0), pressed0) && ok;
  const unsigned rest[4] = {normal1, pressed1, normal2, pressed2};
  // The four ids go to normal 1, pressed 1, normal 2 and pressed 2 in turn, and a 0 leaves its
  // slot as it was. LoadSlot stands before "&& ok", so an earlier failure does not stop the later
  // loads.
  for (int i = 0; i < 4; ++i)
    if (rest[i]) ok = LoadSlot(MCButtonSlot(i % 2 ? kMCPressed : kMCNormal, 1 + i / 2), rest[i]) && ok;
  InvalidateBestSize();
  Refresh(false);
  return ok;
}

// True whatever was loaded: a missing mode 1 or 2 is drawn with mode 0's disabled bitmap.
bool CMCButton::SetDisabledBitmaps(unsigned disabled0, unsigned disabled1, unsigned disabled2) {
  (void)LoadSlot(MCButtonSlot(kMCDisabled, 0), disabled0);
  if (disabled1) (void)LoadSlot(MCButtonSlot(kMCDisabled, 1), disabled1);
  if (disabled2) (void)LoadSlot(MCButtonSlot(kMCDisabled, 2), disabled2);
  Refresh(false);
  return true;
}

bool CMCButton::SetHoverBitmaps(unsigned hover0, unsigned hover1, unsigned hover2) {
  bool ok = true;
  const unsigned ids[3] = {hover0, hover1, hover2};
  for (int mode = 0; mode < 3; ++mode) {
    const bool loaded = LoadSlot(MCButtonSlot(kMCHover, mode), ids[mode]);
    // An id of 0 clears the hover slot without counting as a failure, and the button then shows
    // its normal bitmap.
    if (ids[mode] && !loaded) ok = false;
  }
  return ok;
}

bool CMCButton::SetMaskBitmap(unsigned id) { return LoadSlot(kMCMaskSlot, id); }

void CMCButton::SetMode(int mode) {
  if (!MCButtonAcceptsMode(m_mode, mode)) return;
  m_mode = mode;
  Refresh(false);
}

TGfxSize CMCButton::GetBitmapSize() const {
  TMCLoadedSlots loaded{};
  for (size_t i = 0; i < loaded.size(); ++i) loaded[i] = m_bitmaps[i] != nullptr;
  return MCButtonBitmapSize(m_sizes, loaded);
}

wxSize CMCButton::DoGetBestSize() const {
  const TGfxSize size = GetBitmapSize();
  // With no bitmap loaded the size is 0 by 0, so at least one pixel is asked for each way.
  return {std::max(size.cx, 1), std::max(size.cy, 1)};
}

int CMCButton::GetShownSlot() const {
  TMCLoadedSlots loaded{};
  for (size_t i = 0; i < loaded.size(); ++i) loaded[i] = m_bitmaps[i] != nullptr;
  return ChooseMCButtonSlot(loaded, {m_mode, IsThisEnabled(), m_pressed, m_hovering});
}

void CMCButton::OnPaint(wxPaintEvent& event) {
  (void)event;
  // A paint handler must create its wxPaintDC even if it then draws nothing, so this precedes the
  // early return.
  wxPaintDC dc(this);
  CDeviceContext* picture = SkinPicture(*this, m_picture);
  if (!picture) return;
  const TGfxRect rect{0, 0, picture->GetWidth(), picture->GetHeight()};
  // Filled first, so that a button without a bitmap to show appears as plain background.
  picture->FillSolidRect(rect, SkinBackground(*this));
  const int slot = GetShownSlot();
  if (slot >= 0 && m_bitmaps[static_cast<size_t>(slot)]) {
    const TGfxImage* mask = m_useMask ? m_bitmaps[kMCMaskSlot] : nullptr;
    DrawSkinImage(*picture, *m_bitmaps[static_cast<size_t>(slot)], rect, mask, !m_useMask);
  }
  ShowSkinPicture(dc, *picture);
}

void CMCButton::OnLeftDown(wxMouseEvent& event) {
  (void)event;
  if (!IsThisEnabled()) return;
  m_pressed = true;
  // With the mouse captured, the release comes here even when the pointer has left the button.
  if (!HasCapture()) CaptureMouse();
  OnPress();
  Refresh(false);
}

void CMCButton::OnLeftUp(wxMouseEvent& event) {
  // A release without a press that began here, or after the capture was lost, does nothing.
  if (!m_pressed) return;
  m_pressed = false;
  if (HasCapture()) ReleaseMouse();
  Refresh(false);
  // Letting go outside the button cancels the click, though the button has already been drawn as
  // released.
  if (!GetClientRect().Contains(event.GetPosition())) return;
  wxCommandEvent click(wxEVT_BUTTON, GetId());
  click.SetEventObject(this);
  ProcessWindowEvent(click);
}

void CMCButton::OnEnter(wxMouseEvent& event) {
  event.Skip();
  if (m_hovering || !GetClientRect().Contains(event.GetPosition())) return;
  m_hovering = true;
  Refresh(false);
}

void CMCButton::OnLeave(wxMouseEvent& event) {
  event.Skip();
  if (!m_hovering) return;
  m_hovering = false;
  Refresh(false);
}

void CMCButton::OnCaptureLost(wxMouseCaptureLostEvent& event) {
  (void)event;
  // The release may now never arrive, so the press is dropped here and no click follows.
  m_pressed = false;
  Refresh(false);
}

void CMCCheckBox::SetTicked(bool ticked) {
  if (m_ticked == ticked) return;
  m_ticked = ticked;
  Refresh(false);
}

// Unlike the plain button, the tick box shows no disabled or hover bitmap.
int CMCCheckBox::GetShownSlot() const { return ChooseMCCheckBoxSlot(GetMode(), m_ticked); }

// Runs on the press, so the tick has already changed when the button event is sent on release.
void CMCCheckBox::OnPress() { SetTicked(!m_ticked); }
