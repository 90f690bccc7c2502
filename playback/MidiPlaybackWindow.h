#pragma once
// The program-wide playback window, without a window of its own: the timer
// library posts its notices to the window's queue, which its owner pumps
// (the application's main loop, or a test). It starts and stops the library
// for the attached player, sends single messages and command words to the
// output for the rest of the program, plays short note previews (a one-shot
// timer ends them) and tells its listeners when playing starts and stops.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "midi/ports/MidiPlayback.h"
#include "playback/timer/TimerMessages.h"

class CMidi;
class CMidiInstrument;
class CMidiNote;
class CMidiPlayerEngine;
class CMidiTrackEvent;
class CPlaybackEngine;

// The notices listeners get.
constexpr uint32_t WM_PLAYBACK_STARTED = kWmUser;       // wParam 1: started, 0: the start failed
constexpr uint32_t WM_PLAYBACK_STOPPED = kWmUser + 1;

class CPlaybackChannelAllocator;
class CTimerLibraryBinding;

// Which of the enabled outputs play: the first that does not, with why, and
// whether any does.
struct TOutputCheck {
  std::string failed;
  std::string why;
  bool anyOpen = false;
};
// Asks the library of every output the allocator has enabled whether it
// opened; with none enabled, the Mapper counts as the one that failed. A
// library that is not loaded plays nothing and is not asked (its loading
// has said why).
TOutputCheck CheckOutputs(CTimerLibraryBinding& library, const CPlaybackChannelAllocator& allocator);
// The message that names the output and why it failed and offers the
// device set-up; empty when none failed.
std::string OutputFailureText(const TOutputCheck& check);

class IPlaybackListener {
 public:
  virtual ~IPlaybackListener() = default;
  virtual void OnPlaybackNotice(uint32_t message, uint32_t wParam, int32_t lParam) = 0;
};

class CMidiPlaybackWindow : public CMidiPlayback {
 public:
  static constexpr uint32_t kPreviewTimer = 22;
  static constexpr int kPreviewVelocity = 85;

  explicit CMidiPlaybackWindow(CPlaybackEngine& engine);
  ~CMidiPlaybackWindow() override;

  // The model's view.
  CMidiPlayer* GetAttachedPlayer() const override;
  void Stop() override;
  void Attach(CMidiPlayer* player) override;
  void Play() override;
  // Plays the attached player from a model tick.
  void PlayFrom(int32_t tick) override;
  void SendMessage(uint32_t word) override { SendToOutput(word); }
  bool IsPlayingFor(const CMidiPlayer* player) const override;
  bool IsPausedFor(const CMidiPlayer* player) const override;
  CTimerMessageQueue* GetTimerWindow() const override { return &m_queue; }

  bool IsLibraryLoaded() const;
  bool IsRecordingFor(const CMidiPlayer* player) const;
  bool IsPlaying() const { return m_playing != 0; }
  bool IsRecording() const { return m_recording != 0; }

  // The library's notices: true for those the window handles.
  bool PreTranslateMessage(const TTimerMessage& message);
  // Handles every notice that waits, then a preview timer that is due; the
  // number of notices handled.
  int PumpMessages();
  void OnPeriod(int32_t time);
  void OnTakenEvent(uint32_t time, int32_t cookie);
  void OnEndOfPlay();
  void OnInputEvent();
  void OnTimer(uint32_t id);

  // The result of the new player's start state (false for none).
  bool AttachPlayer(CMidiPlayerEngine* player);
  // The player goes away: the window forgets it without telling it.
  void LetGo(const CMidiPlayerEngine* player);
  void StartRecording(int mode);
  int GoToTime(int32_t time);
  void AddListener(IPlaybackListener* listener);
  void RemoveListener(IPlaybackListener* listener);

  void SendToOutput(uint32_t word);
  // Messages first, first + step, ... of the event (count below 1: all of
  // them; first 0: from the step).
  void SendEventMessages(CMidiTrackEvent* event, int step, int first, int count);
  bool StartEchoIfEnabled();
  bool StopEcho();
  uint32_t GetMidiInputMask() const;
  uint32_t GetRecordFlags() const;

  bool PlayNotePreview(int32_t pitch, int32_t duration, CMidiInstrument* instrument, bool hold);
  bool StopNotePreview();
  void StopPreviewOfModel(const CMidi* model);
  // The preview timer's delay in milliseconds; nothing while it does not run.
  std::optional<int64_t> GetPreviewTimerDelay() const { return m_timerDelay; }
  // Told the delay each time the preview timer is set, and nothing when it
  // is killed, so that a timer of the owner's fires OnTimer when it is due;
  // without one, PumpMessages looks at the clock.
  using TimerSink = std::function<void(std::optional<int64_t>)>;
  void SetTimerSink(TimerSink sink) { m_timerSink = std::move(sink); }

 private:
  uint32_t OutputMask() const;
  // Opens the enabled outputs; when asked to check them, tells the user of
  // one that does not play, and answers whether any does.
  bool StartOutput(bool check);
  bool StartPlayOutput(int32_t start);
  bool StartFollowOutput(int32_t start);
  bool StartClock(int32_t start, bool follow);
  bool StartRecordOutput(int32_t start, int32_t endTick, bool startOnFirst, int mode);
  void StopOutput();
  void SendSoundOptions();
  void TellListeners(uint32_t message, uint32_t wParam);
  void FailStart();
  int AuditionOn(CMidiTrackEvent* event, bool hold);
  void AuditionOff(CMidiTrackEvent* event);
  void SetPreviewTimer(int64_t milliseconds);
  void KillPreviewTimer();
  void ReleasePreviewInstrument();

  CPlaybackEngine& m_engine;
  mutable CTimerMessageQueue m_queue;
  uint8_t m_playing = 0;
  uint8_t m_recording = 0;
  CMidiPlayerEngine* m_player = nullptr;
  std::vector<IPlaybackListener*> m_listeners;
  CMidiTrackEvent* m_audition = nullptr;
  std::unique_ptr<CMidiNote> m_previewNote;
  std::optional<int64_t> m_timerDelay;
  std::chrono::steady_clock::time_point m_timerDue;
  TimerSink m_timerSink;
};
