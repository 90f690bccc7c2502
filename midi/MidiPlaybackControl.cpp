/*
 * Runs playback of the model through a player that is made on first demand and kept in m_player.
 * Each start gets the player, attaches it to the playback and then plays, giving up quietly if
 * either step yields null. The state queries create no player and answer false without one.
 */
#include "midi/Midi.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "midi/ports/MidiPlayback.h"
#include "midi/ports/MidiPlaybackEngine.h"
#include "midi/ports/MidiPlayer.h"

// Preparing and building the event list are separate steps, each skipped when already done. A
// failed creation stores nothing, so the next call tries again.
CMidiPlayer* CMidi::GetPlayer(bool build) {
  if (!m_player) {
    IMidiPlaybackEngine* engine = GetMidiPlaybackEngine();
    if (!engine) return nullptr;
    m_player = engine->CreatePlayer(this);
    if (!m_player) return nullptr;
  }
  if (!m_player->IsPrepared()) m_player->Prepare();
  if (build && !m_player->HasEventList()) m_player->BuildEventList();
  return m_player.get();
}

// Ownership passes to the caller, and the next GetPlayer makes a new player.
CMidiPlayer* CMidi::ReleasePlayer() { return m_player.release(); }

bool CMidi::IsPlaying() const {
  const CMidiPlayback* playback = m_player ? GetMidiPlayback(false) : nullptr;
  return playback && playback->IsPlayingFor(m_player.get());
}

bool CMidi::IsPaused() const { return m_player && m_player->IsPaused(); }

bool CMidi::IsPlayerIdle() const { return m_player && !IsPlaying() && !m_player->HasPendingStart(); }

bool CMidi::IsPlayingFromView() const { return IsPlaying() && m_player->IsViewStart(); }

// Call GetPlayer first, since m_player is attached as it stands. Another player is stopped before
// the exchange; one already attached is left undisturbed.
CMidiPlayback* CMidi::AttachToPlayback() {
  CMidiPlayback* playback = GetMidiPlayback(true);
  if (!playback) return nullptr;
  if (playback->GetAttachedPlayer() != m_player.get()) {
    playback->Stop();
    playback->Attach(m_player.get());
  }
  return playback;
}

void CMidi::StartPlayback(bool fromView) {
  if (!GetPlayer(false)) return;
  CMidiPlayback* playback = AttachToPlayback();
  if (!playback) return;
  // Set on every such start, so an earlier start from the view leaves no stale flag.
  m_player->SetViewStart(fromView);
  playback->Play();
}

void CMidi::StartPlayback() { StartPlayback(false); }

void CMidi::StartPlaybackFromView() { StartPlayback(true); }

void CMidi::StartPlaybackAt(int32_t tick) {
  if (!GetPlayer(true)) return;
  if (CMidiPlayback* playback = AttachToPlayback()) playback->PlayFrom(tick);
}

void CMidi::StopPlayback() {
  if (!IsPlaying()) return;
  GetMidiPlayback(false)->Stop();
}

// Leaves a paused or recording player alone, and resets the range only if it really stopped
// something.
void CMidi::StopPlaybackForEdit() {
  if (!m_player || m_player->IsPaused() || m_player->IsRecording()) return;
  CMidiPlayback* playback = GetMidiPlayback(false);
  if (!playback || !playback->IsPlayingFor(m_player.get())) return;
  playback->Stop();
  m_player->ResetRange();
}

void CMidi::StopAndResetSound() {
  if (!m_player) return;
  StopPlayback();
  // Unlike the stop for an edit, this resets the range and releases sustain even when nothing was
  // playing.
  m_player->ResetRange();
  if (CMidiInstrumentSet* set = GetInstrumentSet()) set->SendSustainOffAll();
}

void CMidi::StartShuttle() {
  if (!GetPlayer(false)) return;
  CMidiPlayback* playback = AttachToPlayback();
  if (!playback) return;
  m_player->SetShuttleMode(true);
  playback->Play();
  // A shuttle that did not start leaves the player as it was.
  if (!IsPlaying()) m_player->SetShuttleMode(false);
}

bool CMidi::IsShuttling() const { return m_player && IsPlaying() && m_player->IsShuttleMode(); }

void CMidi::SetNativePlayerMode(bool on) {
  m_nativePlayerMode = on ? 1 : 0;
  for (const auto& part : m_parts) {
    for (int i = 0; i < part->GetTrackCount(); ++i) {
      for (const auto& [instrument, count] : part->GetTrack(i)->GetNoteInstrumentUses()) {
        (void)count;
        // An instrument used in several tracks is set once for each, to the same value.
        instrument->SetNativePlayerFlag(m_nativePlayerMode);
      }
    }
  }
}
