// The transport and the recording of a document: play, pause, stop and
// rewind its MIDI model, arm and disarm the recording targets, start a
// recording and take in what it recorded.

#include <wx/app.h>
#include <wx/docmdi.h>

#include <algorithm>

#include "app/ui/DocTemplates.h"
#include "app/ui/DocumentRecording.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MidiView.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/ToolModes.h"
#include "app/ui/TrackRecordTargetStandIn.h"
#include "app/ui/bars/MiniConsole.h"
#include "app/ui/dialogs/MidiNewTrackDialog.h"
#include "app/ui/dialogs/TrackToStaff.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditTransaction.h"
#include "import/midi/MidiToScoreOptions.h"
#include "midi/Midi.h"
#include "midi/MidiHints.h"
#include "midi/MidiPart.h"
#include "midi/MidiQuantizer.h"
#include "midi/MidiTrack.h"
#include "playback/Jukebox.h"
#include "playback/MidiPlayerEngine.h"
#include "playback/MidiRecorder.h"
#include "playback/PlaybackConsoleLink.h"
#include "score/model/Score.h"

namespace {

// Runs playback and recording for a document in two stages: the record commands arm one or two
// target views, and OnPlay then starts recording into them, or plays if none is armed.
// FinishRecording is the way out for both OnPlay and OnStop: it stops the player, quantises what
// was recorded, converts it to staves when there is a score, and disarms. The handlers share
// m_pRecordTarget, m_pRecordTarget2, the split key and the mode flags, so the targets must stay
// set until the finishing work has read them. Changes to the armed state are passed on through
// NotifyRecordingState.
constexpr char kNewTrackName[] = "new track";

CMainFrame* TransportMainFrame() { return wxTheApp ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr; }

// A cross-cast between two bases, null when the object behind the MIDI view is no wxView. Callers
// must expect that, since a record target need not have a window.
wxView* WindowOfView(CMidiView* view) { return dynamic_cast<wxView*>(view); }

void RaiseView(CMidiView* view) {
  wxView* window = WindowOfView(view);
  if (wxWindow* frame = window ? window->GetFrame() : nullptr) frame->Raise();
}

// The model a MIDI view shows, which holds its snap grid.
CMidi* ModelOfView(const CMidiView* view) {
  if (!view) return nullptr;
  // A track leads to its model through its part and may be in none; only a view without a target
  // track falls back to its target part.
  if (const CMidiTrack* track = view->GetTargetTrack()) return track->GetPart() ? track->GetPart()->GetMidi() : nullptr;
  return view->GetTargetPart() ? view->GetTargetPart()->GetMidi() : nullptr;
}

// Null when there is no player yet or when it is of another class, so each caller tests the
// result.
CMidiPlayerEngine* PlayerOf(CMidi& midi) { return dynamic_cast<CMidiPlayerEngine*>(midi.GetExistingPlayer()); }

}  // namespace

// The tolerance is a third of the grid but at least 1: a grid of 120 gives 40, while a grid of 1
// or 2 would divide to 0 and is raised to 1. Notes meant for a score round to the nearest grid
// line, others use kQuantizeUp.
TMidiEditPassParams MakeRecordingPassParams(int32_t grid, bool intoScore) {
  TMidiEditPassParams params;
  params.roundingMode = intoScore ? kQuantizeNearest : kQuantizeUp;
  params.tolerance = std::max(1, grid / 3);
  return params;
}

bool CScoreDocument::IsPlayable() const { return GetMidi() != nullptr && !IsJukeboxPlaying(); }

bool CScoreDocument::CanRecord() const { return GetDocumentRecording().CanRecord(); }

bool CScoreDocument::CanPlayOut() const { return GetDocumentRecording().CanPlayOut(); }

// Both tests are needed: a model may still report playing while its player is idle, and that does
// not count.
bool CScoreDocument::IsPlaying() const {
  const CMidi* midi = GetMidi();
  return midi && midi->IsPlaying() && !midi->IsPlayerIdle();
}

