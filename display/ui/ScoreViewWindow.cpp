#include "display/ui/ScoreViewWindow.h"

#include <wx/app.h>
#include <wx/accel.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <memory>

#include "app/ui/MainFrame.h"
#include "app/ui/PaletteBar.h"
#include "display/ui/ScoreViewToolCommands.h"
#include "display/ui/ScoreViewToolKeys.h"
#include "display/ui/Varentolio4View.h"

namespace {
// The scroll code of a scroll bar's event.
int32_t ScrollCode(const wxScrollWinEvent& event) {
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_SCROLLWIN_LINEUP) return CScrView::kLineUp;
  if (type == wxEVT_SCROLLWIN_LINEDOWN) return CScrView::kLineDown;
  if (type == wxEVT_SCROLLWIN_PAGEUP) return CScrView::kPageUp;
  if (type == wxEVT_SCROLLWIN_PAGEDOWN) return CScrView::kPageDown;
  if (type == wxEVT_SCROLLWIN_THUMBTRACK) return CScrView::kThumbTrack;
  if (type == wxEVT_SCROLLWIN_TOP) return CScrView::kTop;
  if (type == wxEVT_SCROLLWIN_BOTTOM) return CScrView::kBottom;
  return CScrView::kThumbPosition;
}

// The key and button flags of the pointer's messages.
uint32_t KeyFlags(const wxMouseEvent& event) {
  uint32_t flags = 0;
  if (event.LeftIsDown()) flags |= 0x1;
  if (event.RightIsDown()) flags |= 0x2;
  if (event.ShiftDown()) flags |= 0x4;
  if (event.ControlDown()) flags |= 0x8;
  return flags;
}

bool MenuHoldsAccelerator(const wxMenu& menu, int flags, int code) {
  for (const wxMenuItem* item : menu.GetMenuItems()) {
    if (const wxMenu* sub = item->GetSubMenu()) {
      if (MenuHoldsAccelerator(*sub, flags, code)) return true;
      continue;
    }
    const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
    if (accel && accel->GetFlags() == flags && accel->GetKeyCode() == code) return true;
  }
  return false;
}

// Whether the key is the accelerator of an item of the menus the window's
// frame shows (a score window's own, or else the main window's): the menus
// take such keys before the score does, so that Ctrl+F4 closes the window
// rather than showing a palette, and Delete reaches the controller once, as
// "Erase", not a second time as the score's own key.
bool IsMenuAccelerator(const wxKeyEvent& event, const wxWindow& window) {
  int flags = wxACCEL_NORMAL;
  if (event.ControlDown()) flags |= wxACCEL_CTRL;
  if (event.ShiftDown()) flags |= wxACCEL_SHIFT;
  if (event.AltDown()) flags |= wxACCEL_ALT;
  for (const wxWindow* parent = window.GetParent(); parent; parent = parent->GetParent()) {
    const auto* frame = dynamic_cast<const wxFrame*>(parent);
    const wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
    if (!bar) continue;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
      if (MenuHoldsAccelerator(*bar->GetMenu(i), flags, event.GetKeyCode())) return true;
    }
    return false;
  }
  return false;
}

// The virtual key code of a key event, as the controller reads keys:
// letters as capitals.
int ControllerKeyOf(const wxKeyEvent& event) {
  const int code = event.GetKeyCode();
  switch (code) {
    case WXK_SHIFT: return 16;
    case WXK_CONTROL: return 17;
    case WXK_BACK: return 8;
    case WXK_TAB: return 9;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: return 13;
    case WXK_ESCAPE: return 27;
    case WXK_SPACE: return 32;
    case WXK_PAGEUP: return 0x21;
    case WXK_PAGEDOWN: return 0x22;
    case WXK_END: return 0x23;
    case WXK_HOME: return 0x24;
    case WXK_LEFT: return 0x25;
    case WXK_UP: return 0x26;
    case WXK_RIGHT: return 0x27;
    case WXK_DOWN: return 0x28;
    case WXK_INSERT: return 0x2D;
    case WXK_DELETE: return 0x2E;
    case WXK_CAPITAL: return 0x14;
    default: break;
  }
  // Function keys and the keypad's digits by their own codes.
  if (code >= WXK_F1 && code <= WXK_F24) return 0x70 + (code - WXK_F1);
  if (code >= WXK_NUMPAD0 && code <= WXK_NUMPAD9) return 0x60 + (code - WXK_NUMPAD0);
  if (code >= 'a' && code <= 'z') return code - 'a' + 'A';
  return code < WXK_START ? code : 0;
}

// Presses, drags and releases in the ruler strips; everything else goes on
// to the window.
class CRulerMouse : public wxEvtHandler {
 public:
  CRulerMouse(wxWindow& window, CVarentolio4View*& view) : m_window(window), m_view(view) {
    Bind(wxEVT_LEFT_DOWN, &CRulerMouse::OnPress, this);
    Bind(wxEVT_MOTION, &CRulerMouse::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CRulerMouse::OnRelease, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CRulerMouse::OnCaptureLost, this);
    Bind(wxEVT_LEFT_DCLICK, &CRulerMouse::OnStripButton, this);
    Bind(wxEVT_RIGHT_DOWN, &CRulerMouse::OnStripButton, this);
    Bind(wxEVT_RIGHT_UP, &CRulerMouse::OnStripButton, this);
  }

