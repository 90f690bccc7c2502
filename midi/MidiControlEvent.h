#pragma once
// A controller event of a MIDI measure. One made for a score chunk (a pedal
// mark, a controller chunk) is linked back to that chunk's controller
// interface with the index of the event there.

#include <cstdint>

#include "midi/MidiTrackEvent.h"

class IControlChange;

class CMidiControlEvent : public CMidiTrackEvent {
 public:
  explicit CMidiControlEvent(uint32_t id) : CMidiTrackEvent(id) {}
  CMidiControlEvent(const CMidiControlEvent&) = delete;
  CMidiControlEvent& operator=(const CMidiControlEvent&) = delete;
  // Leaves its source's list.
  ~CMidiControlEvent() override;

  int32_t GetController() const { return m_controller; }
  void SetController(int32_t controller) { m_controller = controller; }
  int32_t GetValue() const { return m_value; }
  void SetValue(int32_t value) { m_value = value; }

  IControlChange* GetControlSource() const { return m_source; }
  int32_t GetSourceIndex() const { return m_sourceIndex; }
  // Leaves the former source's list and joins the new one's; null with -1
  // unlinks the event.
  void SetControlSource(IControlChange* source, int32_t index);

 private:
  int32_t m_controller = -1;
  int32_t m_value = 0;
  IControlChange* m_source = nullptr;
  int32_t m_sourceIndex = -1;
};