bool CScoreDocument::IsRecording() const {
  const CMidi* midi = GetMidi();
  return midi && (GetDocumentRecording().IsRecording(*midi) || HasActiveMidiView());
}

// One command with four outcomes, tried in order: finish a recording, stop playback, start
// recording into the armed target, or play. Recording is asked first, because a recording caught
// by the playing test would be stopped without quantising or disarming.
void CScoreDocument::OnPlay() {
  CMidi* midi = GetMidi();
  if (!midi) return;
  if (GetDocumentRecording().IsRecording(*midi)) {
    FinishRecording();
    return;
  }
  if (midi->IsPlaying()) {
    // The player keeps its position: the next Play goes on from there.
    midi->StopPlayback();
    return;
  }
  if (m_pRecordTarget) {
    CMidiPlayerEngine* player = PlayerOf(*midi);
    if (player && player->IsFollowMode()) {
      // A recording starts where the pointer of the view was.
      midi->SetResumeTick(player->GetModelTime());
      // Follow mode is left only after its position was saved as the resume tick; the hint then
      // tells the MIDI views that the play position was reset.
      player->SetFollowFlag(false);
      UpdateMidiViews(nullptr, kHintPlayPositionReset, nullptr);
    }
    RaiseView(m_pRecordTarget);
    // The drum kit records into the first target alone, so this branch returns before the second
    // target and the split key are looked at.
    if (m_bDrumKitRecording) {
      StartDrumKitRecording(m_pRecordTarget->GetTargetTrack(), m_pRecordTarget->GetTargetVoice());
      return;
    }
    CMidiTrack* track2 = nullptr;
    int32_t voice2 = 0;
    if (m_pRecordTarget2) {
      RaiseView(m_pRecordTarget2);
      track2 = m_pRecordTarget2->GetTargetTrack();
      voice2 = m_pRecordTarget2->GetTargetVoice();
    }
    // The targets stay armed while the recording runs; FinishRecording needs them for the grid and
    // clears them afterwards.
    StartRecording(m_pRecordTarget->GetTargetTrack(), m_pRecordTarget->GetTargetVoice(), track2, voice2, m_nSplitKey);
    return;
  }
  wxDocManager* manager = GetDocumentManager();
  wxView* active = manager ? GetActiveView(*manager) : nullptr;
  // Seeks only when a MIDI view is active, the player is not idle and a real position is stored.
  // OnRewind stores -1, which fails the test, as does 0, so playback then starts without a seek.
  if (dynamic_cast<CMidiView*>(active) && midi->GetResumeTick() >= 1 && !midi->IsPlayerIdle()) {
    if (CMidiPlayerEngine* player = PlayerOf(*midi)) player->SeekTo(midi->GetResumeTick());
  }
  StartPlaybackUnlessJukebox();
}

void CScoreDocument::StartPlaybackUnlessJukebox() {
  CMidi* midi = GetMidi();
  if (midi && !IsJukeboxPlaying()) midi->StartPlayback();
}

// Unlike the stop in OnPlay, this one also resets the sound. A running recording takes the longer
// way through FinishRecording, which does the same stop itself.
void CScoreDocument::OnStop() {
  CMidi* midi = GetMidi();
  if (!midi) return;
  if (GetDocumentRecording().IsRecording(*midi)) {
    FinishRecording();
    return;
  }
  midi->StopAndResetSound();
}

void CScoreDocument::OnRewind() {
  CMidi* midi = GetMidi();
  if (!midi || IsJukeboxPlaying()) return;
  // Stopping comes first and also finishes a running recording. The resume tick is cleared
  // afterwards, so a position left by the stop does not survive the rewind.
  OnStop();
  midi->SetResumeTick(-1);
  UpdateMidiViews(nullptr, kHintPlayPositionReset, nullptr);
}

