#pragma once
// The program's bar of buttons with bitmap faces: a row (or a column) of
// controls that it lays out and updates, whose clicks become commands posted
// to the main window. A button may own a second tool box, its flyout, that
// floats as a small tool window beside it; the tool chosen there becomes the
// opening button's face and command.

#include <wx/window.h>
// After the window header: the weak reference's header needs what it brings.
#include <wx/weakref.h>

#include <array>
#include <vector>

#include "app/ui/ControlBarFactory.h"

class CRVToolBoxBtn;
class CRVToolBoxCtrl;
class wxMiniFrame;

class CRVToolBox : public wxWindow, public IControlBarButtons {
 public:
  // The vertical-docking mode of the dynamic layout.
  static constexpr int kLayoutVertDock = 0x10;
  static constexpr int kUnlimitedPerRow = 2147483647;

  // The window title is the text of the id's string; commands go to the
  // target (the main window), or to the top window above the parent when
  // none is given.
  CRVToolBox(wxWindow* parent, int id, wxWindow* commandTarget = nullptr);
  ~CRVToolBox() override;

  // Buttons take the tool box's button size unless sized.
  CRVToolBoxBtn* AddButton(int commandId, int normal, int hot, int disabled, int pressed);
  CRVToolBoxBtn* AddButtonSized(int commandId, int normal, int hot, int disabled, int pressed, int width,
                                int height);
  void AddSeparator();
  void SetButtonSize(int width, int height) {
    m_buttonWidth = width;
    m_buttonHeight = height;
  }
  int GetButtonWidth() const { return m_buttonWidth; }
  int GetButtonHeight() const { return m_buttonHeight; }
  void SetControlsPerRow(int count) { m_perRow = count; }
  const std::vector<CRVToolBoxCtrl*>& GetControls() const { return m_controls; }

  // The control of the command here or, depth first, in the flyouts of the
  // buttons; null when none.
  CRVToolBoxCtrl* FindControl(int commandId) const;
  // Tells every control that the tool was chosen.
  void SelectChild(int toolId);
  void CloseFlyouts();
  void CloseFlyout();
  // Shows the tool box floating with its top left at the screen point.
  void FloatAt(wxPoint screenPoint);
  // In a flyout: the opening button takes the face, command and check of
  // the button; with hide, a flyout still where it opened is closed.
  void TakeOverFace(CRVToolBoxBtn& button, bool hide);

  // Layouts; each returns and keeps the size.
  wxSize CalcFixedLayout(bool stretch, bool horizontal);
  wxSize CalcDynamicLayout(int length, int mode);
  wxSize LayoutRows();
  wxSize LayoutWrapped();
  wxSize GetLayoutSize() const { return m_size; }

  // Each control's command is offered to the tool box, then to the command
  // target; their answers enable and check the controls. Commands without a
  // handler are disabled when asked.
  void UpdateWindowUI(long flags = wxUPDATE_UI_NONE) override;
  void SetDisableWithoutHandler(bool disable) { m_disableWithoutHandler = disable; }

  // The main window's questions about the buttons of this tool box (not
  // those of its flyouts, which show only while open).
  wxRect GetButtonScreenRect(int command) const override;
  void SetButtonFaces(int command, const std::array<int, 4>& faces) override;

  wxWindow* GetCommandTarget() const { return m_commandTarget; }
  // Flyouts: the button that opens this one, and the floating window.
  CRVToolBoxBtn* GetOwningButton() const { return m_owningButton; }
  wxMiniFrame* GetFloatingFrame() const { return m_floatingFrame; }
  bool IsFlyoutShown() const;
  wxRect GetSavedRect() const { return m_savedRect; }

 protected:
  wxSize DoGetBestSize() const override;
  // Offers one command's update of a control; true when someone answered.
  bool UpdateControl(CRVToolBoxCtrl& control);

 private:
  friend class CRVToolBoxBtn;
  void Append(CRVToolBoxCtrl* control);
  void BecomeFlyout(CRVToolBoxBtn* owner, wxMiniFrame* frame) {
    m_owningButton = owner;
    m_floatingFrame = frame;
  }
  void RememberRect();

  std::vector<CRVToolBoxCtrl*> m_controls;
  wxSize m_size{40, 40};
  int m_buttonWidth = 40;
  int m_buttonHeight = 40;
  int m_perRow = kUnlimitedPerRow;
  CRVToolBoxBtn* m_owningButton = nullptr;
  wxWeakRef<wxWindow> m_commandTarget;
  wxMiniFrame* m_floatingFrame = nullptr;
  wxRect m_savedRect;
  bool m_disableWithoutHandler = false;
  // The last layout was the wrapped one (docked upright).
  bool m_wrapped = false;
};
