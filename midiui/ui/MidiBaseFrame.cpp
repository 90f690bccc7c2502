#include "midiui/ui/MidiBaseFrame.h"

#include "midiui/ui/MidiGridWindow.h"
#include "midiui/ui/MidiOverView.h"

int CMidiBaseFrame::OnCreateFrame() {
  auto* view = dynamic_cast<CMidiOverView*>(GetView());
  if (!view) return -1;
  m_grid = new CMidiGridWindow(this, view->GetGrid());
  return 0;
}
