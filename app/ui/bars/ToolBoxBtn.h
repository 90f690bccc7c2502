#pragma once
// A tool box button: four faces (normal, hot, disabled, pressed), a command
// posted to the main window on release, a check state, and possibly a
// flyout of further tools that opens when the button is held, pressed with
// Ctrl or the middle button, or dragged out of.

#include <wx/bitmap.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <array>

#include "app/ui/bars/ToolBoxCtrl.h"

#include "app/ui/bars/ToolBox.h"
class wxMiniFrame;

class CRVToolBoxBtn : public CRVToolBoxCtrl {
 public:
  static constexpr int kFlyoutTimer = 12;
  static constexpr int kHoldTime = 500;
  static constexpr int kFlyoutMarker = 334;
  static constexpr int kMarkerSize = 10;
  // A command id of -1 makes a place holder that never reacts.
  static constexpr int kPlaceHolder = -1;
  enum EState : int { kNormal = 0, kHot = 1, kPressed = 3 };

  // faces: the picture ids, normal, hot, disabled, pressed.
  CRVToolBoxBtn(CRVToolBox& box, int commandId, const std::array<int, 4>& faces, int width, int height);
  ~CRVToolBoxBtn() override;

  int GetCommandId() const override { return m_commandId; }
  void SetCheck(bool checked) override { m_checked = checked; }
  bool GetCheck() const override { return m_checked; }
  void ToolSelected(int toolId) override;
  void CloseFlyouts() override;
  CRVToolBox* GetFlyout() const override { return m_flyout.get(); }

  // Makes the button's flyout, hidden in a floating tool window.
  CRVToolBox* CreateFlyout(wxWindow* frame, int id);
  void OpenFlyout();
  void SetFaces(const std::array<int, 4>& faces);
  const std::array<int, 4>& GetFaces() const { return m_faceIds; }
  // Takes the other button's faces, command, window id and check.
  void CopyFace(const CRVToolBoxBtn& other);

  int GetState() const { return m_state; }
  bool IsArmed() const { return m_armed; }
  bool IsFlyoutTimerRunning() const { return m_timer.IsRunning(); }
  CRVToolBox& GetBox() const { return m_box; }

  // The mouse, as the window's events hand it on.
  void OnLeftDown(bool ctrlHeld);
  void OnMiddleDown();
  void OnLeftUp();
  void OnMouseMove(bool leftHeld);
  void OnMouseLeave();
  // The command's prompt in the command target's message pane while the
  // pointer is on the button (show), and what the pane showed before once
  // it leaves.
  void GiveHelp(bool show);
  void OnFlyoutTimer();

 protected:
  void Render(wxDC& dc) override;

 private:
  bool Reacts() const { return IsThisEnabled() && m_commandId != kPlaceHolder; }
  void LoadFaces();
  void Release();
  void OnLeftDownEvent(wxMouseEvent& event);
  void OnLeftUpEvent(wxMouseEvent& event);
  void OnMiddleDownEvent(wxMouseEvent& event);
  void OnMotionEvent(wxMouseEvent& event);
  void OnLeaveEvent(wxMouseEvent& event);
  void OnTimerEvent(wxTimerEvent& event);

  CRVToolBox& m_box;
  int m_commandId;
  std::array<int, 4> m_faceIds;
  std::array<wxBitmap, 4> m_faces;
  wxBitmap m_marker;
  int m_state = kNormal;
  bool m_checked = false;
  bool m_armed = false;
  wxWeakRef<CRVToolBox> m_flyout;
  wxWeakRef<wxMiniFrame> m_flyoutFrame;
  wxTimer m_timer;
};
