#pragma once
// The player engine of one MIDI model: keeps the play position in play time
// and model time, maps between them through each part's play order, owns the
// event feeder and the recorder, sends the start-up state and the tempo to
// the timer library, turns the library's clock ticks into position hints for
// the views and decides what happens at the end of the piece or range.

#include <cstdint>
#include <memory>
#include <vector>

#include "midi/MidiTempo.h"
#include "midi/ports/MidiPlayer.h"

class CMidiEventFeeder;
class CMidiPart;
class CMidiPlaybackWindow;
class CMidiRecorder;
class CMidiSystem;
class CPlaybackEngine;
class TPlayOrder;

class CMidiPlayerEngine : public CMidiPlayer {
 public:
  CMidiPlayerEngine(CMidi* model, CPlaybackEngine* engine);
  ~CMidiPlayerEngine() override;

  // The model's view. Preparing rewinds to the range start and checks the
  // instruments' channels; the event list the model asks for is the
  // recorder; a start from a MIDI view is a start in follow mode.
  bool IsPrepared() const override { return m_prepared; }
  void Prepare() override;
  bool HasEventList() const override { return m_recorder != nullptr; }
  void BuildEventList() override;
  void DetachRoot(CMidi* root) override { Detach(root); }
  void ResetRange() override { Rewind(); }
  bool IsPaused() const override;
  bool HasPendingStart() const override { return m_rewound != 0; }
  bool IsViewStart() const override { return m_followMode != 0; }
  void SetViewStart(bool fromView) override { SetFollowFlag(fromView); }
  void SetFollowFlag(bool follow) override { m_followMode = follow ? 1 : 0; }
  void AddTrack(CMidiTrack* track) override { OnTrackAdded(track); }
  void ForgetTrack(CMidiTrack* track) override { OnTrackRemoved(track); }
  void ForgetEvent(CMidiTrackEvent* event) override { OnEventRemoved(event); }
  // Shuttle mode is follow mode with the pointer's scrubbing telling the
  // views so: the position comes from the pointer, and what it passes plays.
  void SetShuttleMode(bool on) override;
  bool IsShuttleMode() const override { return m_shuttle != 0; }
  void SetPosition(int32_t tick) override { SeekTo(tick); }
  void ShuttleTo(int32_t tick) override;
  int32_t GetCurrentTick() const override { return m_modelTime; }

  // Time mapping of part p.
  int32_t ModelToPlayTime(int p, int32_t t) const;
  int32_t PlayToModelTime(int p, int32_t t) const;
  int32_t GetPartPlayLength(int p) const;
  int32_t GetFirstContentTick() const;
  // The longest part's play length: where the piece ends.
  int32_t GetPieceLength() const;

  // Position.
  void SetPlayTime(int32_t t, bool resetEnds);
  void SetModelTime(int32_t t, bool resetEnds);
  void SeekTo(int32_t modelTick);
  void Seek(int32_t playTime);
  void MoveByBars(int n) override;
  void FollowTo(int32_t playTime);

  // Tempo.
  void SetTempo(int32_t bpm);
  void ResetTempo();
  void SendTempo();
  void TakeTempo(int32_t microseconds);

  // Life with the playback window.
  bool SendStartState();
  void ResetSound();
  void PrepareToPlay();
  void OnStopped();
  void Rewind();
  // False when the recording cannot start.
  bool StartRecording(int mode);
  void OnTick(int32_t time);
  void OnEventTaken(int32_t time, uint32_t cookie);
  void OnInput();
  void OnEnd();
  void OnTrackAdded(CMidiTrack* track);
  void OnTrackRemoved(CMidiTrack* track);
  void OnEventRemoved(CMidiTrackEvent* event);
  void Detach(CMidi* model);
  void UpdatePosition(int32_t modelTick);

  // What the feeder, the window and the views read.
  CMidi* GetModel() const { return m_model; }
  CPlaybackEngine* GetEngine() const { return m_engine; }
  CMidiEventFeeder* GetFeeder() const { return m_feeder.get(); }
  CMidiRecorder* GetRecorder() const { return m_recorder.get(); }
  int32_t GetStartTick() const { return m_startTick; }
  int32_t GetEndTick() const { return m_endTick; }
  int32_t GetEndPlayTime() const { return m_endPlayTime; }
  int32_t GetModelTime() const { return m_modelTime; }
  void SetModelTimeOnly(int32_t t) { m_modelTime = t; }
  int32_t GetPlayTime() const { return m_playTime; }
  const std::vector<int32_t>& GetPartTimes() const { return m_partTimes; }
  void SetPartTime(int p, int32_t t);
  int32_t GetRecordOffset() const { return m_recordOffset; }
  bool IsRewound() const { return m_rewound != 0; }
  bool IsLooping() const { return m_loop != 0; }
  bool IsFollowMode() const { return m_followMode != 0; }
  bool IsRecording() const override { return m_recording != 0; }
  // Step recording goes past the end of the piece.
  void ClearEndPosition() {
    m_endTick = -1;
    m_endPlayTime = -1;
  }
  bool IsTempoByHand() const { return m_tempoByHand != 0; }
  int32_t GetTempo() const { return m_tempo.GetMicrosecondsPerQuarter(); }
  CMidiSystem* GetCurrentBar() const { return m_currentBar; }
  // The bar at the position, looked up again; null without bars.
  CMidiSystem* RefreshCurrentBar();
  int32_t GetBarPass() const { return m_barPass; }
  // The window plays (or records for) this player.
  bool IsPlayingNow() const;

 private:
  CMidiPlaybackWindow* Window(bool create) const;
  // The part's play order, or null when it plays in model time (follow
  // mode, recording, a part without one).
  std::unique_ptr<TPlayOrder> OrderOf(int p) const;
  CMidiPart* PartAt(int p) const;
  void SendTimeHint(bool playing);
  void MoveByEntries(const TPlayOrder& order, int n);
  void MoveByModelBars(int n);

  CMidi* m_model;
  CPlaybackEngine* m_engine;
  std::unique_ptr<CMidiEventFeeder> m_feeder;
  std::unique_ptr<CMidiRecorder> m_recorder;
  int32_t m_startTick = -1;
  int32_t m_endTick = -1;
  int32_t m_endPlayTime = -1;
  int32_t m_modelTime = -1;
  std::vector<int32_t> m_partTimes;
  std::vector<int32_t> m_partEnds;
  int32_t m_playTime = -1;
  int32_t m_recordOffset = 0;
  uint8_t m_rewound = 1;
  uint8_t m_loop = 0;
  uint8_t m_followMode = 0;
  uint8_t m_shuttle = 0;
  uint8_t m_recording = 0;
  CMidiTempo m_tempo{0};
  uint8_t m_tempoByHand = 0;
  CMidiSystem* m_currentBar = nullptr;
  int32_t m_barPass = 0;
  bool m_prepared = false;
};
