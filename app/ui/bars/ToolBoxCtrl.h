#pragma once
// The controls of a tool box: the base of buttons, separators and sliders,
// each a window of ours of a fixed size that paints itself through an
// off-screen bitmap, and the state object that a command's update fills in
// for one control.

#include <wx/bitmap.h>
#include <wx/window.h>

class CRVToolBox;
class wxDC;

// The window id of a command: the toolkit takes ids below 32767 only, so a
// higher command gets an id of the toolkit's own.
int ToolWindowId(int commandId);

class CRVToolBoxCtrl : public wxWindow {
 public:
  CRVToolBoxCtrl(wxWindow* parent, int windowId, int width, int height);

  int GetCtrlWidth() const { return m_width; }
  int GetCtrlHeight() const { return m_height; }

  // The command the control posts; 0 for plain controls.
  virtual int GetCommandId() const { return 0; }
  virtual void SetCheck(bool /*checked*/) {}
  virtual bool GetCheck() const { return false; }
  // Turns the control for a bar laid out in rows or in a column.
  virtual void MakeHorizontal() {}
  virtual void MakeVertical() {}
  // A tool was chosen somewhere: a control of that tool takes part.
  virtual void ToolSelected(int /*toolId*/) {}
  virtual void CloseFlyouts() {}
  virtual CRVToolBox* GetFlyout() const { return nullptr; }
  // Sliders only: moves the thumb.
  virtual void SetSliderPosition(int /*value*/) {}

  // What the control shows, drawn off screen at its size.
  wxBitmap RenderOffScreen();
  // The tool box updates its controls' states.
  void UpdateWindowUI(long /*flags*/) override {}

 protected:
  virtual void Render(wxDC& dc);
  void FillFace(wxDC& dc);
  void SetCtrlSize(int width, int height);

 private:
  void OnPaint(wxPaintEvent& event);
  void OnRightButton(wxMouseEvent& event);

  int m_width;
  int m_height;
};

// A gap between buttons, as long as the tool box's buttons are high.
class CRVToolBoxSeparator : public CRVToolBoxCtrl {
 public:
  static constexpr int kThickness = 10;
  CRVToolBoxSeparator(wxWindow* parent, int buttonHeight);

  void MakeHorizontal() override;
  void MakeVertical() override;

 protected:
  void Render(wxDC& dc) override;

 private:
  void OnMouseToParent(wxMouseEvent& event);
};

// The state a command's update handler gives a control.
class CRVToolCmdUI {
 public:
  CRVToolCmdUI(int commandId, CRVToolBoxCtrl& control) : m_commandId(commandId), m_control(control) {}
  int GetCommandId() const { return m_commandId; }
  virtual ~CRVToolCmdUI() = default;
  virtual void Enable(bool on);
  virtual void SetCheck(int state);

 private:
  int m_commandId;
  CRVToolBoxCtrl& m_control;
};
