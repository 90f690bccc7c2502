// The score-wide playback settings of a document and the recording options:
// swing and randomizer, the play range, the default tempo, the score's
// voices, the automatic drum track and the recording switches; and the
// command table of the transport and recording commands.

#include <wx/app.h>

#include <utility>
#include <vector>

#include "app/settings/PropertiesOwner.h"
#include "app/ui/DocumentRecording.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/dialogs/DefaultTempoDialog.h"
#include "app/ui/dialogs/DrumTrackCreateDialog.h"
#include "app/ui/dialogs/MidiPlayRangeDialog.h"
#include "editing/undo/CommandIds.h"
#include "instruments/drums/DrumStyle.h"
#include "instruments/ui/InstrumentTemplatesDialog.h"
#include "midi/Midi.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/ports/MidiPlaybackEngine.h"
#include "midiui/ui/MidiDeviceDialogs.h"
#include "playback/PlaybackChannelAllocator.h"
#include "playback/PlaybackOptions.h"
#include "score/model/Score.h"

namespace {

// Connects the menu commands for playback and recording to the document, and holds the handlers
// that edit play range, default tempo, voices, drum style and metronome. BindPlaybackCommands sets
// up two kinds of binding: menu events that run a handler, and update-UI events that enable or
// check the same commands from the document's current state. The dialog handlers share a pattern:
// leave if the model is missing, fill the dialog from the model, and write back only after it was
// accepted. The transport handlers bound here read the record target and mode flags that the
// update-UI bindings also test.
wxWindow* SettingsMainFrame() { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }

}  // namespace

// Each command id gets its own binding, and two ids may share a handler: kPlayPause and
// kConsolePlay both reach OnPlay, so the menu and the console behave alike. A command added to the
// table runs at once but stays enabled until it also gets an update-UI binding below.
void CScoreDocument::BindPlaybackCommands() {
  const std::pair<int, void (CScoreDocument::*)()> commands[] = {
      {cmd::kPlayPause, &CScoreDocument::OnPlay},
      {cmd::kConsolePlay, &CScoreDocument::OnPlay},
      {cmd::kStop, &CScoreDocument::OnStop},
      {cmd::kRewind, &CScoreDocument::OnRewind},
      {cmd::kMeasureRange, &CScoreDocument::OnPlayRange},
      {cmd::kDefaultTempo, &CScoreDocument::OnDefaultTempo},
      {cmd::kVoices, &CScoreDocument::OnVoices},
      {cmd::kRecord, &CScoreDocument::OnRecord},
      {cmd::kRecordNewTrack, &CScoreDocument::OnRecordNewTrack},
      {cmd::kRecordVirtualDrumKit, &CScoreDocument::OnRecordDrumKit},
      {cmd::kStepTimeRecording, &CScoreDocument::OnStepRecording},
      {cmd::kMetronomeSettings, &CScoreDocument::OnMetronomeDialog},
      {cmd::kAutomaticDrumTrack, &CScoreDocument::OnDrumTrackPattern},
  };
  for (const auto& [id, handler] : commands) {
    // The handler is copied into the lambda under its own name, since a structured binding cannot
    // be captured directly before C++20. The copy also matters because the table is gone when the
    // event arrives.
    Bind(wxEVT_MENU, [this, handler = handler](wxCommandEvent&) { (this->*handler)(); }, id);
  }
  // These three switches capture no document: they flip a setting held outside this object, so the
  // check marks below read the same getters and agree in each open document.
  Bind(wxEVT_MENU, [](wxCommandEvent&) { SetExternalTimerRecording(!GetExternalTimerRecording()); }, cmd::kExternalTimer);
  Bind(wxEVT_MENU, [](wxCommandEvent&) { SetStartOnFirstExternalMessage(!GetStartOnFirstExternalMessage()); },
       cmd::kSynchroStart);
  Bind(wxEVT_MENU, [](wxCommandEvent&) { SetMetronomeDuringRecording(!GetMetronomeDuringRecording()); },
       cmd::kMetronome);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { ToggleStyleOption(kRandomizerOption); }, cmd::kRandomizer);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { ToggleStyleOption(kSwingOption); }, cmd::kSwingPlayback);

  for (const int id : {cmd::kPlayPause, cmd::kStop, cmd::kRewind, cmd::kMeasureRange}) {
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(IsPlayable()); }, id);
  }
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
    event.Enable(HasMidi() && CanRecord());
    // The flag alone is not enough for the check mark: FinishRecording drops the target but leaves
    // m_bNewTrackRecording as it was, so both are asked.
    event.Check(m_pRecordTarget && m_bNewTrackRecording);
  }, cmd::kRecordNewTrack);
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
    // The drum kit asks for an output where its siblings ask CanRecord, and it is offered only to
    // a document without a score.
    event.Enable(HasMidi() && !HasScore() && CanPlayOut());
    event.Check(m_pRecordTarget && m_bDrumKitRecording);
  }, cmd::kRecordVirtualDrumKit);
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
    // Step recording is greyed while the drum kit is chosen, because StartDrumKitRecording uses
    // its own mode and does not read m_bStepRecording.
    event.Enable(HasMidi() && CanRecord() && !m_bDrumKitRecording);
    event.Check(m_pRecordTarget && m_bStepRecording);
  }, cmd::kStepTimeRecording);
  // Record enables as its siblings do: a model to record into and input.
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(HasMidi() && CanRecord()); }, cmd::kRecord);
  Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Check(GetExternalTimerRecording()); }, cmd::kExternalTimer);
  Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Check(GetStartOnFirstExternalMessage()); }, cmd::kSynchroStart);
  Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Check(GetMetronomeDuringRecording()); }, cmd::kMetronome);
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(CanCreateDrumTrack()); }, cmd::kAutomaticDrumTrack);
  for (const int option : {kRandomizerOption, kSwingOption}) {
    Bind(wxEVT_UPDATE_UI, [this, option](wxUpdateUIEvent& event) {
      event.Enable(HasScore() && HasMidi());
      // Enabling and checking are decided apart: the command needs a score and a MIDI model, while
      // the mark reads the stored option and stays off when the document has no properties.
      event.Check(HasMidi() && GetProperties() && GetProperties()->GetPropBool(option));
    }, option == kRandomizerOption ? cmd::kRandomizer : cmd::kSwingPlayback);
  }
}