void CScoreDocument::StartRecording(CMidiTrack* track1, int32_t voice1, CMidiTrack* track2, int32_t voice2,
                                    int32_t splitKey) {
  CMidi* midi = GetMidi();
  if (!midi || !track1) return;
  IDocumentRecording& recording = GetDocumentRecording();
  // Tracks and keys are parallel lists: with two tracks the first takes the split key and the
  // second kAllKeys. A single track takes kAllKeys, and splitKey is not read.
  const bool set = track2 ? recording.SetTargets(*midi, {track1, track2}, {splitKey, kAllKeys})
                          : recording.SetTargets(*midi, {track1}, {kAllKeys});
  if (!set) return;
  // A negative voice leaves the recorder's choice: the first free voice of
  // the staff, or the first free channel.
  if (voice1 >= 0) recording.SetTargetVoice(*midi, track1, voice1);
  if (track2 && voice2 >= 0) recording.SetTargetVoice(*midi, track2, voice2);
  recording.StartRecording(*midi, m_bStepRecording ? kRecordStep : kRecordMidi);
}

// The one-track counterpart of StartRecording, with its own recording mode; a negative voice again
// leaves the choice to the recorder.
void CScoreDocument::StartDrumKitRecording(CMidiTrack* track, int32_t voice) {
  CMidi* midi = GetMidi();
  if (!midi || !track) return;
  IDocumentRecording& recording = GetDocumentRecording();
  if (!recording.SetTargets(*midi, {track}, {kAllKeys})) return;
  if (voice >= 0) recording.SetTargetVoice(*midi, track, voice);
  recording.StartRecording(*midi, kRecordDrumKit);
}

void CScoreDocument::FinishRecording() {
  CMidi* midi = GetMidi();
  // The flag turns away a second call that arrives while this one is still stopping the player or
  // updating views, which would otherwise open another step and quantise twice.
  if (!midi || m_finishingRecording) return;
  m_finishingRecording = true;
  // A MIDI document records into its own history, in a step the recorder
  // opened when it began: opened here too, that step stays open while the
  // recorder closes its level, and the quantising below joins it. A score's
  // recorder keeps nothing for undo, so the step opened here is the
  // recording's and takes its name.
  CEditTransaction& recording = GetTransaction();
  // The label is taken now because it depends on m_bDrumKitRecording, which is cleared at the end.
  recording.Begin(RecordingUndoLabel());
  midi->StopAndResetSound();
  const CMidi* gridModel = ModelOfView(m_pRecordTarget);
  // Without a target or model the grid falls back to 1.
  const int32_t grid = gridModel ? gridModel->GetSnapStep() : 1;
  if (m_pRecordTarget) {
    const bool intoScore = HasScore();
    const TMidiEditPassParams params = MakeRecordingPassParams(grid, intoScore);
    CMidiQuantizer quantizer;
    quantizer.SetDurationMode(params.roundingMode);
    quantizer.SetTolerance(params.tolerance);
    CEditTransaction& transaction = GetTransaction();
    // A score's notes come again from its staves, which the step below
    // rewrites: moving them is no step of the history, which could not take
    // it back from notes the rewrite replaced (the recorder keeps none of
    // their recording either).
    if (!intoScore) quantizer.SetTransaction(transaction);
    // An inner level of the step opened above; it must end before the outer End.
    transaction.Begin(0);
    const CMidiTrack* handled = nullptr;
    for (CMidiTrack* track : GetDocumentRecording().GetTargets(*midi)) {
      // Only the previous track is remembered, so just neighbouring repeats are skipped. That is
      // enough here, as at most two targets are set: a track listed twice, once for each voice, is
      // quantised once.
      if (!track || track == handled) continue;
      handled = track;
      // Without a staff there is nothing to convert to, so the track is left as recorded.
      if (intoScore && !track->GetScoreStaff()) continue;
      quantizer.QuantizeTrack(track, grid, grid);
      // Conversion follows quantising because the staff is written from the moved notes.
      if (intoScore) ConvertTrackToStaff(*track, transaction);
    }
    transaction.End();
    if (intoScore) {
      (void)GetScore()->RebuildPages(nullptr);  // the layout counts are not needed here
      (void)GetScore()->RebuildPages(nullptr);
    }
    UpdateAllViews();
  }
  recording.End();
  // Disarming waits until the grid, label and targets have been used, and the notification comes
  // last so that the consoles see the finished state. m_bStepRecording is kept, so the next
  // recording is again by steps.
  m_pRecordTarget = nullptr;
  m_pRecordTarget2 = nullptr;
  m_bDrumKitRecording = 0;
  m_nSplitKey = 0;
  m_finishingRecording = false;
  NotifyRecordingState();
}

