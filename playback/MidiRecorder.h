#pragma once
// The recorder of a player: turns MIDI input into events of the model while
// the player records. It keeps its targets and its input buffer, but does
// not record yet: a recording it is asked to begin does not start.

#include <cstdint>
#include <vector>

#include "playback/timer/TimerLibraryExports.h"

class CMidiPlayerEngine;
class CMidiTrack;
class CTimerLibraryBinding;

class CMidiRecorder {
 public:
  CMidiRecorder(CMidiPlayerEngine* player, CTimerLibraryBinding& library);
  ~CMidiRecorder();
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

  void SetTarget(CMidiTrack* track);
  void RemoveTrack(const CMidiTrack* track);
  const std::vector<CMidiTrack*>& GetTargets() const { return m_targets; }
  int GetMode() const { return m_mode; }
  TBufferHandle GetInputBuffer() const { return m_inputBuffer; }

 private:
  CMidiPlayerEngine* m_player;
  CTimerLibraryBinding& m_library;
  TBufferHandle m_inputBuffer = 0;
  int m_mode = 0;
  std::vector<CMidiTrack*> m_targets;
};
