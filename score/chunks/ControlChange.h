#pragma once
// The mix-in of chunks whose MIDI side is a set of controller events (pedal
// marks, pedal steps, controller chunks). The builder of the MIDI twin asks
// it what to make; the MIDI views hand back the user's edits of the events.
// The events it lists and their links back to it always agree.

#include <cstdint>
#include <vector>

class CEditTransaction;
class CMidiControlEvent;
class CMidiSystem;

class IControlChange {
 public:
  IControlChange() = default;
  IControlChange(const IControlChange&) = delete;
  IControlChange& operator=(const IControlChange&) = delete;
  // Unlinks every event of the list.
  virtual ~IControlChange();

  virtual int32_t GetEventCount() const = 0;
  // The voice slot of the staff whose instrument receives event i.
  virtual int32_t GetEventVoice(int32_t i) const = 0;
  virtual int32_t GetEventController(int32_t i) const = 0;
  virtual int32_t GetEventValue(int32_t i) const = 0;
  virtual void SetEventValue(CEditTransaction& transaction, int32_t i, int32_t value) = 0;
  // Score time inside the measure.
  virtual int32_t GetEventTime(int32_t i) const = 0;
  virtual void MoveEvent(CEditTransaction& transaction, CMidiSystem* bar, int32_t i, int32_t time) = 0;

  // The event joins the list once and is linked back with its index.
  void AddEvent(CMidiControlEvent* event, int32_t index);
  // The event leaves the list and is unlinked (index -1).
  void RemoveEvent(CMidiControlEvent* event);
  const std::vector<CMidiControlEvent*>& GetEvents() const { return m_events; }

 private:
  friend class CMidiControlEvent;
  // The list alone; the event's link is its own.
  void List(CMidiControlEvent* event);
  void Unlist(CMidiControlEvent* event);

  std::vector<CMidiControlEvent*> m_events;
};
