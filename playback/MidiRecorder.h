#pragma once
// The recorder of a player: turns MIDI input into events of the model while
// the player records. It keeps its targets with their split keys and
// voices, its input buffer and, in step time, the keypad window and the step
// length; but it does not record yet: a recording it is asked to begin does
// not start.

#include <cstdint>
#include <vector>

#include "playback/StepCommandTarget.h"
#include "playback/timer/TimerLibraryExports.h"

class CMidiPlayerEngine;
class CMidiTrack;
class CTimerLibraryBinding;

class CMidiRecorder : public IStepCommandTarget {
 public:
  CMidiRecorder(CMidiPlayerEngine* player, CTimerLibraryBinding& library);
  ~CMidiRecorder() override;
  CMidiRecorder(const CMidiRecorder&) = delete;
  CMidiRecorder& operator=(const CMidiRecorder&) = delete;

  // False: the recording does not start.
  bool Begin(int mode);
  void End();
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

  // One target taking every key (split key 128), voice 0.
  void SetTarget(CMidiTrack* track);
  // The first n tracks and split keys, n the smaller count; each a voice 0.
  void SetTargets(const std::vector<CMidiTrack*>& tracks, const std::vector<int32_t>& splitKeys);
  // Nothing for a track that is no target.
  void SetTargetVoice(const CMidiTrack* track, int32_t voice);
  void RemoveTrack(const CMidiTrack* track);
  const std::vector<CMidiTrack*>& GetTargets() const { return m_targets; }
  const std::vector<int32_t>& GetSplitKeys() const { return m_splitKeys; }
  const std::vector<int32_t>& GetVoices() const { return m_voices; }

  // The keypad of a step recording, which it drives through StepCommand.
  CStepRecWnd* GetStepWindow() const override { return m_stepWindow; }
  void SetStepWindow(CStepRecWnd* window) { m_stepWindow = window; }
  // While the player records in step time: codes 310 to 322 choose the step
  // length; the undo and move codes (323 to 327) need the recording of
  // input and do nothing yet.
  void StepCommand(int code) override;
  // Step length = numerator x division / denominator ticks.
  int32_t GetStepNumerator() const { return m_stepNumerator; }
  int32_t GetStepDenominator() const { return m_stepDenominator; }
  int GetMode() const { return m_mode; }
  TBufferHandle GetInputBuffer() const { return m_inputBuffer; }

 private:
  CMidiPlayerEngine* m_player;
  CTimerLibraryBinding& m_library;
  TBufferHandle m_inputBuffer = 0;
  int m_mode = 0;
  std::vector<CMidiTrack*> m_targets;
  std::vector<int32_t> m_splitKeys;
  std::vector<int32_t> m_voices;
  CStepRecWnd* m_stepWindow = nullptr;
  int32_t m_stepNumerator = 1;
  int32_t m_stepDenominator = 1;
};
