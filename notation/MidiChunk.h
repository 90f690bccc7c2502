#pragma once
// The base of the MIDI event chunks of a measure: events without notation of
// their own (controllers, pressure, pitch bend, program changes, meta and
// system-exclusive events). The whole event lives in one record, which is
// also the unit of undo; each chunk has one twin event in its measure's MIDI
// twin.

#include <cstdint>
#include <vector>

#include "score/chunks/MeasureChunk.h"

class CMidiSystem;

struct TMidiChunkData {
  uint32_t tag = 0;
  int32_t time = 0;    // score time inside the measure
  int32_t voice = -1;  // voice slot 0 to 3; any other value: the track's instrument
  int32_t type = 0;    // meta type, or the system-exclusive status
  int32_t value1 = 0;  // controller, key, bend or program
  int32_t value2 = 0;  // controller value or pressure
  std::vector<uint8_t> bytes;
  bool operator==(const TMidiChunkData&) const = default;
};

class CMidiChunk : public CMeasureChunk {
 public:
  CMidiChunk(uint32_t id, uint32_t tag) : CMeasureChunk(id, tag) { m_data.tag = tag; }

  // Meta type or system-exclusive status, the key a lookup compares.
  int32_t GetEventType() const { return m_data.type; }
  void SetEventType(int32_t type) { m_data.type = type; }
  const TMidiChunkData& GetData() const { return m_data; }
  // Copies the record in; with MIDI twins kept in step, the twin event
  // follows.
  virtual void SetData(const TMidiChunkData& data);
  // Undoable when the transaction records, direct otherwise.
  void ChangeData(CEditTransaction& transaction, const TMidiChunkData& data);
  void ChangeValue1(CEditTransaction& transaction, int32_t value);
  void ChangeValue2(CEditTransaction& transaction, int32_t value);
  void ChangeBytes(CEditTransaction& transaction, const std::vector<uint8_t>& bytes);
  void ChangeVoice(CEditTransaction& transaction, int32_t voice) override;
  // Sets the time and the matching horizontal position; no undo.
  void SetTime(int32_t time);
  // The MIDI side's move of the twin: into the measure of this staff under
  // the bar's score column when the bar is another, then to the time; both
  // undoable. Nothing when the chunk is in no measure or the column or its
  // measure is missing.
  void MoveTo(CEditTransaction& transaction, CMidiSystem* bar, int32_t time);

  void CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                          std::vector<int32_t>& newItems) override;
  bool Delete(CEditTransaction& transaction, int32_t flag) override;
  // The measure-chunk part, type, time and voice, then the kind's own tail.
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer, bool copyMarkedOnly) const override;

 protected:
  virtual void ReadTail(CZidReader& reader) = 0;
  virtual void WriteTail(CZidWriter& writer) const = 0;
  // The insertion a paste uses: a new chunk of this kind with the record.
  CMidiChunk* PasteCopy(CMeasure* target, CEditTransaction& transaction, CPasteAssociationsMap& map,
                        int32_t offset, int32_t insertData) const;

  TMidiChunkData m_data;
};

// A new chunk of the tag in the measure at the position of the values' time,
// its record set from the values given; null when the measure holds no such
// chunk afterwards.
CMidiChunk* InsertMidiChunk(CEditTransaction& transaction, CMeasure* measure, uint32_t id, uint32_t tag,
                            const TMidiChunkData& values);
// The same at a given position.
CMidiChunk* InsertMidiChunkAt(CEditTransaction& transaction, CMeasure* measure, uint32_t id, uint32_t tag,
                              const TMidiChunkData& values, int32_t position);
