#pragma once
// What a document's playback and recording commands need of the playback
// engine: whether the program can play out and record, whether the playback
// window is busy, and the recorder of a model's player (its targets with
// their split keys and voices, and the start of a recording). The playback
// engine's own answers stand unless another is installed.

#include <cstdint>
#include <vector>

#include "platform/hooks/ProgramHook.h"

class CMidi;
class CMidiTrack;

class IDocumentRecording {
 public:
  virtual ~IDocumentRecording() = default;
  // The playback window exists (made when missing) and the timer library
  // is loaded.
  virtual bool CanPlayOut() = 0;
  // As CanPlayOut, and at least one MIDI input device is enabled.
  virtual bool CanRecord() = 0;
  // The playback window plays or records, for whichever model.
  virtual bool IsPlaybackBusy() const = 0;
  // The playback window records for the model's player.
  virtual bool IsRecording(const CMidi& midi) const = 0;
  // The model's player is prepared with its recorder, whose targets become
  // these; false without a recorder.
  virtual bool SetTargets(CMidi& midi, const std::vector<CMidiTrack*>& tracks, const std::vector<int32_t>& splitKeys) = 0;
  virtual void SetTargetVoice(CMidi& midi, const CMidiTrack* track, int32_t voice) = 0;
  // The recorder's targets; none without a recorder.
  virtual std::vector<CMidiTrack*> GetTargets(const CMidi& midi) const = 0;
  // Mode 0 MIDI input, 1 the virtual drum kit, 2 step time.
  virtual void StartRecording(CMidi& midi, int mode) = 0;
};

CProgramHook<IDocumentRecording*>& DocumentRecordingHook();
// The installed recording, else the playback engine's.
IDocumentRecording& GetDocumentRecording();
