#include "midiui/ui/MidiBaseFrame.h"

#include "app/ui/MidiConsole.h"
#include "app/ui/ScoreDocument.h"
#include "midiui/ui/MidiGridWindow.h"
#include "midiui/ui/MidiOverView.h"

int CMidiBaseFrame::OnCreateFrame() {
  auto* view = dynamic_cast<CMidiOverView*>(GetView());
  if (!view) return -1;
  m_grid = new CMidiGridWindow(this, view->GetGrid());
  Bind(wxEVT_ACTIVATE, &CMidiBaseFrame::OnActivateFrame, this);
  return 0;
}

void CMidiBaseFrame::OnActivateFrame(wxActivateEvent& event) {
  event.Skip();
  if (!event.GetActive()) return;
  // The console follows the MIDI document the user turns to, unless its own
  // drop-down list is what moved the activation.
  CMidiConsole* console = CMidiConsole::GetInstance();
  auto* document = GetView() ? dynamic_cast<CScoreDocument*>(GetView()->GetDocument()) : nullptr;
  if (!console || !console->IsFollowing() || !document || !document->GetMidi()) return;
  if (console->GetMidi() != document->GetMidi()) console->SetMidi(document->GetMidi());
}
