#pragma once
// System-exclusive messages and the other system messages a track can carry
// (time code, song position, song select, tune request, real-time
// messages), kept as raw bytes and never sent to the output.

#include <cstdint>
#include <vector>

#include "midi/MidiTrackEvent.h"

class CMidiSysExEvent : public CMidiTrackEvent {
 public:
  explicit CMidiSysExEvent(uint32_t id) : CMidiSysExEvent(id, kMidiSysEx, kMidiSysEx) {}

  std::unique_ptr<CMidiTrackEvent> Clone() const override;
  // Both answer the type byte.
  int32_t GetMetaType() const override { return m_type; }
  int32_t GetStatus(int /*index*/) const override { return m_type; }
  int GetMessageCount() const override { return 0; }
  uint32_t GetShortMessage(int /*index*/) const override { return 0; }
  // F0, the length, the data.
  bool WriteMessages(CMidiByteBuffer& buffer, int selector) const override;

  // The next length bytes become the data; false for a negative length or
  // when they are not there.
  virtual bool ReadData(int32_t length, CMidiByteBuffer& reader);
  // The bytes a score's chunk keeps.
  virtual std::vector<uint8_t> GetDataBytes() const { return m_data; }
  virtual void SetDataBytes(const std::vector<uint8_t>& bytes) { m_data = bytes; }

  int32_t GetTypeByte() const { return m_type; }
  const std::vector<uint8_t>& GetData() const { return m_data; }
  // The data alone: a system message keeps its type byte.
  void SetData(std::vector<uint8_t> data) { m_data = std::move(data); }
  void SetDataUndoable(CEditTransaction& transaction, const std::vector<uint8_t>& bytes);
  void DeleteUndoable(CEditTransaction& transaction) override;
  CMidiTrackEvent* CopyTo(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick) override;
  // The system message's name in column 0; column 5 the data bytes in
  // hexadecimal (without a system message's type byte).
  std::string GetColumnTitle(int column) const override;
  std::string GetColumnText(int column, int selector) const override;
  std::unique_ptr<CMidiParam> CreateParam(int column) override;
  bool ApplyParam(CEditTransaction& transaction, CMidiParam* param) override;

 protected:
  CMidiSysExEvent(uint32_t id, int32_t status, int32_t type) : CMidiTrackEvent(id, status), m_type(type) {}
  void SetTypeByte(int32_t type) {
    m_type = type;
    OrderKeyChanged();
  }
  // The type byte from the front of the bytes, the rest as data.
  void TakeTypeAndData(const std::vector<uint8_t>& bytes);

 private:
  int32_t m_type;
  std::vector<uint8_t> m_data;
};

// A system message with its own status byte (241 time code, 242 song
// position, ...) as the type byte and the bytes after it as data.
class CMidiSysCommon : public CMidiSysExEvent {
 public:
  CMidiSysCommon(uint32_t id, int32_t type) : CMidiSysExEvent(id, kMidiSysCommon, type) {}

  std::unique_ptr<CMidiTrackEvent> Clone() const override;
  // F7, the length with the type byte, the type byte, the data.
  bool WriteMessages(CMidiByteBuffer& buffer, int selector) const override;
  bool ReadData(int32_t length, CMidiByteBuffer& reader) override;
  std::vector<uint8_t> GetDataBytes() const override;
  void SetDataBytes(const std::vector<uint8_t>& bytes) override;
};
