#pragma once
// One track of a MIDI part: the twin of a staff, a track of a MIDI file or
// the part's automatic drum track. It owns one measure for each bar of its
// part, keeps how many events use each instrument (and, on a staff track,
// one automatic program change for each instrument in use), its end-of-track
// event, and moves events and notes across bars.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "midi/LinkedItem.h"
#include "midi/MidiRangeSelectionObject.h"

class CStaff;
class CEditTransaction;
class CMidiInstrument;
class CMidiMeasure;
class CMidiMetaEOT;
class CMidiNote;
class CMidiPart;
class CMidiProgramChange;
class CMidiStyle;
class CMidiStylesGroup;
class CMidiSystem;
class CMidiTrack;
class CMidiTrackEvent;
class CStaff;

// Undoable: a new track at the index of the part (a new staff in a score
// part), with a measure in every bar.
CMidiTrack* InsertMidiTrack(CEditTransaction& transaction, CMidiPart* part, int32_t index, const std::string& name);

class CMidiTrack : public CMidiRangeSelectionObject {
 public:
  CMidiTrack(uint32_t id, CMidiPart* part = nullptr, bool automaticDrumTrack = false);
  ~CMidiTrack() override;
  // The staff this track is the twin of; null when it has none.
  CStaff* GetScoreStaff() const;

  CMidiPart* GetPart() const { return m_part; }
  void SetPart(CMidiPart* part) { m_part = part; }
  int GetIndex() const { return m_index; }
  void SetIndex(int index) { m_index = index; }
  // Set on the track that a part's reset leaves.
  bool IsFirstTrack() const { return m_firstTrack; }
  void SetFirstTrackFlag(bool first) { m_firstTrack = first; }
  bool HasAutomaticDrumFlag() const { return m_automaticDrum != 0; }
  void SetAutomaticDrumFlag(bool flag) { m_automaticDrum = flag ? 1 : 0; }
  // The part's automatic drum track.
  bool IsDrumTrack() const;

  int GetGlobalTrackNumber() const;
  std::string GetName() const;
  void SetName(const std::string& name);
  // Undoable: the staff's names, else the track-name event's text (made at
  // the start of the track when there is none).
  void SetNameUndoable(CEditTransaction& transaction, const std::string& name);
  // The own name becomes the text of the first track-name event.
  void TakeNameFromEvents();
  std::string GetTitle(bool shortForm) const;
  CMidiInstrument* GetInstrument() const;

  // Measures, one for each bar of the part, in bar order.
  int32_t GetMeasureCount() const { return m_measures.GetCount(); }
  CMidiMeasure* GetFirstMeasure() const;
  CMidiMeasure* GetLastMeasure() const;
  // Null beyond the end.
  CMidiMeasure* GetMeasure(int32_t index) const;
  CMidiMeasure* FindMeasureById(uint32_t id) const;
  CMidiMeasure* GetMeasureAt(int32_t tick, bool strict) const;
  // The same, adding bars undoably until one holds the tick.
  CMidiMeasure* GetMeasureAtTick(CEditTransaction& transaction, int32_t tick, bool strict);
  // How many of the track's measures lie in bars before the bar.
  int32_t CountMeasuresBefore(const CMidiSystem* bar) const;
  // Takes the measure over into the bar (the bar at its place for null);
  // false, with the measure left to the caller, when the bar holds one.
  bool AppendMeasure(CMidiMeasure* measure, CMidiSystem* bar);
  bool InsertMeasure(int32_t index, CMidiMeasure* measure, CMidiSystem* bar);
  // The same for a new measure, which the track answers; a measure the track
  // refuses is deleted, and null comes back.
  CMidiMeasure* AppendMeasure(std::unique_ptr<CMidiMeasure> measure, CMidiSystem* bar);
  CMidiMeasure* InsertMeasure(int32_t index, std::unique_ptr<CMidiMeasure> measure, CMidiSystem* bar);
  bool RemoveMeasure(CMidiMeasure* measure, bool shift, bool destroy);

  // Events across measures; ticks are absolute.
  CMidiTrackEvent* FindLastEventBefore(int32_t tick, int32_t status, int32_t metaType) const;
  CMidiTrackEvent* FindEventAt(int32_t tick, int32_t status, int32_t metaType) const;
  CMidiTrackEvent* FindPreviousEvent(const CMidiTrackEvent* event, int32_t status, int32_t metaType) const;
  CMidiTrackEvent* FindNextEvent(const CMidiTrackEvent* event, int32_t status, int32_t metaType) const;
  CMidiTrackEvent* NextEvent(const CMidiTrackEvent* event) const;
  CMidiTrackEvent* PreviousEvent(const CMidiTrackEvent* event) const;
  // The latest program change at or before the tick whose instrument plays
  // on the channel and port.
  CMidiProgramChange* FindProgramChangeBefore(int32_t tick, int channel, int port) const;
  // The instrument of that program change; null when there is none.
  CMidiInstrument* FindProgramInstrument(int32_t tick, int channel, int port) const;
  void CollectEvents(std::vector<CMidiTrackEvent*>& events) const;

