#pragma once
// One bar of a MIDI part across all its tracks: its start tick, its metre,
// the number of bars it stands for (a multi-bar rest column stands for
// several) and the measure of each track in it. The twin of a bar column.

#include <cstdint>
#include <vector>

#include "midi/LinkedItem.h"
#include "midi/MidiObject.h"

class CSystem;
class CEditTransaction;
class CMidiMeasure;
class CMidiMetaKeySignature;
class CMidiPart;
class CMidiTempo;
class CMidiTimeSignature;
class CMidiTrack;
class CMidiTrackEvent;
class CSystem;

class CMidiSystem : public CMidiObject, public ILinkedItem {
 public:
  CMidiSystem(uint32_t id, CMidiPart* part = nullptr);
  // The bar column this bar is the twin of; null when it has none.
  CSystem* GetScoreSystem() const;

  CMidiPart* GetPart() const { return m_part; }
  CMidiSystem* GetNext() const;
  CMidiSystem* GetPrev() const;
  int32_t GetIndex() const { return m_index; }
  void SetIndex(int32_t index) { m_index = index; }

  // Measures by track index; the tracks own them.
  int32_t GetMeasureSlotCount() const { return static_cast<int32_t>(m_measures.size()); }
  // The measure of the track with the index; null outside the slots.
  CMidiMeasure* GetTrackMeasureAt(int32_t index) const;
  void SetTrackMeasure(int32_t index, CMidiMeasure* measure);
  // Null for another part's track.
  CMidiMeasure* GetTrackMeasure(const CMidiTrack* track) const;
  CMidiMeasure* GetFirstMeasure() const;
  int32_t IndexOfMeasure(const CMidiMeasure* measure) const;
  CMidiMeasure* FindMeasureById(uint32_t id) const;
  CMidiMeasure* GetPrevMeasureInBar(const CMidiMeasure* measure) const;
  CMidiMeasure* GetNextMeasureInBar(const CMidiMeasure* measure) const;
  void InsertMeasureSlot(int32_t index);
  void RemoveMeasureSlot(int32_t index);

  int32_t GetStartTick() const { return m_startTick; }
  int32_t GetNumerator() const { return m_numerator; }
  int32_t GetDenominator() const { return m_denominator; }
  int32_t GetClickValue() const { return m_click; }
  int32_t GetThirtySecondsPerQuarter() const { return m_thirtySeconds; }
  bool SameMetre(const CMidiSystem& other) const;
  int32_t GetRepeatCount() const { return m_repeatCount; }
  // Never below 1; the bars after it move.
  void SetRepeatCount(int32_t count);
  bool HasOwnMetre() const { return m_ownMetre != 0; }
  void SetOwnMetre(bool own);

  // Lengths in ticks at the root's division.
  int32_t GetBarTicks() const;
  int32_t GetOwnBarTicks() const;
  int32_t GetLengthAtDivision(int32_t division) const;
  int32_t GetLengthTicks() const;
  int32_t GetEndTick() const;
  int32_t GetBeatTicks() const;
  int32_t ScoreUnitsToTicks(int32_t units) const;
  int32_t TicksToScoreUnits(int32_t ticks) const;
  // Whole beats of the ticks, the remainder through rest.
  int32_t TicksToBeats(int32_t ticks, int32_t& rest) const;
  void LengthToBarsBeatsTicks(int32_t length, int32_t& bars, int32_t& beats, int32_t& ticks) const;
  int32_t BarsBeatsTicksToLength(int32_t bars, int32_t beats, int32_t ticks) const;

  // Start ticks again from this bar to the last.
  void Relayout();
  void MarkMeasuresModified();
  bool HasTwinMultiRest() const;
  void SetTwinMultiRest(CEditTransaction& transaction, int32_t count);
  void ClearTwinMultiRest(CEditTransaction& transaction);
  bool FindMarkedTracks(int32_t* first, int32_t* last) const;

  // Sets the metre of this bar and the following ones up to the next bar
  // that has a time-signature event; a numerator or denominator below 1
  // counts as 4.
  void SetMetre(int32_t numerator, int32_t denominator, int32_t click, int32_t thirtySeconds);
  CMidiTimeSignature* GetTimeSignatureEvent() const;
  // Undoable metre changes (through the twin column in a score part); the
  // bar's time-signature event afterwards.
  CMidiTimeSignature* SetMetreUndoable(CEditTransaction& transaction, int32_t numerator, int32_t denominator,
                                       int32_t click, int32_t thirtySeconds);
  CMidiTimeSignature* SetTimeSignatureUndoable(CEditTransaction& transaction, int32_t numerator, int32_t denominator);
  // Undoable: a new measure of the track in the bar.
  static CMidiMeasure* AddMeasureUndoable(CEditTransaction& transaction, CMidiTrack* track, CMidiSystem* bar);
  CMidiMetaKeySignature* GetKeySignature(int32_t trackIndex) const;
  CMidiMetaKeySignature* GetFirstKeySignature() const;
  void SetKeySignature(int32_t trackIndex, int32_t key, int32_t mode);
  void RemoveKeySignature(int32_t trackIndex);
  void MoveEventsTo(CMidiSystem* other);
  // Undoable: every measure of the bar takes the key.
  void SetKeyUndoable(CEditTransaction& transaction, int32_t key, int32_t mode);
  // Undoable: the tempo in force at the bar's start takes the value, or a
  // tempo event with it opens the bar.
  CMidiTempo* SetTempoUndoable(CEditTransaction& transaction, int32_t microseconds);

 private:
  void FitTwinTimeSignatureEvent();
  friend class CMidiPart;
  void SetStartTick(int32_t tick) { m_startTick = tick; }
  // False when the bar had the metre already.
  [[nodiscard]] bool StoreMetre(int32_t numerator, int32_t denominator, int32_t click, int32_t thirtySeconds);
  int32_t GetDivision() const;
  bool LiesInBar(const CMidiTrackEvent* event) const;

  CMidiPart* m_part;
  std::vector<CMidiMeasure*> m_measures;
  int32_t m_startTick = 0;
  // The length the last relayout gave the bar; -1 before the first.
  int32_t m_laidLength = -1;
  int32_t m_numerator = 4;
  int32_t m_denominator = 4;
  int32_t m_click = 120;
  int32_t m_thirtySeconds = 8;
  int32_t m_repeatCount = 1;
  uint8_t m_ownMetre = 1;
  int32_t m_index = -1;
};
