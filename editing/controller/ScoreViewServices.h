#pragma once
// What the edit controller and its text editor ask of the score view that
// shows them: timers, the drawing surface and repainting, scrolling and the
// view's states, the keyboard's lock keys, the clipboard and the program's
// options and palette. The view implements it; tests give their own.

#include <string>

#include "platform/gfx/GfxTypes.h"

class CDeviceContext;
class CPaletteState;
class CToolTable;
class IPropertiesOwner;

class IScoreViewServices {
 public:
  virtual ~IScoreViewServices() = default;
  virtual void SetTimer(int id, int milliseconds) = 0;
  virtual void KillTimer(int id) = 0;
  // The view's surface for drawing and measuring; null while it has none.
  virtual CDeviceContext* GetDeviceContext() = 0;
  virtual void Invalidate() = 0;
  // Shows a rectangle of the surface again (client pixels less the rulers);
  // a view that cannot do less shows everything again.
  virtual void InvalidateRect(const TGfxRect& /*rect*/) { Invalidate(); }
  // Puts plain text on the system clipboard.
  virtual void SetClipboardText(const std::string& text) = 0;

  // Scrolling, in view pixels at the view's zoom.
  virtual TGfxPoint GetScrollPosition() const = 0;
  // The client area less the rulers, from (0, 0).
  virtual TGfxRect GetClientRect() const = 0;
  // The farthest scroll position.
  virtual TGfxPoint GetScrollLimit() const = 0;
  // Scrolls to the position, kept within 0 and the limit.
  virtual void ScrollTo(TGfxPoint position) = 0;
  // Paints what is invalid now rather than on the next idle turn.
  virtual void UpdateNow() = 0;
  // Every view of the document paints again.
  virtual void UpdateAllViews() = 0;
  // Screen pixels in an inch at zoom 100.
  virtual double GetDpi() const = 0;
  // How the view places the pages side by side or one below the other.
  virtual int GetPageArrangement() const = 0;

  // The overview state shows the whole score, every row active.
  virtual bool IsOverview() const = 0;
  // The second pane of a split score window.
  virtual bool IsSecondaryPane() const = 0;
  virtual bool IsPlaying() const = 0;
  virtual bool IsPrinting() const = 0;
  virtual bool IsCapsLockOn() const = 0;
  virtual bool IsShiftDown() const = 0;

  // The program's options; null when the view has none to give.
  virtual const IPropertiesOwner* GetApplicationOptions() const = 0;
  // The palette's tools, values and mode word; null without a palette.
  virtual CPaletteState* GetPalette() = 0;
  // The palette's tool table, whose live state GetPalette gives; null when
  // the view has none.
  virtual CToolTable* GetToolTable() { return nullptr; }
  // A tool command, as a press of the tool's palette button: the palette
  // shows it and its check toggles.
  virtual void SelectTool(int toolId);
  // The palette shows the mode word again.
  virtual void RefreshPalette() {}
};
