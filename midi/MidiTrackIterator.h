#pragma once
// The events of one track in play order, forward or backward: the bars in
// the order of the part's play order (repeats and endings unrolled) or, when
// there is none, in the model's order. Where a performance jumps to a bar
// that does not follow the previous one, a jump marker stands before the
// bar's first event.

#include <cstdint>
#include <memory>

#include "midi/MidiEventPos.h"
#include "midi/MidiIterator.h"

class CMidiMeasure;
class CMidiTrack;
class CMidiTrackEvent;
class TPlayOrder;

class CMidiTrackIterator : public IMidiIterator {
 public:
  // Starts before the start with no bar.
  CMidiTrackIterator(uint8_t direction, CMidiTrack* track, const TPlayOrder* order, bool ownsOrder);
  ~CMidiTrackIterator() override;
  CMidiTrackIterator(const CMidiTrackIterator&) = delete;
  CMidiTrackIterator& operator=(const CMidiTrackIterator&) = delete;

  void SetPosition(int32_t timeKind, int32_t playTime) override;
  void SetPositionWithDirection(uint8_t direction, int32_t timeKind, int32_t playTime) override;
  bool Next() override;
  CMidiSystem* GetBar() const override { return m_bar; }
  int32_t GetTimeOf(int32_t timeKind) const override;
  bool IsBeforeStart() const override { return m_beforeStart; }
  bool IsAtEnd() const override { return !m_beforeStart && m_pos.IsEmpty(); }
  uint8_t GetDirection() const override { return m_direction; }

  // By model time: the bar at that time, played where its play-order entry
  // starts (the nearest bar's entry in the walking direction when the bar is
  // not played).
  virtual void SetModelPosition(int32_t timeKind, int32_t modelTime);
  virtual void SetModelPositionWithDirection(uint8_t direction, int32_t timeKind, int32_t modelTime);

  void SetDirection(uint8_t direction);
  const TMidiEventPos& GetPos() const { return m_pos; }
  CMidiTrack* GetTrack() const { return m_track; }
  const TPlayOrder* GetPlayOrder() const { return m_order; }
  // The index of the current play-order entry; -1 before the first.
  int32_t GetEntryIndex() const { return m_entry; }

 private:
  bool Forward() const { return m_direction != kMidiWalkBackward; }
  // Takes the bar and its measure for the track; false without either.
  bool TakeBar(CMidiSystem* bar);
  // Enters the next bar in the walking direction, passing over empty ones.
  bool EnterBar();
  // Steps to the neighbouring bar in the walking direction; false at the end.
  bool StepBar();
  void BecomeAtEnd();
  // The event next to the cursor in the walking direction.
  CMidiTrackEvent* NeighbourEvent() const;
  // Index of the cursor's event in the measure, repaired when the list moved.
  int32_t CursorIndex() const;
  // Places the cursor just before the offset into the current bar.
  void PlaceCursor(int32_t timeKind, int32_t offset);
  // Stands at the far end (against the walking direction) of a neighbouring
  // bar, so that the next step enters the current bar afresh.
  bool StandInNeighbourBar();
  int32_t EventTime(const CMidiTrackEvent* event, int32_t timeKind) const;

  TMidiEventPos m_pos;
  CMidiTrack* m_track = nullptr;
  const TPlayOrder* m_order = nullptr;
  std::unique_ptr<const TPlayOrder> m_ownedOrder;
  int32_t m_entry = -1;
  bool m_jumpPending = false;
  CMidiSystem* m_bar = nullptr;
  CMidiMeasure* m_measure = nullptr;
  // The cursor: an event of the measure, or, without one, before its first
  // event (m_edge < 0) or after its last (m_edge > 0).
  CMidiTrackEvent* m_cursor = nullptr;
  mutable int32_t m_cursorIndex = -1;
  int32_t m_edge = -1;
  bool m_beforeStart = true;
  uint8_t m_direction = kMidiWalkForward;
  int32_t m_barStart = 0;
};
