#pragma once
// The events of a whole MIDI model (or of one part) as one stream in play
// order, forward or backward: one track walk per track, kept sorted by the
// time each stands on, the earliest (latest, backward) being the current one.

#include <cstdint>
#include <memory>
#include <vector>

#include "midi/MidiEventPos.h"
#include "midi/MidiIterator.h"

class CMidi;
class CMidiPart;
class CMidiTrack;
class CMidiTrackEvent;
class CMidiTrackIterator;
class TPlayOrder;

class CMidiFlatIterator : public IMidiIterator {
 public:
  // Every track of every part; with play orders, each part's own.
  CMidiFlatIterator(uint8_t direction, CMidi* model, bool usePlayOrders);
  // The tracks of one part, in the play order given (or the bars' order).
  CMidiFlatIterator(uint8_t direction, CMidiPart* part, const TPlayOrder* order, bool ownsOrder);
  ~CMidiFlatIterator() override;
  CMidiFlatIterator(const CMidiFlatIterator&) = delete;
  CMidiFlatIterator& operator=(const CMidiFlatIterator&) = delete;

  void SetPosition(int32_t timeKind, int32_t playTime) override;
  void SetPositionWithDirection(uint8_t direction, int32_t timeKind, int32_t playTime) override;
  void SetModelPosition(int32_t timeKind, int32_t modelTime);
  bool Next() override;
  CMidiSystem* GetBar() const override;
  int32_t GetTimeOf(int32_t timeKind) const override;
  bool IsBeforeStart() const override;
  bool IsAtEnd() const override;
  uint8_t GetDirection() const override { return m_direction; }

  // Turning round yields next the positions before the current one.
  void SetDirection(uint8_t direction);
  // A new track joins the walk at the current play time.
  void AddTrack(CMidiTrack* track);
  void RemoveTrack(const CMidiTrack* track);
  // Called before the event leaves its measure: no walk stays on it.
  void SkipEvent(const CMidiTrackEvent* event);
  CMidiTrackIterator* GetCurrentTrackIterator() const;

  const TMidiEventPos& GetPos() const { return m_pos; }
  // The current event; null on a jump marker and off the walk.
  CMidiTrackEvent* GetEvent() const { return m_pos.event; }

 private:
  bool Forward() const { return m_direction != kMidiWalkBackward; }
  bool GoesBefore(const CMidiTrackIterator* a, const CMidiTrackIterator* b) const;
  void SortAll();
  // Moves the iterator at the index to its place among the others.
  void Reinsert(size_t index);
  void AdvanceLastYielded();
  void PassOtherMarkers();
  void CopyCurrent();
  const TPlayOrder* OrderOfPart(const CMidiPart* part);

  TMidiEventPos m_pos;
  std::vector<std::unique_ptr<CMidiTrackIterator>> m_iterators;
  int32_t m_timeKind = 0;
  // One per part index; null for a part without a play order.
  std::vector<const TPlayOrder*> m_orders;
  std::vector<std::unique_ptr<const TPlayOrder>> m_ownedOrders;
  bool m_ownsOrders = false;
  uint8_t m_direction = kMidiWalkForward;
  // The walk whose position was last yielded; it moves on at the next step.
  // Null when nothing yielded still stands, so that the next step yields the
  // current walk's position as it is.
  CMidiTrackIterator* m_lastYielded = nullptr;
};
