#pragma once
// A test plug-in's editor: a child window of its own, opened on a display
// connection of its own inside the X11 window the host hands over, as a
// plug-in's editor does on Linux. A handle that names no window (or no
// display to reach) opens nothing, without ending the process.

#include <X11/Xlib.h>

#include <cstdint>

class CTestPluginEditor {
 public:
  ~CTestPluginEditor() { Close(); }

  void Open(void* window, int width, int height) {
    Close();
    m_parent = static_cast<Window>(reinterpret_cast<uintptr_t>(window));
    m_display = XOpenDisplay(nullptr);
    if (!m_display) return;
    // Errors of this connection are this plug-in's alone: a handle that is
    // no window fails the open quietly.
    XErrorHandler previous = XSetErrorHandler(IgnoreError);
    s_failed = false;
    m_child = XCreateSimpleWindow(m_display, m_parent, 0, 0, static_cast<unsigned>(width > 0 ? width : 1),
                                  static_cast<unsigned>(height > 0 ? height : 1), 0, BlackPixel(m_display, 0),
                                  WhitePixel(m_display, 0));
    XMapWindow(m_display, m_child);
    XSync(m_display, False);
    XSetErrorHandler(previous);
    if (s_failed) Close();
  }

  // Closing the connection destroys the child with it, also when the
  // host's window has already gone.
  void Close() {
    if (m_display) XCloseDisplay(m_display);
    m_display = nullptr;
    m_child = 0;
  }

  // The child window's id; 0 when none is open.
  uintptr_t Child() const { return m_child; }

 private:
  static int IgnoreError(Display*, XErrorEvent*) {
    s_failed = true;
    return 0;
  }

  static inline bool s_failed = false;
  Display* m_display = nullptr;
  Window m_parent = 0;
  Window m_child = 0;
};
