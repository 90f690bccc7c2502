#pragma once
// One part of the MIDI model: the twin of a score part or a part read from a
// MIDI file. It owns its tracks (one per staff, and optionally the automatic
// drum track) and its bars, does the bar arithmetic of the model and keeps
// the queue of measures changed since the last flush.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "midi/LinkedItem.h"
#include "midi/MidiRangeSelectionObject.h"

class CPart;
class CEditTransaction;
class CMidi;
class CMidiEvent;
class CMidiInstrument;
class CMidiMeasure;
class CMidiPart;
class CMidiStyle;
class CMidiStylesGroup;
class CMidiSystem;
class CMidiTrack;
class CPart;
class CSystem;
class TPlayOrder;

// Undoable: every note's velocity (kept within 1..127) and tied length (at
// least 1) multiplied by the factors and rounded; false when no note changed.
bool ScaleVelocitiesDurations(CEditTransaction& transaction, CMidiPart* part, double velocityFactor,
                              double durationFactor);

class CMidiPart : public CMidiRangeSelectionObject {
 public:
  explicit CMidiPart(uint32_t id, CMidi* root = nullptr);
  ~CMidiPart() override;

  CMidi* GetMidi() const { return m_root; }
  // The score part this part is the twin of; null when it has none.
  CPart* GetScorePart() const;
  int GetIndex() const { return m_index; }
  void SetIndex(int index) { m_index = index; }
  std::string GetName() const;
  void SetName(const std::string& name) { m_name = name; }
  std::string GetTitle(bool shortForm) const;
  // Tracks of all parts before this one.
  int GetFirstTrackNumber() const { return m_firstTrackNumber; }

  // Tracks.
  int GetTrackCount() const { return static_cast<int>(m_tracks.size()); }
  int GetTrackCount(bool withoutFirst) const;
  // Track index, or null outside 0 <= index < GetTrackCount().
  CMidiTrack* GetTrack(int index) const;
  CMidiTrack* GetFirstTrack() const { return GetTrack(0); }
  // The track's index when it is this part's, else -1.
  int GetTrackIndex(const CMidiTrack* track) const;
  CMidiTrack* FindTrackById(uint32_t id) const;
  CMidiTrack* GetDrumTrack() const { return m_drumTrack; }
  // Takes the track over at the index (kept within the list); every bar
  // gets its slot, filled with the track's own measures.
  bool InsertTrack(int index, std::unique_ptr<CMidiTrack> track);
  bool AppendTrack(std::unique_ptr<CMidiTrack> track);
  // Takes the track out; it is deleted when asked, else handed back.
  std::unique_ptr<CMidiTrack> RemoveTrack(CMidiTrack* track, bool destroy);
  bool CanRemoveTrack(const CMidiTrack* track) const;
  // Drops every track and bar, leaving one new empty first track.
  void Reset();
  CMidiTrack* GetOrCreateDrumTrack();
  void RemoveDrumTrack();
  void SplitFirstTrack(bool byChannel);
  // The instrument of the program change in force for the channel and port
  // at the event's tick.
  CMidiInstrument* FindInstrumentAt(const CMidiEvent* event, int channel, int port) const;
  bool HasMark() const;
  // Undoable: every channel event takes the instrument of the program
  // change in force for its port and channel, in its track or else in the
  // part.
  void AssignInstrumentsFromProgramChanges(CEditTransaction& transaction);
  // The name the MIDI views know it by.
  void RebindEventInstruments(CEditTransaction& transaction) { AssignInstrumentsFromProgramChanges(transaction); }

  // Playback styles of the part and of its tracks.
  CMidiStylesGroup& GetStyles() { return *m_styles; }
  void AddStyle(CMidiStyle* style);
  bool RemoveStyle(int32_t kind);
  void RefreshStyles();
  // The columns to play: the first run of columns with a selected measure,
  // else the whole play order of the score part; null without one.
  std::unique_ptr<TPlayOrder> BuildPlayOrder() const;

