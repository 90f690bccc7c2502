#pragma once
// A controller event of a MIDI measure. One made for a score chunk (a pedal
// mark, a controller chunk) is linked back to that chunk's controller
// interface with the index of the event there.

#include <cstdint>

#include "midi/MidiEvent.h"

class IControlChange;

enum EMidiController : int32_t {
  kMidiControllerVolume = 7,
  kMidiControllerPan = 10,
  kMidiControllerSustain = 64,
};

class CMidiControlEvent : public CMidiEvent {
 public:
  explicit CMidiControlEvent(uint32_t id) : CMidiEvent(id, kMidiControlChange) {}
  CMidiControlEvent(const CMidiControlEvent&) = delete;
  CMidiControlEvent& operator=(const CMidiControlEvent&) = delete;
  // Leaves its source's list.
  ~CMidiControlEvent() override;

  std::unique_ptr<CMidiTrackEvent> Clone() const override;
  int GetMessageCount() const override { return 1; }
  // Message 1 carries the controller and its coarse (or 7-bit) value,
  // message 2 of a 14-bit controller the fine part on controller + 32.
  uint32_t GetShortMessage(int index) const override;
  // The volume of a silenced instrument is written as 0.
  bool WriteMessages(CMidiByteBuffer& buffer, int selector) const override;
  // A 14-bit controller's byte is its coarse part.
  bool ReadData(CMidiByteBuffer& reader) override;
  // With a control source, the source's voice for the event.
  int GetChannel() const override;

  int32_t GetController() const { return m_controller; }
  int32_t GetValue() const { return m_value; }
  int32_t GetCoarsePart() const;
  int32_t GetFinePart() const;
  void SetController(int32_t controller);
  // Controllers 0 to 31 carry 14 bits, every other one 7.
  void SetValue(int32_t value);
  void SetControllerValue(int32_t controller, int32_t value);
  // The coarse part of a 14-bit value with no fine part; the value itself
  // otherwise.
  void SetCoarseValue(int32_t coarse);
  void SetCoarseValue(int32_t controller, int32_t coarse);
  // The fine part of a 14-bit value; the value itself otherwise.
  void SetFineValue(int32_t fine);

  // The controller's name in column 0; column 5 the coarse (or 7-bit) value,
  // column 6 the fine part of controllers 0 to 31.
  int GetParamCount() const override;
  std::string GetColumnTitle(int column) const override;
  std::string GetColumnText(int column, int selector) const override;
  std::unique_ptr<CMidiParam> CreateParam(int column) override;
  bool ApplyParam(CEditTransaction& transaction, CMidiParam* param) override;
  // The control source changes its voice.
  void ChangeVoice(CEditTransaction& transaction, int32_t voice) override;

  // A sourced event changes through its source.
  void SetControllerValueUndoable(CEditTransaction& transaction, int32_t controller, int32_t value);
  void SetTimeUndoable(CEditTransaction& transaction, int32_t tick) override;
  void DeleteUndoable(CEditTransaction& transaction) override;
  CMidiTrackEvent* CopyTo(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick) override;
  static CMidiControlEvent* InsertControllerUndoable(CEditTransaction& transaction, CMidiMeasure* measure,
                                                     CMidiInstrument* instrument, int32_t tick, int32_t controller,
                                                     int32_t value);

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
