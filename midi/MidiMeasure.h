#pragma once
// One track's share of one bar: the events of the track in that bar, kept in
// event order with their ticks counted from the bar's start. It keeps the
// track's instrument counts in step with the channel events it holds and
// reports its changes to the part's queue of pending updates.

#include <cstdint>
#include <memory>
#include <vector>

#include "midi/LinkedItem.h"
#include "midi/MidiRangeSelectionObject.h"

class CMeasure;
class CDrumStyle;
class CEditTransaction;
class CMidiInstrument;
class CMidiMetaKeySignature;
class CMidiNote;
class CMidiNoteGroup;
class CMidiSystem;
class CMidiTrack;
class CMidiTrackEvent;

class CMidiMeasure : public CMidiRangeSelectionObject, public ILinkedItem {
 public:
  explicit CMidiMeasure(uint32_t id);
  ~CMidiMeasure() override;

  CMidiTrack* GetTrack() const { return m_track; }
  CMidiSystem* GetSystem() const { return m_bar; }
  void SetTrack(CMidiTrack* track) { m_track = track; }
  void SetSystem(CMidiSystem* bar) { m_bar = bar; }
  CMeasure* GetScoreMeasure() const;
  CMidiMeasure* GetPrev() const;
  CMidiMeasure* GetNext() const;

  // The bar's values; 4/4 and nothing else without a bar.
  void GetMetre(int32_t& numerator, int32_t& denominator, int32_t& click, int32_t& thirtySeconds) const;
  int32_t GetLengthTicks() const;
  int32_t GetBeatTicks() const;
  int32_t ScoreUnitsToTicks(int32_t units) const;
  CMidiMetaKeySignature* GetKeySignature(bool fallBack) const;
  void SetKeySignature(int32_t key, int32_t mode);
  void RemoveKeySignature();
  // Undoable: the key in force for the track in this bar takes the key and
  // mode, or a key-signature event with them opens the measure.
  CMidiMetaKeySignature* SetKeyUndoable(CEditTransaction& transaction, int32_t key, int32_t mode);

  // Queues the measure on its part; with notify the track's styles and the
  // measure's groups hear of it too.
  void SetModified(bool notify);
  void FlushPendingUpdates(bool notify);

  // The event store. The measure owns its events.
  const std::vector<CMidiTrackEvent*>& GetEvents() const {
    Settle();
    return m_events;
  }
  int32_t GetEventCount() const { return static_cast<int32_t>(m_events.size()); }
  bool InsertEvent(CMidiTrackEvent* event);
  // Takes a new event over and answers it; an event the measure refuses is
  // deleted, and null comes back.
  template <class T>
  T* InsertEvent(std::unique_ptr<T> event) {
    T* placed = event.get();
    if (!InsertEvent(static_cast<CMidiTrackEvent*>(placed))) return nullptr;
    // The measure owns the event now.
    (void)event.release();
    return placed;
  }
  bool RemoveEvent(CMidiTrackEvent* event, bool destroy);
  // Puts the event back in order after its tick changed, searching from the
  // hint when given.
  void RepositionEvent(CMidiTrackEvent* event, CMidiTrackEvent* after);
  void SortEvents();
  void SortEventsByPlayTime();
  void RegisterInstruments();
  void UnregisterInstruments();
  void Clear(bool destroy);

  // Searches; ticks count from the bar's start.
  CMidiTrackEvent* FindEventById(uint32_t id) const;
  CMidiNote* FindNoteAt(int32_t tick, int32_t pitch) const;
  CMidiTrackEvent* FindLastEventBefore(int32_t tick, int32_t status, int32_t key) const;
  CMidiTrackEvent* FindFirstEventFrom(int32_t tick, int32_t status, int32_t key) const;
  CMidiTrackEvent* FindLastBefore(int32_t tick, bool playTime) const;
  CMidiTrackEvent* FindFirstAtOrAfter(int32_t tick, bool playTime) const;
  // The first (or last) event for null; null at the end.
  CMidiTrackEvent* GetNextEvent(const CMidiTrackEvent* event) const;
  CMidiTrackEvent* GetPrevEvent(const CMidiTrackEvent* event) const;
  CMidiTrackEvent* FindNextEvent(const CMidiTrackEvent* after, int32_t status, int32_t key) const;
  CMidiTrackEvent* FindPrevEvent(const CMidiTrackEvent* before, int32_t status, int32_t key) const;
  bool HasMark() const;
  bool HasKeptMark() const;
  void CollectNotePitches(int32_t& sum, int32_t& count, uint8_t table[256]) const;
  void ComputePitchRange();
  int32_t GetLowestPitch() const { return m_lowestPitch; }
  int32_t GetHighestPitch() const { return m_highestPitch; }