  // Bars.
  int32_t GetSystemCount() const { return m_bars.GetCount(); }
  CMidiSystem* GetFirstSystem() const;
  CMidiSystem* GetLastSystem() const;
  // Walks the bars; null beyond the end.
  CMidiSystem* GetSystem(int32_t index) const;
  CMidiSystem* FindSystemById(uint32_t id) const;
  int32_t GetBarIndex(const CMidiSystem* bar) const;
  // The bar number of the bar's first bar, counting repeats.
  int32_t GetBarNumber(const CMidiSystem* bar) const;
  int32_t GetCountedBars() const;
  CMidiSystem* FindSystemAtTick(int32_t tick, bool strict) const;
  CMidiSystem* FindSystemAtTickFrom(CMidiSystem* hint, int32_t tick, bool strict) const;
  // A new bar at the index; every track gets a measure in it when asked
  // (else only tracks that nothing else fills).
  CMidiSystem* InsertSystem(uint32_t id, int32_t index, bool forAllTracks);
  CMidiSystem* AppendSystem(bool forAllTracks);
  // The search starts from the hint when given: an event moving a little
  // way finds its bar at once.
  CMidiSystem* GetOrAppendSystemAtTick(int32_t tick, bool strict, CMidiSystem* hint = nullptr);
  void RemoveSystem(CMidiSystem* bar, bool allMeasures);
  // Undoable: a bar at the index (a bar column in a score part).
  static CMidiSystem* AddSystemUndoable(CEditTransaction& transaction, CMidiPart* part, int32_t index);
  // Undoable: bars are added until one holds the tick.
  CMidiSystem* EnsureBarAt(CEditTransaction& transaction, int32_t tick, bool strict);
  // Undoable: multi-bar rests around the span are split so that the span
  // gets bars of its own; the bar at the tick is returned.
  CMidiSystem* SplitMultiRests(CEditTransaction& transaction, int32_t tick, int32_t length);
  void RebuildScorePages();

  int32_t GetEndTick() const;
  void TickToBarBeatTick(int32_t tick, int& bar, int& beat, int& tickInBeat) const;
  // 0 for a negative argument and without bars.
  int32_t BarBeatTickToTick(int bar, int beat, int tick) const;
  void ConvertDivision(int32_t oldDivision, int32_t newDivision);

  // Time texts: bar:beat:tick counted from 1:1:0000, or plain ticks (by the
  // application's time display setting).
  std::string FormatTime(int32_t tick) const;
  std::string FormatBarBeatTick(int bar, int beat, int tick) const;
  // -1 for a text that gives no usable time.
  int32_t ParseTime(const std::string& text) const;
  // Bar and beat as counted from 0; false when the text does not give both.
  bool ParseBarBeatTick(const std::string& text, int& bar, int& beat, int& tick) const;

  // The queue of measures changed since the last flush, in bar order and, in
  // one bar, from the last track up.
  void QueueMeasure(CMidiMeasure* measure);
  void RemovePendingMeasure(CMidiMeasure* measure);
  // The measure's events were just made from its score measure: the flush
  // that follows sorts them and applies their groups without making them
  // again. A later flush makes them again as usual.
  void MarkFreshlyBuilt(const CMidiMeasure* measure);
  void FlushPendingMeasures(bool apply);
  const std::vector<CMidiMeasure*>& GetPendingMeasures() const;

 protected:
  int32_t GetMarkEndTick() const override { return GetEndTick(); }
  int GetRangeChildCount() const override { return GetTrackCount(); }
  CMidiRangeSelectionObject* GetRangeChild(int index) const override;

 private:
  void RenumberTracks(int from);
  void RenumberBars(CMidiSystem* from);
  void RenumberFirstTrackNumbers();
  void DeleteBars();
  void StopPlayback();
  CMidiTrack* AppendTrackWithMeasures(bool drum);
  uint32_t NewObjectId() const;
  void SortPending() const;

  CMidi* m_root;
  std::string m_name;
  TLinkedList<CMidiSystem> m_bars;
  std::vector<std::unique_ptr<CMidiTrack>> m_tracks;
  CMidiTrack* m_drumTrack = nullptr;
  int32_t m_index = 0;
  int32_t m_firstTrackNumber = 0;
  std::unique_ptr<CMidiStylesGroup> m_styles;
  // Kept in the order of queueing and sorted when read: a file's load queues
  // every measure, and a sort for each would cost the square of the bars.
  mutable std::vector<CMidiMeasure*> m_pending;
  std::unordered_set<const CMidiMeasure*> m_queued;
  std::vector<CMidiMeasure*> m_new;
  std::unordered_set<const CMidiMeasure*> m_fresh;
};
