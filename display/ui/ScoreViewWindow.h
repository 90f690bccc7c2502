#pragma once
// The window of a score view: it hands its paints, sizes, scroll bars,
// wheel, keys, characters, pointer moves, buttons, ruler drags and timers to
// the view, which draws it from its off-screen picture. The window keeps its
// own scroll bars and holds the pointer from a press to its release.

#include <wx/window.h>

#include <memory>

class wxTimerEvent;

class CVarentolio4View;

class CScoreViewWindow : public wxWindow {
 public:
  CScoreViewWindow(wxWindow* parent, CVarentolio4View& view);
  ~CScoreViewWindow() override;
  // The view goes before its window.
  void DetachView() { m_view = nullptr; }
  CVarentolio4View* GetView() const { return m_view; }
  // The view sees the pointer again where it last was, as after a release
  // that changed what lies under it.
  void RepeatPointerMove();

 private:
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnScroll(wxScrollWinEvent& event);
  void OnWheel(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnButton(wxMouseEvent& event);
  void OnLeave(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnKey(wxKeyEvent& event);
  void OnKeyUp(wxKeyEvent& event);
  void OnChar(wxKeyEvent& event);
  void OnTimer(wxTimerEvent& event);
  void OnSetCursor(wxSetCursorEvent& event);
  void OnFocus(wxFocusEvent& event);

  CVarentolio4View* m_view;
  // Sees the pointer in the ruler strips before the window's own handlers.
  std::unique_ptr<wxEvtHandler> m_rulerMouse;
};
