#pragma once
// The window of a MIDI view: a child frame whose client area is the view's
// grid.

#include "app/ui/ChildFrame.h"

class CMidiGridWindow;
class wxActivateEvent;

class CMidiBaseFrame : public CChildFrame {
 public:
  CMidiGridWindow* GetGridWindow() const { return m_grid; }

 protected:
  int OnCreateFrame() override;

 private:
  void OnActivateFrame(wxActivateEvent& event);
  CMidiGridWindow* m_grid = nullptr;
};
