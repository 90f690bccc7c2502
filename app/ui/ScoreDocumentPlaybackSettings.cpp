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

wxWindow* SettingsMainFrame() { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }

}  // namespace

void CScoreDocument::BindPlaybackCommands() {
  const std::pair<int, void (CScoreDocument::*)()> commands[] = {
      {kCmdPlay, &CScoreDocument::OnPlay},
      {kCmdPlayConsole, &CScoreDocument::OnPlay},
      {kCmdStop, &CScoreDocument::OnStop},
      {kCmdRewind, &CScoreDocument::OnRewind},
      {kCmdPlayRange, &CScoreDocument::OnPlayRange},
      {kCmdDefaultTempo, &CScoreDocument::OnDefaultTempo},
      {kCmdVoices, &CScoreDocument::OnVoices},
      {kCmdRecord, &CScoreDocument::OnRecord},
      {kCmdRecordNewTrack, &CScoreDocument::OnRecordNewTrack},
      {kCmdRecordDrumKit, &CScoreDocument::OnRecordDrumKit},
      {kCmdStepRecording, &CScoreDocument::OnStepRecording},
      {kCmdMetronomeDialog, &CScoreDocument::OnMetronomeDialog},
      {kCmdDrumTrackPattern, &CScoreDocument::OnDrumTrackPattern},
  };
  for (const auto& [id, handler] : commands) {
    Bind(wxEVT_MENU, [this, handler = handler](wxCommandEvent&) { (this->*handler)(); }, id);
  }
  Bind(wxEVT_MENU, [](wxCommandEvent&) { SetExternalTimerRecording(!GetExternalTimerRecording()); }, kCmdExternalTimer);
  Bind(wxEVT_MENU, [](wxCommandEvent&) { SetStartOnFirstExternalMessage(!GetStartOnFirstExternalMessage()); },
       kCmdSynchroStart);
  Bind(wxEVT_MENU, [](wxCommandEvent&) { SetMetronomeDuringRecording(!GetMetronomeDuringRecording()); },
       kCmdRecordMetronome);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { ToggleStyleOption(kRandomizerOption); }, kCmdRandomizer);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { ToggleStyleOption(kSwingOption); }, kCmdSwing);

  for (const int id : {kCmdPlay, kCmdStop, kCmdRewind, kCmdPlayRange}) {
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(IsPlayable()); }, id);
  }
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
    event.Enable(HasMidi() && CanRecord());
    event.Check(m_pRecordTarget && m_bNewTrackRecording);
  }, kCmdRecordNewTrack);
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
    event.Enable(HasMidi() && !HasScore() && CanPlayOut());
    event.Check(m_pRecordTarget && m_bDrumKitRecording);
  }, kCmdRecordDrumKit);
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
    event.Enable(HasMidi() && CanRecord() && !m_bDrumKitRecording);
    event.Check(m_pRecordTarget && m_bStepRecording);
  }, kCmdStepRecording);
  // Record enables as its siblings do: a model to record into and input.
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(HasMidi() && CanRecord()); }, kCmdRecord);
  Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Check(GetExternalTimerRecording()); }, kCmdExternalTimer);
  Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Check(GetStartOnFirstExternalMessage()); }, kCmdSynchroStart);
  Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Check(GetMetronomeDuringRecording()); }, kCmdRecordMetronome);
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(CanCreateDrumTrack()); }, kCmdDrumTrackPattern);
  for (const int option : {kRandomizerOption, kSwingOption}) {
    Bind(wxEVT_UPDATE_UI, [this, option](wxUpdateUIEvent& event) {
      event.Enable(HasScore() && HasMidi());
      event.Check(HasMidi() && GetProperties() && GetProperties()->GetPropBool(option));
    }, option == kRandomizerOption ? kCmdRandomizer : kCmdSwing);
  }
}

void CScoreDocument::ToggleStyleOption(int32_t option) {
  if (!GetMidi()) return;
  // A document without options has nothing to toggle.
  if (TogglePlaybackStyle(option)) UpdateAllViews();
}

bool CScoreDocument::CanCreateDrumTrack() const {
  if (!GetMidi()) return false;
  const CMidiInstrumentSet& set = const_cast<CScoreDocument*>(this)->GetInstrumentSet();
  int64_t uses = 0;
  for (int k = 0; k < set.GetCount(); ++k) {
    const CMidiInstrument* instrument = set.GetInstrument(k);
    if (instrument && instrument->IsPercussion()) uses += instrument->GetUseCount();
  }
  return uses > 0;
}

void CScoreDocument::OnPlayRange() {
  CMidi* midi = GetMidi();
  if (!midi) return;
  if (CMidiPlayRangeDialog* dialog = CMidiPlayRangeDialog::GetInstance()) {
    dialog->SetMidi(midi);
    return;
  }
  (new CMidiPlayRangeDialog(midi, SettingsMainFrame()))->Show();
}

void CScoreDocument::OnDefaultTempo() {
  CScore* score = GetScore();
  if (!score) return;
  CDefaultTempoDialog dialog(SettingsMainFrame());
  score->GetDefaultTempo(dialog.m_tempo.beatUnit, dialog.m_tempo.dots, dialog.m_tempo.beatsPerMinute);
  if (!dialog.RunModal()) return;
  score->SetDefaultTempo(GetTransaction(), dialog.m_tempo.beatUnit, dialog.m_tempo.dots, dialog.m_tempo.beatsPerMinute);
}

void CScoreDocument::OnVoices() {
  if (CScore* score = GetScore()) (void)EditScoreVoices(*score, GetTransaction(), SettingsMainFrame());
  UpdateAllViews();
}

void CScoreDocument::OnDrumTrackPattern() {
  CMidi* midi = GetMidi();
  if (!midi) return;
  CDrumStyle& style = GetDrumStyle();
  CDrumTrackCreateDialog dialog(midi, SettingsMainFrame());
  dialog.m_strStyleName = style.GetName();
  dialog.m_nFlags = style.GetCategory();
  if (style.GetMeasures() != 0) dialog.m_nBars = style.GetMeasures();
  if (!dialog.RunModal()) return;
  style.SetName(dialog.m_strStyleName);
  style.SetCategory(dialog.m_nFlags);
}

void CScoreDocument::OnMetronomeDialog() {
  const auto* allocator = dynamic_cast<const CPlaybackChannelAllocator*>(GetMidiChannelAllocator());
  const std::vector<TMidiOutDevice> none;
  CMidiMetronomeDialog dialog(SettingsMainFrame(), allocator ? allocator->GetOutputDevices() : none,
                              allocator ? allocator->GetOutputMask() : 1u);
  (void)dialog.ShowModal();  // OK stores the options itself
}
