#pragma once
// What the edit controller and its text editor ask of the score view that
// shows them: timers, the drawing surface and repainting. The view implements
// it; tests give their own.

#include <string>

class CDeviceContext;

class IScoreViewServices {
 public:
  virtual ~IScoreViewServices() = default;
  virtual void SetTimer(int id, int milliseconds) = 0;
  virtual void KillTimer(int id) = 0;
  // The view's surface for drawing and measuring; null while it has none.
  virtual CDeviceContext* GetDeviceContext() = 0;
  virtual void Invalidate() = 0;
  // Puts plain text on the system clipboard.
  virtual void SetClipboardText(const std::string& text) = 0;
};
