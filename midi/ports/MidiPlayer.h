#pragma once
// The player engine of one MIDI model, as the model drives it. The model
// creates its player through the playback engine (MidiPlaybackEngine.h) and
// owns it.

#include <cstdint>

class CMidi;
class CMidiTrack;
class CMidiTrackEvent;

class CMidiPlayer {
 public:
  CMidiPlayer() = default;
  CMidiPlayer(const CMidiPlayer&) = delete;
  CMidiPlayer& operator=(const CMidiPlayer&) = delete;
  virtual ~CMidiPlayer() = default;

  virtual bool IsPrepared() const = 0;
  // Done once, before the first play.
  virtual void Prepare() = 0;
  virtual bool HasEventList() const = 0;
  virtual void BuildEventList() = 0;
  // Forgets the root: stops the playback window when this player is the one
  // attached, and calls CMidi::ReleasePlayer.
  virtual void DetachRoot(CMidi* root) = 0;
  // Reads the play range of the root again.
  virtual void ResetRange() = 0;
  virtual bool IsPaused() const = 0;
  // A play was asked for and has not started yet.
  virtual bool HasPendingStart() const = 0;
  // Set while a play started from a MIDI view's mouse press.
  virtual bool IsViewStart() const = 0;
  virtual void SetViewStart(bool fromView) = 0;
  virtual void SetFollowFlag(bool follow) = 0;
  virtual void AddTrack(CMidiTrack* track) = 0;
  virtual void ForgetTrack(CMidiTrack* track) = 0;
  virtual void ForgetEvent(CMidiTrackEvent* event) = 0;
  // The playing position n bars on (back when negative); a player that
  // keeps no bars stays where it is.
  virtual void MoveByBars(int n) { (void)n; }
  // A recording adds bars as it goes: edits do not stop it.
  virtual bool IsRecording() const { return false; }

  // Scrubbing with the mouse: in shuttle mode the player plays what the
  // pointer passes, as the pointer moves. A player that cannot scrub keeps
  // none of it.
  virtual void SetShuttleMode(bool on) { (void)on; }
  virtual bool IsShuttleMode() const { return false; }
  // Moves the player, not before its start tick.
  virtual void SetPosition(int32_t tick) { (void)tick; }
  // While active in shuttle mode, plays from where it stood to the tick (a
  // negative tick is 0).
  virtual void ShuttleTo(int32_t tick) { (void)tick; }
  // The model tick the player stands on; -1 when it keeps none.
  virtual int32_t GetCurrentTick() const { return -1; }
};