 private:
  // The strips are the rulers, off the score: a pointer over them neither
  // hovers nor clicks the score, as a hover there would make another line
  // current than the one whose handles the rulers show and take the drop. A
  // drag begun on the score keeps the pointer wherever it goes.
  bool OverStrips(const wxMouseEvent& event) const {
    return m_view && !m_window.HasCapture() &&
           (event.GetX() < m_view->GetLeftMargin() || event.GetY() < m_view->GetTopMargin());
  }
  void OnPress(wxMouseEvent& event) {
    if (m_view && m_view->BeginRulerDrag(event.GetX(), event.GetY())) {
      if (!m_window.HasCapture()) m_window.CaptureMouse();
      return;
    }
    OnStripButton(event);
  }
  void OnStripButton(wxMouseEvent& event) {
    if (!OverStrips(event)) event.Skip();
  }
  void OnMotion(wxMouseEvent& event) {
    if (m_view && m_view->IsRulerDragging()) {
      m_view->DragRuler(event.GetX(), event.GetY());
      return;
    }
    if (!OverStrips(event)) {
      m_overStrips = false;
      event.Skip();
      return;
    }
    // Entering the strips leaves the score.
    if (!m_overStrips) m_view->OnPointerLeave();
    m_overStrips = true;
  }
  void OnRelease(wxMouseEvent& event) {
    if (!m_view || !m_view->IsRulerDragging()) {
      OnStripButton(event);
      return;
    }
    if (m_window.HasCapture()) m_window.ReleaseMouse();
    m_view->DragRuler(event.GetX(), event.GetY());
    m_view->EndRulerDrag();
  }
  // A drag that loses the pointer ends where the handle was last shown.
  void OnCaptureLost(wxMouseCaptureLostEvent& event) {
    if (!m_view || !m_view->IsRulerDragging()) {
      event.Skip();
      return;
    }
    m_view->EndRulerDrag();
  }

  wxWindow& m_window;
  CVarentolio4View*& m_view;
  bool m_overStrips = false;
};

}  // namespace

CScoreViewWindow::CScoreViewWindow(wxWindow* parent, CVarentolio4View& view)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL | wxWANTS_CHARS),
      m_view(&view) {
  // Every paint covers the whole client area from the view's picture.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CScoreViewWindow::OnPaint, this);
  Bind(wxEVT_SIZE, &CScoreViewWindow::OnSize, this);
  Bind(wxEVT_SCROLLWIN_LINEUP, &CScoreViewWindow::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_LINEDOWN, &CScoreViewWindow::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_PAGEUP, &CScoreViewWindow::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_PAGEDOWN, &CScoreViewWindow::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_THUMBTRACK, &CScoreViewWindow::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &CScoreViewWindow::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_TOP, &CScoreViewWindow::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_BOTTOM, &CScoreViewWindow::OnScroll, this);
  Bind(wxEVT_MOUSEWHEEL, &CScoreViewWindow::OnWheel, this);
  Bind(wxEVT_MOTION, &CScoreViewWindow::OnMotion, this);
  Bind(wxEVT_LEFT_DOWN, &CScoreViewWindow::OnButton, this);
  Bind(wxEVT_LEFT_DCLICK, &CScoreViewWindow::OnButton, this);
  Bind(wxEVT_LEFT_UP, &CScoreViewWindow::OnButton, this);
  Bind(wxEVT_RIGHT_DOWN, &CScoreViewWindow::OnButton, this);
  Bind(wxEVT_RIGHT_UP, &CScoreViewWindow::OnButton, this);
  Bind(wxEVT_LEAVE_WINDOW, &CScoreViewWindow::OnLeave, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CScoreViewWindow::OnCaptureLost, this);
  Bind(wxEVT_KEY_DOWN, &CScoreViewWindow::OnKey, this);
  Bind(wxEVT_KEY_UP, &CScoreViewWindow::OnKeyUp, this);
  Bind(wxEVT_CHAR, &CScoreViewWindow::OnChar, this);
  Bind(wxEVT_TIMER, &CScoreViewWindow::OnTimer, this);
  Bind(wxEVT_SET_CURSOR, &CScoreViewWindow::OnSetCursor, this);
  Bind(wxEVT_SET_FOCUS, &CScoreViewWindow::OnFocus, this);
  m_rulerMouse = std::make_unique<CRulerMouse>(*this, m_view);
  PushEventHandler(m_rulerMouse.get());
}

CScoreViewWindow::~CScoreViewWindow() { RemoveEventHandler(m_rulerMouse.get()); }

void CScoreViewWindow::OnPaint(wxPaintEvent& event) {
  (void)event;
  wxPaintDC dc(this);
  if (m_view) m_view->PaintWindow(dc);
}

