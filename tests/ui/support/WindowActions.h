#pragma once
// Driving a window as the user does: keys and clicks on a shown window, also
// from inside the modal loop of a dialog.

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include <chrono>
#include <functional>

// Lets the toolkit work for the time given, or until done() holds.
inline void PumpFor(std::chrono::milliseconds time, const std::function<bool()>& done = {}) {
  const auto end = std::chrono::steady_clock::now() + time;
  do {
    wxTheApp->ProcessPendingEvents();
    if (wxEventLoopBase::GetActive()) wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_ALL);
    if (done && done()) return;
    wxMilliSleep(5);
  } while (std::chrono::steady_clock::now() < end);
}

// Waits until the window is on the screen.
inline bool WaitShown(wxWindow& window) {
  PumpFor(std::chrono::milliseconds(2000), [&] { return window.IsShownOnScreen(); });
  PumpFor(std::chrono::milliseconds(100));
  return window.IsShownOnScreen();
}

// A key as the toolkit hands it to the top window before its controls.
inline void PressKey(wxWindow& window, int keyCode) {
  wxKeyEvent key(wxEVT_CHAR_HOOK);
  key.m_keyCode = keyCode;
  key.SetEventObject(&window);
  window.GetEventHandler()->ProcessEvent(key);
}

// A left click in the middle of the window (or at a point of its client
// area), through the X server.
inline void ClickOn(wxWindow& window, wxPoint at = wxDefaultPosition) {
  if (at == wxDefaultPosition) at = wxPoint(window.GetClientSize().x / 2, window.GetClientSize().y / 2);
  wxUIActionSimulator mouse;
  mouse.MouseMove(window.ClientToScreen(at));
  PumpFor(std::chrono::milliseconds(30));
  mouse.MouseClick();
  PumpFor(std::chrono::milliseconds(60));
}
