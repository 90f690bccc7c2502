#pragma once
// The score document's window: a child frame holding the score canvas.

#include "app/ui/ChildFrame.h"

class CScoreCanvas;

class CEMFFrame : public CChildFrame {
 public:
  CScoreCanvas* GetCanvas() const { return m_canvas; }

 protected:
  int OnCreateFrame() override;

 private:
  CScoreCanvas* m_canvas = nullptr;
};
