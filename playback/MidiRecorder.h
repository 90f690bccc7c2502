#pragma once
// The recorder of a player: turns MIDI input into events of the model while
// the player records. The timer library stamps each input message in play
// ticks into the recorder's input buffer; the recorder routes it to a target
// track by its key, finds or makes the instrument it plays on, and inserts
// it through an edit transaction. Three modes: every message in real time
// ("Record midi"), the computer keyboard's drum notes in real time ("Record
// virtual drum kit"), and notes step by step at the player's position with
// the step length the keypad chooses ("Record step").

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/hooks/ProgramHook.h"
#include "playback/StepCommandTarget.h"
#include "playback/timer/TimerLibraryExports.h"

class CEditTransaction;
class CMidi;
class CMidiControlEvent;
class CMidiInstrument;
class CMidiMeasure;
class CMidiPlayerEngine;
class CMidiTrack;
class CMidiTrackEvent;
class CTimerLibraryBinding;
class CUndoHistory;

// The recording modes and their undo names.
constexpr int kRecordModeMidi = 0;
constexpr int kRecordModeDrumKit = 1;
constexpr int kRecordModeStep = 2;

// Where the step-record keypad comes from: the user interface installs the
// maker; without one a step recording runs without keypad.
class IStepKeypadHost {
 public:
  virtual ~IStepKeypadHost() = default;
  // The keypad, made and shown; null when it cannot be made.
  virtual CStepRecWnd* CreateKeypad() = 0;
  // The keypad takes its data and goes.
  virtual void DestroyKeypad(CStepRecWnd* keypad) = 0;
};
CProgramHook<IStepKeypadHost*>& StepKeypadHostHook();

class CMidiRecorder : public IStepCommandTarget {
 public:
  CMidiRecorder(CMidiPlayerEngine* player, CTimerLibraryBinding& library);
  ~CMidiRecorder() override;
  CMidiRecorder(const CMidiRecorder&) = delete;
  CMidiRecorder& operator=(const CMidiRecorder&) = delete;

  // The player starts recording in the mode; false when there is no model
  // or no input buffer to record from.
  bool Begin(int mode);
  // The player stopped recording: what was recorded becomes one undo step
  // (real time) and the document takes the tracks in.
  void End();
  // Handles what waits in the input buffer; only while the player records.
  void ReadInput();
  // Empties the input buffer, made when missing.
  void ResetInputBuffer();
  // The play time before the record start at which the count-in begins (0
  // or negative).
  int32_t GetCountInOffset(int mode) const;
  // The drum kit's port and channel while the virtual drum kit records, else
  // 255 and 255.
  int GetDrumKitPort() const;
  int GetDrumKitChannel() const;

  // One target taking every key (split key 128).
  void SetTarget(CMidiTrack* track);
  // The first n tracks and split keys, n the smaller count.
  void SetTargets(const std::vector<CMidiTrack*>& tracks, const std::vector<int32_t>& splitKeys);
  // Nothing for a track that is no target.
  void SetTargetVoice(const CMidiTrack* track, int32_t voice);
  // A deleted track is no target; a recording left without one stops.
  void RemoveTrack(const CMidiTrack* track);
  // A deleted event is no longer the one a fine controller completes.
  void ForgetEvent(const CMidiTrackEvent* event);
  const std::vector<CMidiTrack*>& GetTargets() const { return m_targets; }
  const std::vector<int32_t>& GetSplitKeys() const { return m_splitKeys; }
  const std::vector<int32_t>& GetVoices() const { return m_voices; }

  // The keypad of a step recording, which it drives through StepCommand.
  CStepRecWnd* GetStepWindow() const override { return m_stepWindow; }
  void SetStepWindow(CStepRecWnd* window) { m_stepWindow = window; }
  // While the player records in step time: 310 to 322 choose the step
  // length, 323 takes the last step back, 324 to 327 move by beats and bars.
  void StepCommand(int code) override;
  // Step length = numerator x division / denominator ticks.
  int32_t GetStepNumerator() const { return m_stepNumerator; }
  int32_t GetStepDenominator() const { return m_stepDenominator; }
  int32_t GetStepsDone() const { return m_stepsDone; }
  int GetMode() const { return m_mode; }
  TBufferHandle GetInputBuffer() const { return m_inputBuffer; }

 private:
  // The plain update of every view after recorded input.
  static constexpr int kRecordViewUpdate = 0;
  struct TOpenNote {
    int32_t time;
    int32_t velocity;
  };

  CMidi* Model() const;
  size_t InputDeviceCount() const;
  // The devices the instrument cache keeps a place for.
  size_t CachedDeviceCount() const;
  // Whether an input device is enabled; without one the computer keyboard
  // stands in for it.
  bool HasInputDevice() const;
  int FirstOutputPort() const;
  void ClearCaches();
  void OpenTransaction();
  void CloseTransaction();
  void HandleMessage(int32_t time, uint32_t message);
  size_t TargetOf(int key) const;
  CMidiInstrument* FindInstrument(size_t target, int channel, uint32_t device, int32_t time);
  void RecordController(CMidiInstrument* instrument, CMidiTrack* track, int32_t time, int channel, int number,
                        int value);
  void RecordNoteOff(CMidiInstrument* instrument, size_t target, int channel, int key, int32_t time);
  void RecordChannelEvent(CMidiInstrument* instrument, CMidiMeasure* measure, int32_t tick, int kind, int data1,
                          int data2);
  void OpenStepGroup();
  void CloseStepGroup();
  void UndoStep();
  void MoveByBeats(int code);
  int32_t StepLength() const;
  void StopPlayback();

  CMidiPlayerEngine* m_player;
  CTimerLibraryBinding& m_library;
  TBufferHandle m_inputBuffer = 0;
  int m_mode = kRecordModeMidi;
  CStepRecWnd* m_stepWindow = nullptr;
  int32_t m_stepNumerator = 1;
  int32_t m_stepDenominator = 1;
  bool m_positionMoved = true;
  bool m_stepOpen = false;
  int32_t m_stepsDone = 0;
  bool m_recording = false;
  // The computer keyboard's notes come in: drum-kit recording, or no input
  // device.
  bool m_keyboardInput = false;
  std::vector<CMidiTrack*> m_targets;
  std::vector<int32_t> m_splitKeys;
  std::vector<int32_t> m_voices;
  // Per input channel, one instrument per listed input device.
  std::array<std::vector<CMidiInstrument*>, 16> m_instrumentCache;
  // Per channel and key, the note-ons waiting for their note-off, newest last.
  std::array<std::vector<TOpenNote>, 16 * 128> m_openNotes;
  // Per channel and controller (a fine controller's coarse number), the last
  // controller event recorded.
  std::array<CMidiControlEvent*, 16 * 128> m_controllerCache{};
  CEditTransaction* m_transaction = nullptr;
  std::unique_ptr<CEditTransaction> m_ownTransaction;
  std::unique_ptr<CUndoHistory> m_history;
};
