#pragma once
// Driving a window as the user does: keys and clicks on a shown window, also
// from inside the modal loop of a dialog.

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <chrono>
#include <functional>
#include <memory>

// Xlib's own declaration; its header's macros would clash with names in the
// tests.
extern "C" int XSync(struct _XDisplay* display, int discard);

// How long a test waits for what it expects before it gives up: generous,
// as a busy machine may be slow; a wait ends as soon as its condition holds.
inline constexpr std::chrono::milliseconds kPatience{45000};

// One turn of the toolkit: events from the X server, posted events, idle
// handlers.
inline void PumpOnce() {
  wxTheApp->ProcessPendingEvents();
  if (wxEventLoopBase::GetActive()) wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_ALL);
  wxTheApp->ProcessIdle();
}

// Lets the toolkit work until condition() holds or the deadline passes;
// whether it held.
inline bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline = kPatience) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    PumpOnce();
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return condition();
    wxMilliSleep(2);
  }
}

// Lets the toolkit handle everything set off so far: the X server has
// answered every request made (windows mapped, simulated input delivered),
// a marker posted behind the events already queued has been handled, and
// then nothing is left ready to run (or, where something keeps the toolkit
// busy, such as a clock's ticks, a few more turns have passed). What a test
// checks did not happen has had its chance to happen once this returns true.
inline bool Settle(std::chrono::milliseconds deadline = kPatience) {
  if (auto* display = wxGetX11Display()) XSync(display, 0);
  auto reached = std::make_shared<bool>(false);
  wxTheApp->CallAfter([reached] { *reached = true; });
  int busyTurns = 0;
  return PumpUntil(
      [&] {
        if (!*reached) return false;
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        const bool quiet = !wxTheApp->HasPendingEvents() && (!loop || !loop->Pending());
        return quiet || ++busyTurns > 20;
      },
      deadline);
}

// Lets the toolkit work for the time given, or until done() holds. Only for
// what has no condition to wait for; prefer PumpUntil or Settle.
inline void PumpFor(std::chrono::milliseconds time, const std::function<bool()>& done = {}) {
  const auto end = std::chrono::steady_clock::now() + time;
  do {
    PumpOnce();
    if (done && done()) return;
    wxMilliSleep(5);
  } while (std::chrono::steady_clock::now() < end);
}

// Waits until the window is on the screen and the toolkit has handled what
// showing it set off.
inline bool WaitShown(wxWindow& window) {
  PumpUntil([&] { return window.IsShownOnScreen(); });
  Settle();
  return window.IsShownOnScreen();
}

// Waits until the window is off the screen.
inline bool WaitHidden(wxWindow& window) {
  return PumpUntil([&] { return !window.IsShownOnScreen(); });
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
  Settle();
  mouse.MouseClick();
  Settle();
}
