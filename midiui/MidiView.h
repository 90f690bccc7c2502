#pragma once
// The mix-in of the MIDI views: what a document needs of a view that shows
// its MIDI model, and what every MIDI view shares: the time base (which of an
// event's two time values the view shows and edits) and the snap grid of the
// model. A view shows one part (the overview) or one track (the per-track
// views), and hears of changes that another view or the model made. A view
// keeps the updates it heard, in order, so that what reached it can be seen.

#include <cstdint>
#include <vector>

class CMidi;
class CMidiPart;
class CMidiTrack;
class CMidiTrackEvent;
class CMidiUpdateHint;

class CMidiView {
 public:
  // The view kinds of the application's MIDI view templates.
  enum EKind : int { kPerTrack = 0, kEventList = 1, kOverview = 2 };

  struct TUpdate {
    const void* sender;
    int code;
    const CMidiUpdateHint* hint;
  };

  CMidiView() = default;
  CMidiView(const CMidiView&) = delete;
  CMidiView& operator=(const CMidiView&) = delete;
  virtual ~CMidiView() = default;

  virtual EKind GetMidiViewKind() const = 0;
  // The model shown; null without a document or model.
  virtual CMidi* GetMidi() const { return nullptr; }
  // A change of the model; sender is the view that made it (null: the model
  // or the document).
  virtual void OnMidiUpdate(const void* sender, int code, const CMidiUpdateHint* hint);
  // 0 shows the written times, 1 the played ones.
  virtual void SetTimeBase(int base) { m_timeBase = base; }
  int GetTimeBase() const { return m_timeBase; }

  // The model's snap grid in ticks; 1 without a model.
  int32_t GetSnapTicks() const;
  // The grid point nearest to tick (a remainder of exactly half the grid
  // goes down), unless alternative lies nearer; tick itself without a model.
  int32_t SnapTick(int32_t tick, int32_t alternative) const;
  // Whether the view shows the event in its time base: the written times
  // leave out what performance groups generated.
  bool IsEventShown(const CMidiTrackEvent* event) const;
  // The snap commands store their id in the model, which all views share.
  void OnSnapCommand(int id) const;
  bool IsSnapChecked(int id) const;

  CMidiPart* GetTargetPart() const { return m_part; }
  CMidiTrack* GetTargetTrack() const { return m_track; }
  void SetTargetPart(CMidiPart* part) { m_part = part; }
  void SetTargetTrack(CMidiTrack* track) { m_track = track; }
  // The voice a recording into the track goes to.
  int32_t GetTargetVoice() const { return m_voice; }
  void SetTargetVoice(int32_t voice) { m_voice = voice; }
  const std::vector<TUpdate>& GetReceivedUpdates() const { return m_updates; }

 private:
  CMidiPart* m_part = nullptr;
  CMidiTrack* m_track = nullptr;
  int32_t m_voice = 0;
  int m_timeBase = 1;
  std::vector<TUpdate> m_updates;
};

// A new view's target: a per-part view takes the part, else the track's
// part, else the model's first part; a per-track view takes the track when
// one is given. Then the view updates itself.
void InitMidiView(CMidiView& view, CMidi* model, CMidiPart* part, CMidiTrack* track);