  // The performance groups that act on the measure, in note-group order.
  const std::vector<CMidiNoteGroup*>& GetNoteGroups() const { return m_groups; }
  bool AddNoteGroup(CMidiNoteGroup* group);
  void RemoveNoteGroup(CMidiNoteGroup* group);
  void RemoveAllNoteGroups();

  // Undoable: the groups leave and every event goes that the measure may
  // lose (a staff track keeps its automatic program changes, every track its
  // end and the root's tempo).
  void ClearUndoable(CEditTransaction& transaction);
  // Undoable: emptied, the measure leaves its track.
  void DeleteUndoable(CEditTransaction& transaction);
  // The twin score measure's repeat-previous flag.
  void ApplyToScoreMeasure(CEditTransaction& transaction, int32_t value);

  // Rebuild steps.
  void RebuildGenerated(bool applyGroups);
  void ApplyGroups();
  // Refills the measure of the automatic drum track from a pattern; none
  // leaves it empty.
  void FillFromDrumStyle(CDrumStyle* style);
  // Moves the events to the measures of the tracks by channel, in this bar.
  // Notes of one pitch and voice slot must not overlap.
  void ResolveOverlaps();
  // Of tempo events at one tick, only the last stays when groups made the
  // others.
  void RemoveDuplicateTempos();
  void UnlinkEventTwins();
  void DistributeEventsByChannel(const std::vector<CMidiTrack*>& targets, CMidiTrack* defaultTarget);

  // The measure repeats the previous one: its own flag, or its score twin's.
  bool IsRepeatLast() const;
  void SetRepeatLast(bool repeat) { m_repeatLast = repeat; }

  int32_t GetVoiceUsed(int voice) const { return voice >= 0 && voice < 4 ? m_voicesUsed[voice] : 0; }
  void ComputeVoicesUsed();

  // The events are the children of the range operations.
  void SelectAll(bool includeSelf) override;
  void DeselectAll(bool includeSelf) override;
  void MarkRange(int32_t from, int32_t to, uint32_t channelMask) override;
  void MarkAll(bool includeSelf) override;
  void UnmarkAll(bool includeSelf) override;
  void SetMarkKeptAll(bool value, bool includeSelf) override;
  void KeepMarkAll(bool includeSelf) override;

 protected:
  int32_t GetMarkEndTick() const override;

 private:
  static constexpr uint64_t kOrderUnknown = UINT64_MAX;
  // A list shorter than this is kept sorted at every change: its moves cost
  // less than a sort.
  static constexpr size_t kDeferFrom = 64;
  // Whether the events are in order, known without a pass while no event
  // has changed its place since the count given was read.
  bool IsInOrderAt(uint64_t changes) const;
  // A long list in order stops being sorted at each change: every event
  // takes a place number in list order, an event put in later a number
  // above all (after the events of its tick, as an insertion puts it), an
  // event moved one below all (before them, as a move puts it), and one
  // sort by time and number gives the order the changes one by one would
  // have given. Many notes at one tick then cost no move of the others
  // each. False when the list is short or not known in order.
  bool Defer();
  // The deferred list sorted; every reader of the order calls it first.
  void Settle() const;
  void RegisterInstrument(CMidiTrackEvent* event, bool add);
  void TakeOut(CMidiTrackEvent* event);
  // Where the event stands in the list, or the list's size when it is not
  // there. The walk starts at the two places where events were last put,
  // taken or found: a file's reading, a conversion and a split each go
  // along the list (the notes of a tick, and apart from them their ends), so
  // many notes at one tick are found without a walk over all of them.
  size_t FindEvent(const CMidiTrackEvent* event) const;
  // Keeps the place as the last one.
  void KeepPlace(size_t place) const;
  void DeleteGenerated(CMidiNote* note);
  void AddDrumStyleNotes(CDrumStyle& style, CMidiInstrument* percussion);

  CMidiTrack* m_track = nullptr;
  CMidiSystem* m_bar = nullptr;
  mutable std::vector<CMidiTrackEvent*> m_events;
  // Sorting is put off (Defer), and the next place numbers to give.
  mutable bool m_deferred = false;
  int64_t m_nextPlace = 0;
  // The count of order changes at which the events were last known in
  // order.
  mutable uint64_t m_inOrderAt = kOrderUnknown;
  mutable size_t m_places[2] = {0, 0};
  std::vector<CMidiNoteGroup*> m_groups;
  int32_t m_lowestPitch = -1;
  int32_t m_highestPitch = -1;
  bool m_repeatLast = false;
  int32_t m_voicesUsed[4] = {0, 0, 0, 0};
};
