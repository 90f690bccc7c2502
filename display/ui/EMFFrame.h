#pragma once
// The score document's window: a child frame holding the score view's
// window.

#include "app/ui/ChildFrame.h"

class CScoreViewWindow;

class CEMFFrame : public CChildFrame {
 public:
  CScoreViewWindow* GetViewWindow() const { return m_viewWindow; }

 protected:
  int OnCreateFrame() override;

 private:
  CScoreViewWindow* m_viewWindow = nullptr;
};
