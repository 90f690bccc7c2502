// The document's MIDI views and the playback console: views opened on a
// part or a track, the console shown, moved or closed, and the updates that
// one view sends to the others.

#include <wx/docmdi.h>

#include "app/ui/DocTemplates.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MidiConsole.h"
#include "app/ui/MidiConsoleViewProxy.h"
#include "app/ui/MidiNewView.h"
#include "app/ui/MidiView.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/VarentolioApp.h"
#include "editing/undo/CommandIds.h"
#include "midi/Midi.h"
#include "platform/ui/ProgramMessages.h"
#include "playback/PlaybackConsoleLink.h"

CMidiView* CScoreDocument::OpenMidiView(int kind, CMidiPart* part, CMidiTrack* track) {
  wxDocTemplate* viewTemplate = wxGetApp().GetMidiViewTemplate(kind);
  if (!viewTemplate) return nullptr;
  wxView* view = viewTemplate->CreateView(this, 0);
  if (!view) return nullptr;
  auto* midiView = dynamic_cast<CMidiView*>(view);
  if (midiView) InitMidiView(*midiView, GetMidi(), part, track);
  return midiView;
}

void CScoreDocument::RunMidiViewDialog(int kind) {
  CMidiNewView dialog(this, wxGetApp().GetMainFrame());
  dialog.m_nKind = kind;
  if (dialog.RunModal() != wxID_OK) return;
  (void)OpenMidiView(dialog.m_nKind, nullptr, dialog.m_pTrack);  // a kind without a template opens nothing
}

void CScoreDocument::OnNewMidiView() { RunMidiViewDialog(CMidiView::kPerTrack); }

void CScoreDocument::OnOpenOverview() {
  CMidi* midi = GetMidi();
  if (!midi || midi->GetPartCount() == 0) return;
  if (midi->GetPartCount() == 1) {
    (void)OpenMidiView(CMidiView::kOverview, midi->GetPart(0), nullptr);  // the view, when made, is on screen
    return;
  }
  RunMidiViewDialog(CMidiView::kOverview);
}

void CScoreDocument::OnOpenPianoRoll() { RunMidiViewDialog(CMidiView::kPerTrack); }

void CScoreDocument::OnOpenEventList() { RunMidiViewDialog(CMidiView::kEventList); }

void CScoreDocument::OnPlaybackConsole() {
  CMidiConsole* console = CMidiConsole::GetInstance();
  if (console) {
    if (console->GetMidi() == GetMidi()) {
      console->OnCloseConsole();
      return;
    }
    console->SetMidi(GetMidi());
  } else {
    console = new CMidiConsole(GetMidi(), wxGetApp().GetMainFrame());
  }
  console->Show();
}

void CScoreDocument::ShowPlaybackConsole(bool show) {
  CMidiConsole* console = CMidiConsole::GetInstance();
  if (!show) {
    if (console) PostCommand(wxGetApp().GetMainFrame(), cmd::kPlaybackConsole);
    return;
  }
  if (console && console->GetMidi() == GetMidi()) return;
  if (console) console->SetMidi(GetMidi());
  else console = new CMidiConsole(GetMidi(), wxGetApp().GetMainFrame());
  console->Show();
}

void CScoreDocument::UpdateMidiViews(void* sender, int code, CMidiUpdateHint* hint) {
  DisarmForRemovedTrack(code, hint);
  CMidiConsole* console = CMidiConsole::GetInstance();
  for (wxView* view : GetViewsVector()) {
    // The console hears the update once, below.
    if (console && view == &console->GetProxy()) continue;
    auto* midiView = dynamic_cast<CMidiView*>(view);
    if (midiView && static_cast<void*>(midiView) != sender) midiView->OnMidiUpdate(sender, code, hint);
  }
  if (console && GetMidi() && console->GetMidi() == GetMidi()) {
    (void)NotifyPlaybackConsole(this, code, hint);  // the console's answer is not needed
  }
}