// The views are refreshed only when TogglePlaybackStyle reports success, so a refused toggle costs
// no redraw.
void CScoreDocument::ToggleStyleOption(int32_t option) {
  if (!GetMidi()) return;
  // A document without options has nothing to toggle.
  if (TogglePlaybackStyle(option)) UpdateAllViews();
}

// Adds up the use counts of the percussion instruments; one in use is enough. Percussion
// instruments used 0 and 3 times give 3 and enable the command, while a set that merely contains
// unused ones gives 0 and does not.
bool CScoreDocument::CanCreateDrumTrack() const {
  if (!GetMidi()) return false;
  // The cast is needed because GetInstrumentSet is not callable on a const document; the set is
  // then only read through a const reference.
  const CMidiInstrumentSet& set = const_cast<CScoreDocument*>(this)->GetInstrumentSet();
  int64_t uses = 0;
  for (int k = 0; k < set.GetCount(); ++k) {
    const CMidiInstrument* instrument = set.GetInstrument(k);
    if (instrument && instrument->IsPercussion()) uses += instrument->GetUseCount();
  }
  return uses > 0;
}

// The dialog is modeless and there is one at a time. If it is already open, perhaps for another
// document, it is pointed at this document's model instead of a second one being opened. A new one
// lives on the heap because it outlasts this call.
void CScoreDocument::OnPlayRange() {
  CMidi* midi = GetMidi();
  if (!midi) return;
  if (CMidiPlayRangeDialog* dialog = CMidiPlayRangeDialog::GetInstance()) {
    dialog->SetMidi(midi);
    return;
  }
  (new CMidiPlayRangeDialog(midi, SettingsMainFrame()))->Show();
}

// The dialog starts from the score's present tempo, so accepting it unchanged writes the same
// values back. Cancelling returns before the transaction is touched.
void CScoreDocument::OnDefaultTempo() {
  CScore* score = GetScore();
  if (!score) return;
  CDefaultTempoDialog dialog(SettingsMainFrame());
  score->GetDefaultTempo(dialog.m_tempo.beatUnit, dialog.m_tempo.dots, dialog.m_tempo.beatsPerMinute);
  if (!dialog.RunModal()) return;
  score->SetDefaultTempo(GetTransaction(), dialog.m_tempo.beatUnit, dialog.m_tempo.dots, dialog.m_tempo.beatsPerMinute);
}

// The editor's result is dropped, so the views are refreshed whether or not it changed something,
// and also when there is no score.
void CScoreDocument::OnVoices() {
  if (CScore* score = GetScore()) (void)EditScoreVoices(*score, GetTransaction(), SettingsMainFrame());
  UpdateAllViews();
}

void CScoreDocument::OnDrumTrackPattern() {
  CMidi* midi = GetMidi();
  if (!midi) return;
  // A reference, so the name and category set after the dialog land in the document's own style.
  CDrumStyle& style = GetDrumStyle();
  CDrumTrackCreateDialog dialog(midi, SettingsMainFrame());
  dialog.m_strStyleName = style.GetName();
  dialog.m_nFlags = style.GetCategory();
  // A style with 0 measures has no length to offer, and the dialog then keeps the bar count it was
  // built with.
  if (style.GetMeasures() != 0) dialog.m_nBars = style.GetMeasures();
  if (!dialog.RunModal()) return;
  style.SetName(dialog.m_strStyleName);
  style.SetCategory(dialog.m_nFlags);
}

void CScoreDocument::OnMetronomeDialog() {
  // The devices and the mask are known only to this kind of allocator. With another kind, or none,
  // the dialog gets an empty device list and mask 1, which has just the lowest bit set.
  const auto* allocator = dynamic_cast<const CPlaybackChannelAllocator*>(GetMidiChannelAllocator());
  const std::vector<TMidiOutDevice> none;
  CMidiMetronomeDialog dialog(SettingsMainFrame(), allocator ? allocator->GetOutputDevices() : none,
                              allocator ? allocator->GetOutputMask() : 1u);
  (void)dialog.ShowModal();  // OK stores the options itself
}