  // Moving without undo. A note keeps its tied length unless given one.
  void MoveEvent(CMidiTrackEvent* event, int32_t tick);
  void MoveEventToTick(CMidiTrackEvent* event, int32_t tick, bool allowEnd);
  void MoveNote(CMidiNote* note, int32_t tick, int32_t length);
  // A note running past its bar becomes a tied chain over the next bars.
  void SetNoteLength(CMidiNote* note, int32_t length);
  void RetimeForDivision(int32_t division, int32_t newDivision);

  CMidiMetaEOT* GetEndOfTrack() const { return m_endOfTrack; }
  void SetEndTick(int32_t tick);
  void SetEndOfTrack();
  // Undoable: the end of the track follows its last event (in a score part
  // the end of its last bar); with toBarEnd, to the end of that bar.
  void UpdateEndOfTrack(CEditTransaction& transaction, bool toBarEnd);
  int32_t GetLastEventEnd() const;
  CMidiMetaEOT* ForgetEndOfTrack(const CMidiMetaEOT* event);

  void ComputePitchRange();
  // A part's master track carries what the part's other tracks share.
  void SetMasterTrack(bool master) { m_master = master; }
  bool IsMasterTrack() const { return m_master; }
  int32_t GetLowestPitch() const { return m_lowestPitch; }
  int32_t GetHighestPitch() const { return m_highestPitch; }
  void FlushPendingUpdates(bool notify);
  bool HasMark() const;

  // Instrument uses of the track's channel events.
  const std::map<CMidiInstrument*, int32_t>& GetInstrumentUses() const { return m_instrumentUses; }
  const std::map<CMidiInstrument*, int32_t>& GetNoteInstrumentUses() const { return m_noteInstrumentUses; }
  void AddInstrumentUse(CMidiInstrument* instrument);
  void ReleaseInstrumentUse(CMidiInstrument* instrument);
  void AddNoteInstrumentUse(CMidiInstrument* instrument);
  void ReleaseNoteInstrumentUse(CMidiInstrument* instrument);
  int32_t GetInstrumentUseCount(CMidiInstrument* instrument) const;
  void EnsureProgramChange(CMidiInstrument* instrument);
  void RemoveProgramChange(CMidiInstrument* instrument);

  // Playback styles: each change has every measure rebuilt. The automatic
  // drum track takes none.
  CMidiStylesGroup& GetStyles() { return *m_styles; }
  void AddStyle(CMidiStyle* style);
  bool RemoveStyle(int32_t kind);
  void RefreshStyles();

  // Undoable: the track goes (with its staff in a score part).
  void DeleteTrackUndoable(CEditTransaction& transaction);

  // Refills the automatic drum track from the bar on.
  void FillDrumPattern(CMidiSystem* bar);

  void MarkRange(int32_t from, int32_t to, uint32_t channelMask) override;

 protected:
  int32_t GetMarkEndTick() const override;
  int GetRangeChildCount() const override { return GetMeasureCount(); }
  CMidiRangeSelectionObject* GetRangeChild(int index) const override;

 private:
  void RetimeTwinForDivision(int32_t division, int32_t newDivision);
  bool KeepsProgramChanges() const;
  bool TakesStyles() const;
  void RebuildAllMeasures();
  CMidiProgramChange* FindAutomaticProgramChange(const CMidiInstrument* instrument) const;
  bool LinkMeasure(CMidiMeasure* measure, CMidiMeasure* before, CMidiSystem* bar);
  void MoveInto(CMidiTrackEvent* event, int32_t tick, bool allowEnd);
  bool IsPlacedAt(const CMidiTrackEvent* event, int32_t tick, bool allowEnd) const;
  void UpdateEndFromBars();

  CMidiPart* m_part;
  TLinkedList<CMidiMeasure> m_measures;
  CMidiMetaEOT* m_endOfTrack = nullptr;
  std::map<CMidiInstrument*, int32_t> m_instrumentUses;
  std::map<CMidiInstrument*, int32_t> m_noteInstrumentUses;
  std::string m_name;
  std::unique_ptr<CMidiStylesGroup> m_styles;
  int32_t m_lowestPitch = -1;
  bool m_master = false;
  int32_t m_highestPitch = -1;
  uint8_t m_automaticDrum;
  int32_t m_index = -1;
  bool m_firstTrack = false;
};
