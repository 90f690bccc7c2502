#pragma once
// The MIDI document's window: a child frame with a list of the MIDI
// model's parts and tracks.

#include "app/ui/ChildFrame.h"

class wxWindow;

class CMidiBaseFrame : public CChildFrame {
 public:
  wxWindow* GetPanel() const { return m_panel; }

 protected:
  int OnCreateFrame() override;

 private:
  wxWindow* m_panel = nullptr;
};