// The drum kit is asked first, as in OnPlay, so the name matches the mode that really ran even if
// the step flag is also set.
uint32_t CScoreDocument::RecordingUndoLabel() const {
  if (m_bDrumKitRecording) return cmd::kStepRecordVirtualDrumKit;
  return m_bStepRecording ? cmd::kStepRecordStep : cmd::kStepRecordMidi;
}

CMidiView* CScoreDocument::OpenRecordView(CMidiTrack* track, size_t slot) {
  if (!track) return nullptr;
  if (CMidiView* view = OpenMidiView(CMidiView::kPerTrack, track->GetPart(), track)) return view;
  std::unique_ptr<CTrackRecordTargetStandIn>& standIn = m_recordStandIns.at(slot);
  standIn = std::make_unique<CTrackRecordTargetStandIn>();
  InitMidiView(*standIn, GetMidi(), track->GetPart(), track);
  return standIn.get();
}

// Called with an update hint, this drops targets whose track is about to go, before their pointers
// become stale. Code and hint type must agree. If either target is affected both are disarmed, so
// a two-track recording never continues with half its targets.
void CScoreDocument::DisarmForRemovedTrack(int code, const CMidiUpdateHint* hint) {
  const auto goes = [&](const CMidiView* target) {
    const CMidiTrack* track = target ? target->GetTargetTrack() : nullptr;
    if (!track) return false;
    if (const auto* removed = dynamic_cast<const CMidiTrackRemoveHint*>(hint)) {
      return code == kMidiUpdateTrackRemoving && removed->GetTrack() == track;
    }
    const auto* part = dynamic_cast<const CMidiPartRemoveHint*>(hint);
    // Removing a part takes its tracks along, so the target's part is compared rather than the
    // track.
    return part && code == kMidiUpdatePartRemoving && part->GetPart() == track->GetPart();
  };
  if (!goes(m_pRecordTarget) && !goes(m_pRecordTarget2)) return;
  m_pRecordTarget = nullptr;
  m_pRecordTarget2 = nullptr;
  m_bNewTrackRecording = 0;
  NotifyRecordingState();
}

// Places the second target in the upper half and the first in the lower. In a client area 700
// high, the second covers 0 to 349 and the first starts at 350. If either has no frame, nothing is
// moved.
void CScoreDocument::TileRecordViews() {
  wxView* first = WindowOfView(m_pRecordTarget);
  wxView* second = WindowOfView(m_pRecordTarget2);
  wxWindow* firstFrame = first ? first->GetFrame() : nullptr;
  wxWindow* secondFrame = second ? second->GetFrame() : nullptr;
  wxWindow* client = firstFrame ? firstFrame->GetParent() : nullptr;
  if (!firstFrame || !secondFrame || !client) return;
  const wxSize area = client->GetClientSize();
  const int half = area.GetHeight() / 2;
  secondFrame->SetSize(0, 0, area.GetWidth(), half);
  firstFrame->SetSize(0, half, area.GetWidth(), half);
  secondFrame->Show();
  firstFrame->Show();
}

