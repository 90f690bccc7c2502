#pragma once
// The MIDI event chunks with values only: controllers, channel and key
// pressure, pitch bend and program changes.

#include <cstdint>
#include <memory>

#include "notation/MidiChunk.h"
#include "score/chunks/ControlChange.h"
#include "score/model/Tags.h"

class CMidiValueChunk : public CMidiChunk {
 public:
  using CMidiChunk::CMidiChunk;
  void CopyTo(CMeasure* target, CEditTransaction& transaction, CPasteAssociationsMap& map,
              const TPasteOptions* options, int32_t offset) const override;
};

// A controller event: the builder makes its one event through the
// controller interface, as for pedal marks.
class CControlEvChunk : public CMidiValueChunk, public IControlChange {
 public:
  explicit CControlEvChunk(uint32_t id) : CMidiValueChunk(id, MakeTag("ctrl")) {}

  // The controller event made for the chunk, or null.
  CMidiControlEvent* GetFirstEvent() const { return GetEvents().empty() ? nullptr : GetEvents().front(); }
  void SetData(const TMidiChunkData& data) override;

  int32_t GetEventCount() const override { return 1; }
  int32_t GetEventVoice(int32_t i) const override { return (void)i, m_data.voice; }
  int32_t GetEventController(int32_t i) const override { return (void)i, m_data.value1; }
  int32_t GetEventValue(int32_t i) const override { return (void)i, m_data.value2; }
  void SetEventValue(CEditTransaction& transaction, int32_t i, int32_t value) override;
  int32_t GetEventTime(int32_t i) const override { return (void)i, m_data.time; }
  // The chunk's move to the bar and time.
  void MoveEvent(CEditTransaction& transaction, CMidiSystem* bar, int32_t i, int32_t time) override;

 protected:
  // Controller, then value, 32 bits each.
  void ReadTail(CZidReader& reader) override;
  void WriteTail(CZidWriter& writer) const override;
};

class CChanPressureChunk : public CMidiValueChunk {
 public:
  explicit CChanPressureChunk(uint32_t id, uint32_t tag = MakeTag("chpr")) : CMidiValueChunk(id, tag) {}

 protected:
  // The pressure, 32 bits.
  void ReadTail(CZidReader& reader) override;
  void WriteTail(CZidWriter& writer) const override;
};

class CKeyPressureChunk : public CChanPressureChunk {
 public:
  explicit CKeyPressureChunk(uint32_t id) : CChanPressureChunk(id, MakeTag("kepr")) {}

 protected:
  // The pressure, then the key, 32 bits each.
  void ReadTail(CZidReader& reader) override;
  void WriteTail(CZidWriter& writer) const override;
};

class CPitchBendChunk : public CMidiValueChunk {
 public:
  explicit CPitchBendChunk(uint32_t id) : CMidiValueChunk(id, MakeTag("bend")) {}

 protected:
  void ReadTail(CZidReader& reader) override;
  void WriteTail(CZidWriter& writer) const override;
};

class CProgramChangeChunk : public CMidiValueChunk {
 public:
  explicit CProgramChangeChunk(uint32_t id) : CMidiValueChunk(id, MakeTag("pchg")) {}

  // Only the low byte is a program.
  void ChangeProgram(CEditTransaction& transaction, int32_t program);

 protected:
  void ReadTail(CZidReader& reader) override;
  void WriteTail(CZidWriter& writer) const override;
};

// New chunks at position 0 of the measure with the values given; null when
// the measure holds no such chunk afterwards.
CControlEvChunk* InsertControlEvent(CEditTransaction& transaction, CMeasure* measure, uint32_t id, int32_t time,
                                    int32_t voice, int32_t controller, int32_t value);
CChanPressureChunk* InsertChanPressureChunk(CEditTransaction& transaction, CMeasure* measure, uint32_t id,
                                            int32_t time, int32_t voice, int32_t pressure);
CKeyPressureChunk* InsertKeyPressureChunk(CEditTransaction& transaction, CMeasure* measure, uint32_t id, int32_t time,
                                          int32_t voice, int32_t pressure, int32_t key);
CPitchBendChunk* InsertPitchBendChunk(CEditTransaction& transaction, CMeasure* measure, uint32_t id, int32_t time,
                                      int32_t voice, int32_t bend);
CProgramChangeChunk* InsertProgramChangeChunk(CEditTransaction& transaction, CMeasure* measure, uint32_t id,
                                              int32_t time, int32_t voice, int32_t program);

// Makes the value chunk of the tag ('ctrl', 'chpr', 'kepr', 'bend', 'pchg'),
// or null for another tag.
std::unique_ptr<CMidiChunk> CreateMidiValueChunk(uint32_t tag, uint32_t id);
