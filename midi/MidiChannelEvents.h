#pragma once
// The channel events besides notes and controllers: channel and key
// pressure, program change and pitch bend.

#include <cstdint>

#include "midi/MidiControlEvent.h"
#include "midi/MidiEvent.h"

class CMidiChannelPressure : public CMidiEvent {
 public:
  explicit CMidiChannelPressure(uint32_t id) : CMidiChannelPressure(id, kMidiChannelPressure) {}

  std::unique_ptr<CMidiTrackEvent> Clone() const override;
  uint32_t GetShortMessage(int index) const override;
  bool WriteMessages(CMidiByteBuffer& buffer, int selector) const override;
  bool ReadData(CMidiByteBuffer& reader) override;

  int32_t GetPressure() const { return m_pressure; }
  void SetPressure(int32_t pressure) { m_pressure = pressure; }
  void SetPressureUndoable(CEditTransaction& transaction, int32_t pressure);
  // Column 5: the pressure.
  std::string GetColumnTitle(int column) const override;
  std::string GetColumnText(int column, int selector) const override;
  std::unique_ptr<CMidiParam> CreateParam(int column) override;
  bool ApplyParam(CEditTransaction& transaction, CMidiParam* param) override;
  void DeleteUndoable(CEditTransaction& transaction) override;
  CMidiTrackEvent* CopyTo(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick) override;
  static CMidiChannelPressure* InsertChannelPressureUndoable(CEditTransaction& transaction, CMidiMeasure* measure,
                                                             CMidiInstrument* instrument, int32_t tick,
                                                             int32_t pressure);

 protected:
  CMidiChannelPressure(uint32_t id, int32_t status) : CMidiEvent(id, status) {}

 private:
  int32_t m_pressure = 0;
};

class CMidiKeyPressure : public CMidiChannelPressure {
 public:
  explicit CMidiKeyPressure(uint32_t id) : CMidiChannelPressure(id, kMidiKeyPressure) {}

  std::unique_ptr<CMidiTrackEvent> Clone() const override;
  uint32_t GetShortMessage(int index) const override;
  // The key as the instrument transposes it, within 0..127.
  bool WriteMessages(CMidiByteBuffer& buffer, int selector) const override;
  bool ReadData(CMidiByteBuffer& reader) override;

  int32_t GetKey() const { return m_key; }
  // Kept within 0..127.
  void SetKey(int32_t key);
  void SetKeyUndoable(CEditTransaction& transaction, int32_t key);
  // Column 4: the key; the pressure as for channel pressure.
  std::string GetColumnTitle(int column) const override;
  std::string GetColumnText(int column, int selector) const override;
  std::unique_ptr<CMidiParam> CreateParam(int column) override;
  bool ApplyParam(CEditTransaction& transaction, CMidiParam* param) override;
  CMidiTrackEvent* CopyTo(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick) override;
  static CMidiKeyPressure* InsertKeyPressureUndoable(CEditTransaction& transaction, CMidiMeasure* measure,
                                                     CMidiInstrument* instrument, int32_t tick, int32_t key,
                                                     int32_t pressure);

 private:
  int32_t m_key = 0;
};

class CMidiProgramChange : public CMidiEvent {
 public:
  explicit CMidiProgramChange(uint32_t id) : CMidiEvent(id, kMidiProgramChange) {}

  std::unique_ptr<CMidiTrackEvent> Clone() const override;
  uint32_t GetShortMessage(int index) const override;
  bool WriteMessages(CMidiByteBuffer& buffer, int selector) const override;
  // False when no byte is left.
  bool ReadData(CMidiByteBuffer& reader) override;
  // Without an instrument -1; the voice of a staff's instrument; else the
  // instrument's channel.
  int GetChannel() const override;
  // The part hands every event the instrument of the program change in force.
  void ResolveInstrument(CEditTransaction& transaction) override;

  // An automatic program change takes its program from its instrument.
  bool FollowsInstrument() const { return m_followsInstrument != 0; }
  void SetFollowsInstrument(bool follows) { m_followsInstrument = follows ? 1 : 0; }
  int GetProgram() const;
  // An automatic one also sets its instrument's program.
  void SetProgram(uint8_t program);
  void SetProgramUndoable(CEditTransaction& transaction, int32_t program);
  // The instrument name of the program, where the instrument is a melodic
  // one of a set.
  std::string GetText() const override;
  // Column 5: the instrument; an automatic one of a score keeps its channel
  // and time.
  std::string GetColumnTitle(int column) const override;
  std::string GetColumnText(int column, int selector) const override;
  std::unique_ptr<CMidiParam> CreateParam(int column) override;
  bool ApplyParam(CEditTransaction& transaction, CMidiParam* param) override;
  // The automatic program changes of a score's tracks stay.
  void DeleteUndoable(CEditTransaction& transaction) override;
  CMidiTrackEvent* CopyTo(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick) override;
  static CMidiProgramChange* InsertMidiProgramChange(CEditTransaction& transaction, CMidiMeasure* measure,
                                                     CMidiInstrument* instrument, int32_t tick, int32_t program);

 private:
  friend class COpMidiPChChg;
  uint8_t m_program = 0;
  uint8_t m_followsInstrument = 0;
};

class CMidiPitchBend : public CMidiEvent {
 public:
  explicit CMidiPitchBend(uint32_t id) : CMidiEvent(id, kMidiPitchBend) {}

  std::unique_ptr<CMidiTrackEvent> Clone() const override;
  // The bend from -8192 to 8191 as two 7-bit bytes around 8192.
  uint32_t GetShortMessage(int index) const override;
  bool ReadData(CMidiByteBuffer& reader) override;

  int32_t GetBend() const { return m_bend; }
  // Kept within -8192..8191.
  void SetBend(int32_t bend);
  void SetBendUndoable(CEditTransaction& transaction, int32_t bend);
  // Column 5: the bend.
  std::string GetColumnTitle(int column) const override;
  std::string GetColumnText(int column, int selector) const override;
  std::unique_ptr<CMidiParam> CreateParam(int column) override;
  bool ApplyParam(CEditTransaction& transaction, CMidiParam* param) override;
  void DeleteUndoable(CEditTransaction& transaction) override;
  CMidiTrackEvent* CopyTo(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick) override;
  static CMidiPitchBend* InsertPitchBendUndoable(CEditTransaction& transaction, CMidiMeasure* measure,
                                                 CMidiInstrument* instrument, int32_t tick, int32_t bend);

 private:
  int32_t m_bend = 0;
};