void CScoreDocument::NotifyRecordingState() {
  CMainFrame* frame = TransportMainFrame();
  if (auto* console = frame ? dynamic_cast<CRVMiniConsole*>(frame->GetBarWindow(kBarMiniConsole)) : nullptr) {
    console->UpdateTransport(this, kHintPlaybackState);
  }
  (void)NotifyPlaybackConsole(this, kHintPlaybackState, nullptr);  // the console's answer is not needed
}

// Works as a switch: with a target armed it only disarms, otherwise it asks for the tracks.
// Recording itself starts later, with OnPlay.
void CScoreDocument::OnRecord() {
  if (!GetMidi()) return;
  if (m_pRecordTarget) {
    m_pRecordTarget = nullptr;
    m_pRecordTarget2 = nullptr;
    m_bNewTrackRecording = 0;
    NotifyRecordingState();
    return;
  }
  if (!CanRecord() || GetDocumentRecording().IsPlaybackBusy()) return;
  CMidiNewTrackDialog dialog(this, TransportMainFrame());
  dialog.m_nMode = CMidiNewTrackDialog::kRecord;
  dialog.m_bTwoTracks = false;
  if (dialog.RunModal()) {
    // The second track counts only if two were asked for, and it gets a view only if the first
    // track exists, so a second target is never armed alone.
    CMidiTrack* track2 = dialog.m_bTwoTracks ? dialog.m_pTrack2 : nullptr;
    m_nSplitKey = dialog.m_nSplitKey;
    m_pRecordTarget = OpenRecordView(dialog.m_pTrack1, 0);
    m_pRecordTarget2 = dialog.m_pTrack1 ? OpenRecordView(track2, 1) : nullptr;
    if (m_pRecordTarget && m_pRecordTarget2) TileRecordViews();
    m_bNewTrackRecording = 0;
    m_bDrumKitRecording = 0;
  }
  NotifyRecordingState();
}

void CScoreDocument::OnRecordNewTrack() {
  if (m_pRecordTarget) {
    OnRecord();
    return;
  }
  CMidi* midi = GetMidi();
  if (!midi || !CanRecord() || GetDocumentRecording().IsPlaybackBusy()) return;
  CMidiPart* part = midi->GetPart(0);
  if (!part) return;
  // The insert index equals the track count, so the new track goes to the end of the first part.
  CMidiTrack* track = InsertMidiTrack(GetTransaction(), part, part->GetTrackCount(), kNewTrackName);
  UpdateAllViews();
  m_nSplitKey = 0;
  // If the insert fails, nothing is armed although the flag below is still set; the menu mark asks
  // for a target too and stays off.
  if (track) m_pRecordTarget = OpenRecordView(track, 0);
  m_pRecordTarget2 = nullptr;
  m_bDrumKitRecording = 0;
  m_bNewTrackRecording = 1;
  NotifyRecordingState();
}

void CScoreDocument::OnRecordDrumKit() {
  if (!GetMidi()) return;
  if (m_pRecordTarget) {
    // With a target already armed only the mode changes; the target is kept and OnPlay picks the
    // drum kit branch by this flag.
    m_bDrumKitRecording = m_bDrumKitRecording ? 0 : 1;
  } else {
    CMidiNewTrackDialog dialog(this, TransportMainFrame());
    dialog.m_nMode = CMidiNewTrackDialog::kDrumKit;
    if (dialog.RunModal() && dialog.m_pTrack1) {
      m_pRecordTarget = OpenRecordView(dialog.m_pTrack1, 0);
      m_pRecordTarget2 = nullptr;
      m_bDrumKitRecording = m_pRecordTarget ? 1 : 0;
    }
  }
  NotifyRecordingState();
}

void CScoreDocument::OnStepRecording() {
  if (!GetMidi()) return;
  m_bStepRecording = m_bStepRecording ? 0 : 1;
  // Only switching on goes further: OnRecord can open the track dialog when nothing is armed, and
  // disarms when something is. Switching off just clears the flag.
  if (m_bStepRecording) OnRecord();
}
