/*
 * Turns mouse input into calls on a CDrumMapEditor, which holds the links, and repaints its
 * picture as a whole. When the editor reports a changed link, Notify sends EVT_DRUM_LINK_CHANGED.
 * Sounding is separate: Sound and StopSound go through a replaceable hook and keep the current key
 * in m_sounding, 0 meaning silence. All controls share one preview instrument, and Init supplies
 * the map and the drum names.
 */
#include "instruments/ui/DrumStatic.h"

#include <wx/dcclient.h>

#include <cairo.h>

#include "instruments/percussion/DrumMapPicture.h"
#include "midi/MidiInstrument.h"
#include "midi/ports/MidiPlaybackEngine.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/ui/CairoPaint.h"
#include "playback/MidiPlaybackWindow.h"

wxDEFINE_EVENT(EVT_DRUM_LINK_CHANGED, wxCommandEvent);

namespace {

// The percussion instrument every control previews with, made by the first
// control and deleted by the last.
std::unique_ptr<CMidiInstrument> g_previewInstrument;
int g_previewUsers = 0;

// Without a CMidiPlaybackWindow as the playback object, previews are silently skipped.
void PlayOnPreviewDevice(int32_t key) {
  auto* window = dynamic_cast<CMidiPlaybackWindow*>(GetMidiPlayback(true));
  if (!window) return;
  if (key == 0) {
    (void)window->StopNotePreview();  // a note that did not sound needs no stop
  } else {
    (void)window->PlayNotePreview(key, 0, g_previewInstrument.get(), true);  // silence is the only failure
  }
}

}  // namespace

// The function-local static is made on first use, so the hook exists whenever it is asked for, and
// every control shares it.
CProgramHook<CDrumStatic::Preview>& CDrumStatic::PreviewHook() {
  static CProgramHook<Preview> hook(&PlayOnPreviewDevice);
  return hook;
}

CDrumStatic::CDrumStatic(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxSize(CDrumMapEditor::kWidth, CDrumMapEditor::kHeight)) {
  SetMinSize(wxSize(CDrumMapEditor::kWidth, CDrumMapEditor::kHeight));
  // OnPaint covers the window with the finished picture; this style keeps the background from
  // being erased first, which would flicker.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  if (g_previewUsers++ == 0) {
    g_previewInstrument = std::make_unique<CMidiInstrument>();
    g_previewInstrument->SetPercussion(1);
    g_previewInstrument->SetProgram(0);
  }
  g_previewInstrument->AddUse();
  Bind(wxEVT_PAINT, &CDrumStatic::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CDrumStatic::OnLeftDown, this);
  Bind(wxEVT_MOTION, &CDrumStatic::OnMotion, this);
  Bind(wxEVT_LEFT_UP, &CDrumStatic::OnLeftUp, this);
  Bind(wxEVT_RIGHT_DOWN, &CDrumStatic::OnRightDown, this);
  Bind(wxEVT_KILL_FOCUS, &CDrumStatic::OnKillFocus, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CDrumStatic::OnCaptureLost, this);
}

CDrumStatic::~CDrumStatic() {
  // The note is stopped and this control's use given back before the last control deletes the
  // instrument.
  StopSound();
  g_previewInstrument->ReleaseUse();
  if (--g_previewUsers == 0) g_previewInstrument.reset();
}

bool CDrumStatic::Init(const TPercussionMaps* maps, int32_t lines) {
  // The names are loaded by the first Init and kept for later ones.
  if (m_names.empty()) m_names = LoadDrumMapNames();
  StopSound();
  m_editor.Init(maps, lines);
  Refresh(false);
  return true;
}

void CDrumStatic::Rebuild() {
  m_editor.Rebuild();
  Refresh(false);
}

std::unique_ptr<CDeviceContext> CDrumStatic::RenderPicture() const {
  auto dc = std::make_unique<CDeviceContext>(CDrumMapEditor::kWidth, CDrumMapEditor::kHeight);
  DrawDrumMapPicture(*dc, m_editor, m_names);
  return dc;
}

void CDrumStatic::OnPaint(wxPaintEvent&) {
  // A wxPaintDC has to be created in a paint handler even when nothing is drawn, so it comes
  // before the early return.
  wxPaintDC dc(this);
  const std::unique_ptr<CDeviceContext> picture = RenderPicture();
  cairo_surface_t* surface = picture->GetImageSurface();
  if (!surface) return;
  cairo_surface_flush(surface);
  (void)PaintWithCairo(dc, [surface](cairo_t* cr) {
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
  });  // without a Cairo context the window stays as it was
}

void CDrumStatic::OnLeftDown(wxMouseEvent& event) {
  // Capture keeps motion and button-up events coming when a drag leaves the window.
  if (!HasCapture()) CaptureMouse();
  SetFocus();
  if (event.ShiftDown()) Sound(event.GetX(), event.GetY());
  m_editor.LeftDown(event.GetX(), event.GetY());
  Refresh(false);
}

void CDrumStatic::OnMotion(wxMouseEvent& event) {
  if (m_editor.MouseMove(event.GetX(), event.GetY())) Refresh(false);
  // Sliding with Shift held plays each drum as the cursor reaches it.
  if (event.LeftIsDown() && event.ShiftDown()) Sound(event.GetX(), event.GetY());
}

void CDrumStatic::OnLeftUp(wxMouseEvent&) {
  if (m_editor.LeftUp()) Notify();
  Refresh(false);
  StopSound();
  EndCapture();
}

void CDrumStatic::OnRightDown(wxMouseEvent& event) {
  // During a drag the right button only abandons the drag and unlinks nothing.
  if (m_editor.IsDragging()) {
    (void)m_editor.CancelDrag();
    Refresh(false);
    return;
  }
  if (m_editor.RightDown(event.GetX(), event.GetY())) {
    Notify();
    Refresh(false);
  }
}

void CDrumStatic::OnKillFocus(wxFocusEvent& event) {
  EndCapture();
  if (m_editor.CancelDrag()) Refresh(false);
  StopSound();
  event.Skip();
}

// The capture is already gone here, so it is not released; wxWidgets asserts when a capturing
// window does not handle this event.
void CDrumStatic::OnCaptureLost(wxMouseCaptureLostEvent&) {
  if (m_editor.CancelDrag()) Refresh(false);
  StopSound();
}

void CDrumStatic::Sound(int32_t x, int32_t y) {
  const int32_t key = m_editor.KeyAt(x, y);
  if (key == 0) {
    StopSound();
    return;
  }
  // Moving within one drum must not strike it again: 38 followed by 38 does nothing, 38 followed
  // by 42 sounds 42.
  if (key == m_sounding) return;
  m_sounding = key;
  if (const Preview preview = PreviewHook().Get()) preview(key);
}

void CDrumStatic::StopSound() {
  // Returns at once when silent, so callers need not check first.
  if (m_sounding == 0) return;
  m_sounding = 0;
  if (const Preview preview = PreviewHook().Get()) preview(0);
}

void CDrumStatic::Notify() {
  wxCommandEvent event(EVT_DRUM_LINK_CHANGED, GetId());
  event.SetEventObject(this);
  // Handlers run before this returns, and as a command event it travels up to the parent dialog.
  ProcessWindowEvent(event);
}

void CDrumStatic::EndCapture() {
  // wxWidgets asserts if the mouse is released by a window that has not captured it.
  if (HasCapture()) wxWindow::ReleaseMouse();
}
