/*
 * Answers the edit controller's requests that need a window: modal dialogs, an OK/Cancel question,
 * a note preview and the MIDI event editor. Dialogs are parented to the top-level window found at
 * the moment of the request. Two calls share state: FindOrInsertProgramChange leaves its
 * transaction and created flag in members, and OpenMidiEventEditor consumes them, so the search
 * has to come directly before the editor it belongs to.
 */
#include "display/ui/ScoreViewEditHost.h"

#include <wx/toplevel.h>

#include "display/ui/EditHostDialogs.h"
#include "display/ui/ScoreViewWindow.h"
#include "display/ui/Varentolio4View.h"
#include "midi/MidiTrackEvent.h"
#include "midi/ports/MidiPlaybackEngine.h"
#include "midiui/MidiEventServices.h"
#include "midiui/ui/MidiEventDialogs.h"
#include "platform/ui/MessageBox.h"
#include "playback/MidiPlaybackWindow.h"

wxWindow* CScoreViewEditHost::DialogParent() const {
  return m_view.GetWindow() ? wxGetTopLevelParent(m_view.GetWindow()) : nullptr;
}

// The overloads look alike, but each passes on the dialog's concrete type, so the matching
// RunEditHostDialog is chosen at compile time. A further dialog type needs its own overload here
// and in the interface.
bool CScoreViewEditHost::DoModal(CTempoDlg& dialog) { return RunEditHostDialog(DialogParent(), dialog); }
bool CScoreViewEditHost::DoModal(CExpressionDlg& dialog) { return RunEditHostDialog(DialogParent(), dialog); }
bool CScoreViewEditHost::DoModal(CAltEndRepDlg& dialog) { return RunEditHostDialog(DialogParent(), dialog); }
bool CScoreViewEditHost::DoModal(CDynaChunkPropDlg& dialog) { return RunEditHostDialog(DialogParent(), dialog); }
bool CScoreViewEditHost::DoModal(CArpeggioPropDlg& dialog) { return RunEditHostDialog(DialogParent(), dialog); }
bool CScoreViewEditHost::DoModal(CTrillPropDlg& dialog) { return RunEditHostDialog(DialogParent(), dialog); }
bool CScoreViewEditHost::DoModal(CKeySignaturePropertiesDlg& dialog) {
  return RunEditHostDialog(DialogParent(), dialog);
}
bool CScoreViewEditHost::DoModal(CTimeSignaturePropertiesDlg& dialog) {
  return RunEditHostDialog(DialogParent(), dialog);
}
bool CScoreViewEditHost::DoModal(CTupletPropertiesDlg& dialog) { return RunEditHostDialog(DialogParent(), dialog); }
bool CScoreViewEditHost::DoModal(CBarlinePropertiesDlg& dialog) { return RunEditHostDialog(DialogParent(), dialog); }
bool CScoreViewEditHost::DoModal(CStemPropDlg& dialog) { return RunEditHostDialog(DialogParent(), dialog); }
bool CScoreViewEditHost::DoModal(CPalCustomRestRequest& dialog) { return RunEditHostDialog(DialogParent(), dialog); }

// Only an explicit OK gives true; any other answer counts as a refusal.
bool CScoreViewEditHost::AskOkCancel(int32_t stringId) {
  return ShowMessageId(stringId, EMessageIcon::kInformation, EMessageButtons::kOkCancel, std::string(),
                       DialogParent()) == EMessageAnswer::kOk;
}

IScoreCommandHost* CScoreViewEditHost::GetCommandHost() {
  // Emplacing destroys the host handed out before, so a pointer from an earlier call must not be
  // kept past the next one. This object keeps ownership.
  m_commandHost.emplace(DialogParent(), m_view.GetDoc());
  return &*m_commandHost;
}

void CScoreViewEditHost::PlayNotePreview(int32_t key, int32_t length, CMidiInstrument* owner, bool force) {
  // Made on first use; a program without a playback engine sounds nothing.
  auto* window = dynamic_cast<CMidiPlaybackWindow*>(GetMidiPlayback(true));
  if (window) (void)window->PlayNotePreview(key, length, owner, force);  // a note that cannot sound leaves the edit as it is
}

CMidiTrackEvent* CScoreViewEditHost::FindOrInsertProgramChange(CMidi& midi, CMidiTrack& track, int32_t program,
                                                               CEditTransaction*& opened, int32_t tick,
                                                               bool& created) {
  // The voice of the staff whose instrument a new program change plays.
  const int voice = program % 4;
  // The leading :: is needed because this method hides the global function of the same name. As an
  // example of the voice passed, program 6 gives 6 % 4 = 2.
  CMidiTrackEvent* event = ::FindOrInsertProgramChange(&midi, &track, voice, &opened, tick, &created);
  m_pendingTransaction = opened;
  m_pendingCreated = created;
  return event;
}

void CScoreViewEditHost::OpenMidiEventEditor(CMidiTrackEvent* event) {
  // Taken and cleared before the dialog runs, so the pair serves one editor only. An event opened
  // without a search gets a null transaction and, as created is false, may be deleted.
  CEditTransaction* transaction = m_pendingTransaction;
  const bool created = m_pendingCreated;
  m_pendingTransaction = nullptr;
  m_pendingCreated = false;
  CMidi* midi = event ? event->GetMidi() : nullptr;
  // A program change just inserted can be cancelled, not deleted.
  EditMidiEvent(midi, event, DialogParent(), transaction, !created);
}
