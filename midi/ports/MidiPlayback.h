#pragma once
// The program-wide playback window as the model drives it: one player is
// attached at a time, and short messages go out through it.

#include <cstdint>

class CMidiPlayer;
class CTimerMessageQueue;

class CMidiPlayback {
 public:
  CMidiPlayback() = default;
  CMidiPlayback(const CMidiPlayback&) = delete;
  CMidiPlayback& operator=(const CMidiPlayback&) = delete;
  virtual ~CMidiPlayback() = default;

  virtual CMidiPlayer* GetAttachedPlayer() const = 0;
  virtual void Stop() = 0;
  // Stops a running play, detaches the previous player and attaches this one.
  virtual void Attach(CMidiPlayer* player) = 0;
  // Plays the attached player from its position, or from a tick.
  virtual void Play() = 0;
  virtual void PlayFrom(int32_t tick) = 0;
  // One packed short message (status and channel, two data bytes, port in the
  // top byte) to the enabled output devices.
  virtual void SendMessage(uint32_t word) = 0;
  // Playing, with that player attached.
  virtual bool IsPlayingFor(const CMidiPlayer* player) const = 0;
  virtual bool IsPausedFor(const CMidiPlayer* player) const = 0;

  // The queue the timer library posts its notices to; null without a window.
  virtual CTimerMessageQueue* GetTimerWindow() const { return nullptr; }
  // Once at start-up: loads and binds the program's timer library with this
  // window; whether it is loaded. The playback layer defines it, beside the
  // library it binds; the model never calls it.
  bool LoadTimerLibrary();
};
