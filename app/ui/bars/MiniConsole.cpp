/*
 * Lays out four transport buttons over a tempo slider and ties them to whichever transport is
 * active. The transport is asked for anew at each command and each enabling update, so none is
 * kept between calls. Checked states come separately, through UpdateTransport.
 */
#include "app/ui/bars/MiniConsole.h"

#include "app/ui/bars/ToolBoxBtn.h"
#include "app/ui/bars/ToolBoxSlider.h"
#include "editing/undo/CommandIds.h"

CRVMiniConsole::CRVMiniConsole(wxWindow* parent, int id, TActiveTransport activeTransport, wxWindow* commandTarget)
    : CRVToolBox(parent, id, commandTarget), m_activeTransport(std::move(activeTransport)) {
  // The buttons are the console's own, not the tool box's list.
  auto* play = new CRVToolBoxBtn(*this, cmd::kConsolePlayPause, {653, 655, 654, 652}, 29, 24);
  auto* stop = new CRVToolBoxBtn(*this, cmd::kConsoleStop, {665, 667, 666, 664}, 29, 24);
  auto* begin = new CRVToolBoxBtn(*this, cmd::kConsoleToBeginning, {661, 663, 662, 660}, 31, 24);
  auto* record = new CRVToolBoxBtn(*this, cmd::kConsoleRecord, {657, 659, 658, 656}, 31, 24);
  // Left to right, as LayOut places them. The widths given above add up to 120, which with the
  // margin of 2 fits kWidth.
  m_buttons = {begin, stop, play, record};
  m_slider = new CRVTempoToolBoxSlider(this, GetCommandTarget());
  LayOut();
  // One binding covers the whole id range, from the first command to the last.
  Bind(wxEVT_MENU, &CRVMiniConsole::OnCommand, this, cmd::kConsoleToBeginning, cmd::kConsoleRecord);
  // The console starts disabled. This must follow the creation of the buttons and the slider,
  // which Enable uses.
  Enable(false);
}

void CRVMiniConsole::LayOut() {
  int x = 2;
  for (CRVToolBoxBtn* button : m_buttons) {
    button->SetSize(x, 2, button->GetCtrlWidth(), button->GetCtrlHeight());
    x += button->GetCtrlWidth();
  }
  m_slider->SetSize(2, 42 - m_slider->GetCtrlHeight(), m_slider->GetCtrlWidth(), m_slider->GetCtrlHeight());
  SetMinSize(wxSize(kWidth, kHeight));
  SetSize(wxSize(kWidth, kHeight));
}

CRVToolBoxBtn* CRVMiniConsole::GetButton(int command) const {
  for (CRVToolBoxBtn* button : m_buttons) {
    if (button->GetCommandId() == command) return button;
  }
  return nullptr;
}

bool CRVMiniConsole::Enable(bool flag) {
  for (CRVToolBoxBtn* button : m_buttons) {
    button->Enable(flag);
    button->Refresh(false);
  }
  m_slider->Enable(flag);
  m_slider->Refresh(false);
  // Remembered because later updates set the slider and most buttons from it.
  m_enabled = flag;
  Refresh(false);
  return true;
}

void CRVMiniConsole::UpdateWindowUI(long flags) {
  for (CRVToolBoxBtn* button : m_buttons) (void)UpdateControl(*button);  // unanswered buttons keep their state
  m_slider->Enable(m_enabled);
  wxWindow::UpdateWindowUI(flags);
}

void CRVMiniConsole::OnUpdateTransport(wxUpdateUIEvent& update) {
  IDocumentTransport* transport = m_activeTransport ? m_activeTransport() : nullptr;
  if (!transport) {
    update.Enable(false);
    return;
  }
  // Recording depends on the transport alone; the other commands follow the console's own flag.
  update.Enable(update.GetId() == cmd::kConsoleRecord ? transport->CanRecord() : m_enabled);
}

void CRVMiniConsole::UpdateTransport(IDocumentTransport* transport, int hint) {
  // Other hints, or a document without MIDI, leave the checks as they were.
  if (hint != kHintPlaybackState || !transport || !transport->HasMidi()) return;
  CRVToolBoxBtn* play = GetButton(cmd::kConsolePlayPause);
  CRVToolBoxBtn* record = GetButton(cmd::kConsoleRecord);
  play->SetCheck(transport->IsPlaying());
  record->SetCheck(transport->IsRecording());
  play->Refresh(false);
  record->Refresh(false);
}

void CRVMiniConsole::OnTransportCommand(int command) {
  IDocumentTransport* transport = m_activeTransport ? m_activeTransport() : nullptr;
  // Without an active transport the command is dropped.
  if (transport) RunTransportCommand(*transport, command);
}

void CRVMiniConsole::OnCommand(wxCommandEvent& event) { OnTransportCommand(event.GetId()); }
