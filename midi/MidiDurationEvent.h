#pragma once
// A channel event with a length, and the event that ends it. The end event
// lies in the measure's sorted list at the end of the duration and sends the
// note-off.

#include <cstdint>

#include "midi/MidiEvent.h"

class CMidiDurationEndEvent;
class CMidiNote;

class CMidiDurationEvent : public CMidiEvent {
 public:
  CMidiDurationEvent(uint32_t id, int32_t status, int32_t endStatus)
      : CMidiEvent(id, status), m_endStatus(endStatus) {}
  ~CMidiDurationEvent() override;

  bool IsDurationEvent() const override { return true; }
  bool SetTime(int32_t tick) override;
  bool SetPlayTime(int32_t tick) override;
  bool AttachToMeasure(CMidiMeasure* measure) override;
  bool DetachFromMeasure(CMidiMeasure* measure, bool destroy) override;

  // Makes or removes the end event to match the event's state.
  virtual void UpdateEndEvent();
  virtual void SetLength(int32_t ticks);
  virtual void SetPlayLength(int32_t ticks);
  // The bytes that end the duration.
  virtual bool WriteEndMessages(CMidiByteBuffer& buffer, int selector) const = 0;
  // Column 3: bars:beats:ticks of the length (the play length for selector 1).
  std::string GetColumnText(int column, int selector) const override;

  int32_t GetEndStatus() const { return m_endStatus; }
  int32_t GetLength() const { return m_length; }
  int32_t GetPlayLength() const { return m_playLength; }
  void SetLengths(int32_t length, int32_t playLength);
  CMidiDurationEndEvent* GetEndEvent() const { return m_endEvent; }
  // Takes the end event, places it at the end of the duration and sorts it
  // in after this event.
  void SetEndEvent(CMidiDurationEndEvent* end);
  void RemoveEndEvent();
  CMidiDurationEndEvent* NewEndEvent();
  // Lets go of the end event without touching it.
  void ForgetEndEvent(const CMidiDurationEndEvent* end);

 protected:
  // The end event follows the start after a change of tick or length.
  void PlaceEndEvent();

 private:
  int32_t m_endStatus;
  CMidiDurationEndEvent* m_endEvent = nullptr;
  int32_t m_length = 0;
  int32_t m_playLength = 0;
};

class CMidiDurationEndEvent : public CMidiTrackEvent {
 public:
  CMidiDurationEndEvent(uint32_t id, CMidiDurationEvent* start, int32_t status)
      : CMidiTrackEvent(id, status), m_start(start) {}
  ~CMidiDurationEndEvent() override;

  // The start's messages, counted from the other end.
  int GetMessageCount() const override;
  int32_t GetStatus(int index) const override;
  uint32_t GetShortMessage(int index) const override;
  // A chain's end sounds like the chain's head when the start itself may
  // not be edited.
  bool WriteMessages(CMidiByteBuffer& buffer, int selector) const override;
  bool CanEdit(bool strict) const override;
  // Every edit goes to the first note of the start's tied chain; a new time
  // of the end becomes a new length of the chain.
  bool ApplyParam(CEditTransaction& transaction, CMidiParam* param) override;

  CMidiDurationEvent* GetStart() const { return m_start; }
  void SetStart(CMidiDurationEvent* start) { m_start = start; }
  // The first note of the tied chain that this event closes, or null.
  CMidiNote* GetChainHeadNote() const { return m_chainHead; }
  void SetChainHeadNote(CMidiNote* head) { m_chainHead = head; }

 private:
  CMidiDurationEvent* m_start;
  CMidiNote* m_chainHead = nullptr;
};