void CScoreViewWindow::OnSize(wxSizeEvent& event) {
  event.Skip();
  const wxSize size = GetClientSize();
  if (m_view) m_view->OnWindowSize({size.x, size.y});
}

void CScoreViewWindow::OnScroll(wxScrollWinEvent& event) {
  if (!m_view) return;
  const int bar = event.GetOrientation() == wxHORIZONTAL ? CScrView::kHorzBar : CScrView::kVertBar;
  m_view->OnBarScroll(bar, ScrollCode(event), event.GetPosition());
}

void CScoreViewWindow::OnWheel(wxMouseEvent& event) {
  if (!m_view || event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL) return;
  m_view->OnMouseWheel(event.ControlDown(), event.GetWheelRotation());
}

void CScoreViewWindow::OnMotion(wxMouseEvent& event) {
  event.Skip();
  if (m_view) m_view->HandleMouseMove(KeyFlags(event), {event.GetX(), event.GetY()});
}

void CScoreViewWindow::OnButton(wxMouseEvent& event) {
  event.Skip();
  if (!m_view) return;
  const bool left = event.LeftDown() || event.LeftUp() || event.LeftDClick();
  const TGfxPoint at{event.GetX(), event.GetY()};
  if (event.ButtonDown() || event.LeftDClick()) {
    SetFocus();
    if (!HasCapture()) CaptureMouse();
    m_view->OnButtonDown(left, KeyFlags(event), at);
    return;
  }
  if (HasCapture()) ReleaseMouse();
  m_view->OnButtonUp(left, at);
}

void CScoreViewWindow::OnLeave(wxMouseEvent& event) {
  event.Skip();
  // A held pointer leaves only when its button is released.
  if (m_view && !HasCapture()) m_view->OnPointerLeave();
}

void CScoreViewWindow::OnCaptureLost(wxMouseCaptureLostEvent& event) {
  (void)event;
  // Another window took the pointer: the drag ends as a release.
  if (!m_view) return;
  const wxPoint at = ScreenToClient(wxGetMousePosition());
  m_view->OnButtonUp(true, {at.x, at.y});
}

void CScoreViewWindow::OnKey(wxKeyEvent& event) {
  const int key = ControllerKeyOf(event);
  if (m_view && m_view->IsEditingText()) {
    // The editor's clipboard keys are the view's commands, and no
    // accelerator of the main window sees them; its other keys type.
    if (m_view->SendEditorAccelerator(key, event.ShiftDown(), event.ControlDown(), event.AltDown())) return;
    (void)m_view->HandleKeyDown(key, event.ShiftDown(), event.ControlDown());
    event.Skip();
    return;
  }
  // Keys with Alt belong to the menus, and so do their accelerators.
  if (!m_view || event.AltDown() || IsMenuAccelerator(event, *this)) {
    event.Skip();
    return;
  }
  // A key the controller took still types its character, as the desktop
  // translates every key press into a character.
  if (m_view->HandleKeyDown(key, event.ShiftDown(), event.ControlDown()) != CVarentolio4View::EKeyResult::kHandled)
    event.Skip();
}

void CScoreViewWindow::OnKeyUp(wxKeyEvent& event) {
  event.Skip();
  if (m_view) (void)m_view->HandleKeyUp(ControllerKeyOf(event));  // other keys change nothing
}

void CScoreViewWindow::OnChar(wxKeyEvent& event) {
  // Keys without a character (arrows, function keys) type nothing.
  const wxChar character = event.GetUnicodeKey();
  const bool editing = m_view && m_view->IsEditingText();
  const bool typed = m_view && character != WXK_NONE && m_view->HandleChar(static_cast<int>(character));
  // The Text and Lyric tools' editor keeps every character from the
  // accelerators.
  if (!typed && !editing) event.Skip();
}

void CScoreViewWindow::RepeatPointerMove() {
  if (m_view) m_view->HandleMouseMove(0, m_view->GetLastMousePosition());
}

void CScoreViewWindow::OnSetCursor(wxSetCursorEvent& event) {
  const CPaletteBar* palette = GetScorePalette();
  if (!m_view || !palette) {
    event.Skip();
    return;
  }
  // The rulers take the plain arrow; the score the cursor of the tool.
  const bool rulers = event.GetX() < m_view->GetLeftMargin() || event.GetY() < m_view->GetTopMargin();
  event.SetCursor(rulers ? wxCursor(wxCURSOR_ARROW) : palette->GetCursor());
}

void CScoreViewWindow::OnTimer(wxTimerEvent& event) {
  if (m_view) m_view->OnWindowTimer(event.GetId());
}

void CScoreViewWindow::OnFocus(wxFocusEvent& event) {
  event.Skip();
  if (!m_view) return;
  // The focused pane is the main window's current score view and takes the
  // frame's commands.
  if (auto* frame = dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow())) frame->SetCurrentScoreView(m_view->GetScorePane());
  m_view->OnPaneFocus();
}
