/*
 * Carries out a document's recording requests through the playback window and the recorder of its
 * model's player. The state queries look only at a window or player that already exists, while
 * CanPlayOut, SetTargets and StartRecording ask for what they need to be made. An implementation
 * held by the hook takes precedence over the one here.
 */
#include "app/ui/DocumentRecording.h"

#include "midi/Midi.h"
#include "midi/ports/MidiPlaybackEngine.h"
#include "playback/MidiPlaybackWindow.h"
#include "playback/MidiPlayerEngine.h"
#include "playback/MidiRecorder.h"

namespace {

class CEngineRecording : public IDocumentRecording {
 public:
  bool CanPlayOut() override {
    const CMidiPlaybackWindow* window = Window(true);
    return window && window->IsLibraryLoaded();
  }
  // Without a MIDI input device the computer keyboard and the step-record
  // keypad still record.
  bool CanRecord() override { return CanPlayOut(); }
  bool IsPlaybackBusy() const override {
    const CMidiPlaybackWindow* window = Window(false);
    return window && (window->IsPlaying() || window->IsRecording());
  }
  bool IsRecording(const CMidi& midi) const override {
    const CMidiPlaybackWindow* window = Window(false);
    // The player is tested first, so IsRecordingFor is not handed null for a model that has none.
    return window && midi.GetExistingPlayer() && window->IsRecordingFor(midi.GetExistingPlayer());
  }
  bool SetTargets(CMidi& midi, const std::vector<CMidiTrack*>& tracks, const std::vector<int32_t>& splitKeys) override {
    CMidiRecorder* recorder = Recorder(midi, true);
    if (!recorder) return false;
    recorder->SetTargets(tracks, splitKeys);
    return true;
  }
  void SetTargetVoice(CMidi& midi, const CMidiTrack* track, int32_t voice) override {
    // Does not prepare a player, so the voice is dropped when there is no recorder yet; call
    // SetTargets first.
    if (CMidiRecorder* recorder = Recorder(midi, false)) recorder->SetTargetVoice(track, voice);
  }
  std::vector<CMidiTrack*> GetTargets(const CMidi& midi) const override {
    const auto* player = dynamic_cast<const CMidiPlayerEngine*>(midi.GetExistingPlayer());
    const CMidiRecorder* recorder = player ? player->GetRecorder() : nullptr;
    return recorder ? recorder->GetTargets() : std::vector<CMidiTrack*>();
  }
  void StartRecording(CMidi& midi, int mode) override {
    CMidiPlayer* player = midi.GetPlayer(true);
    CMidiPlaybackWindow* window = Window(true);
    if (!player || !window) return;
    // A window attached to another player is stopped before it is switched; one already attached
    // to this player goes straight on to recording.
    if (window->GetAttachedPlayer() != player) {
      window->Stop();
      window->Attach(player);
    }
    window->StartRecording(mode);
  }

 private:
  static CMidiPlaybackWindow* Window(bool create) { return dynamic_cast<CMidiPlaybackWindow*>(GetMidiPlayback(create)); }
  // The player is prepared with its recorder first when asked.
  static CMidiRecorder* Recorder(CMidi& midi, bool prepare) {
    auto* player = dynamic_cast<CMidiPlayerEngine*>(prepare ? midi.GetPlayer(true) : midi.GetExistingPlayer());
    return player ? player->GetRecorder() : nullptr;
  }
};

}  // namespace

CProgramHook<IDocumentRecording*>& DocumentRecordingHook() {
  static CProgramHook<IDocumentRecording*> recording;
  return recording;
}

IDocumentRecording& GetDocumentRecording() {
  static CEngineRecording engine;
  // The hook is read at each call, so an implementation installed or removed later takes effect at
  // the next call, but not for a reference a caller has kept.
  IDocumentRecording* installed = DocumentRecordingHook().Get();
  return installed ? *installed : engine;
}
