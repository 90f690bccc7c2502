#pragma once
// A window that shows a score through its edit controller: it paints the
// controller's picture from a surface of the client area's size, runs the
// controller's timers as window timers, reads the lock keys and puts text on
// the clipboard, and forwards the left button's drags as band drags.

#include <wx/timer.h>
#include <wx/window.h>

#include <map>
#include <memory>

#include "editing/controller/ScoreViewServices.h"

class CEditController;
class CEditTransaction;
class CScore;

class CEditControllerWindow : public wxWindow, public IScoreViewServices {
 public:
  // The options and the palette stay the caller's; either may be null.
  CEditControllerWindow(wxWindow* parent, CScore* score, CEditTransaction& transaction,
                        const IPropertiesOwner* options, CPaletteState* palette);
  ~CEditControllerWindow() override;

  CEditController& GetController() { return *m_controller; }
  // The picture the window shows, at the client area's size.
  CDeviceContext* GetDeviceContext() override;
  bool IsTimerRunning(int id) const;

  void SetTimer(int id, int milliseconds) override;
  void KillTimer(int id) override;
  void Invalidate() override { Refresh(false); }
  void SetClipboardText(const std::string& text) override;
  TGfxPoint GetScrollPosition() const override { return m_scroll; }
  TGfxRect GetClientRect() const override;
  TGfxPoint GetScrollLimit() const override;
  void ScrollTo(TGfxPoint position) override;
  void UpdateNow() override;
  void UpdateAllViews() override { UpdateNow(); }
  double GetDpi() const override { return 96.0; }
  int GetPageArrangement() const override { return 1; }
  bool IsOverview() const override { return false; }
  bool IsSecondaryPane() const override { return false; }
  bool IsPlaying() const override { return false; }
  bool IsPrinting() const override { return false; }
  bool IsCapsLockOn() const override;
  bool IsShiftDown() const override;
  const IPropertiesOwner* GetApplicationOptions() const override { return m_options; }
  CPaletteState* GetPalette() override { return m_palette; }

 private:
  // The controller draws the score into the surface; then it shows.
  void Repaint();
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnTimer(wxTimerEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);

  const IPropertiesOwner* m_options;
  CPaletteState* m_palette;
  TGfxPoint m_scroll;
  std::unique_ptr<CDeviceContext> m_surface;
  std::map<int, std::unique_ptr<wxTimer>> m_timers;
  std::unique_ptr<CEditController> m_controller;
};
