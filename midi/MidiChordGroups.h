#pragma once
// The note groups a chord or rest makes of its own settings: the fermata,
// which holds the performance at the chunk, and the velocity carried as
// modulation. Each holds its chunk; the fermata writes the tempo events of
// its hold.

#include <cstdint>
#include <vector>

#include "midi/MidiNoteGroup.h"

class CDurationChunk;
class CMidiControlEvent;
class CMidiTempo;
class CMidiTrack;

class CMidiFermata : public CMidiNoteGroup {
 public:
  static constexpr int32_t kKind = 2;
  explicit CMidiFermata(CDurationChunk* chunk) : CMidiNoteGroup(kKind, static_cast<uint32_t>(-1)), m_chunk(chunk) {}
  // Its two tempo events go with it.
  ~CMidiFermata() override;
  CMidiFermata(const CMidiFermata&) = delete;
  CMidiFermata& operator=(const CMidiFermata&) = delete;
  CDurationChunk* GetChunk() const { return m_chunk; }
  // The tempo events of the hold's start and end; null while not written.
  CMidiTempo* GetStartTempo() const { return m_startTempo; }
  CMidiTempo* GetEndTempo() const { return m_endTempo; }

  // The chunk's MIDI measure, and the first-track measure of its bar, where
  // the hold's tempo changes go.
  void CollectMeasures(std::vector<CMidiMeasure*>& measures) const override;
  // Then takes the notes of the chunk's heads afresh.
  void UpdateMeasureLinks() override;
  // Slows the tempo over the chunk by its length percent and brings back
  // the tempo in force at its end.
  void Apply(CMidiMeasure* measure) override;
  void ForgetGeneratedEvent(CMidiTrackEvent* event) override;
  void MarkMeasuresChanged() override;
  // A hold reaching over a bar line is rebuilt in all its bars.
  void OnMeasureChanged(CMidiMeasure* measure) override;
  // The tick of the chunk's column in the part.
  int32_t GetStartTick() const override;

  // The absolute ticks of the hold, clipped to its bar; false without a
  // fermata to play.
  bool GetHold(int32_t& start, int32_t& end) const;
  // The beats per minute of the hold, at least 1; 0 without one.
  int32_t GetHoldTempo() const;

 private:
  CMidiMeasure* ChunkMeasure() const;
  CMidiTrack* TempoTrack() const;
  void DeleteTempos();
  void PlaceTempo(CMidiTempo*& own, CMidiTrack& track, int32_t tick, int32_t microseconds, bool allowEnd);
  int32_t RestoreValue(const CMidiTrack& track, int32_t end) const;

  CDurationChunk* m_chunk;
  CMidiTempo* m_startTempo = nullptr;
  CMidiTempo* m_endTempo = nullptr;
  bool m_busy = false;
};

class CMidiVelocityAsMod : public CMidiNoteGroup {
 public:
  static constexpr int32_t kKind = 0;
  explicit CMidiVelocityAsMod(CDurationChunk* chunk)
      : CMidiNoteGroup(kKind, static_cast<uint32_t>(-1)), m_chunk(chunk) {}
  // Its controller event goes with it.
  ~CMidiVelocityAsMod() override;
  CMidiVelocityAsMod(const CMidiVelocityAsMod&) = delete;
  CMidiVelocityAsMod& operator=(const CMidiVelocityAsMod&) = delete;
  CDurationChunk* GetChunk() const { return m_chunk; }
  CMidiControlEvent* GetController() const { return m_controller; }
  // Then takes the notes of the chunk's heads afresh.
  void UpdateMeasureLinks() override;
  // Writes the chord's average velocity as a modulation controller at its
  // start.
  void Apply(CMidiMeasure* measure) override;
  void ForgetGeneratedEvent(CMidiTrackEvent* event) override;

 private:
  void DeleteController();

  CDurationChunk* m_chunk;
  CMidiControlEvent* m_controller = nullptr;
  bool m_busy = false;
};
