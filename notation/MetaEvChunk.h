#pragma once
// A meta event ('meta') of a measure, such as the instrument name (meta kind
// 3) with its text, and a system-exclusive message ('sysx', status 240 or
// 247). Both keep their data as bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "notation/MidiChunk.h"
#include "score/model/Tags.h"

class CMidiDataChunk : public CMidiChunk {
 public:
  using CMidiChunk::CMidiChunk;

 protected:
  // A 16-bit length, then the bytes.
  void ReadTail(CZidReader& reader) override;
  void WriteTail(CZidWriter& writer) const override;
};

class CMetaEvChunk : public CMidiDataChunk {
 public:
  static constexpr int32_t kInstrumentName = 3;

  explicit CMetaEvChunk(uint32_t id, int32_t metaType = 0) : CMidiDataChunk(id, tags::kMeta) {
    m_data.type = metaType;
  }

  int32_t GetMetaKind() const { return GetEventType(); }
  void SetMetaKind(int32_t kind) { SetEventType(kind); }
  std::string GetText() const { return std::string(m_data.bytes.begin(), m_data.bytes.end()); }
  // Direct, without undo and without refreshing the twin.
  void SetText(const std::string& text) { m_data.bytes.assign(text.begin(), text.end()); }
  void ChangeText(CEditTransaction& transaction, const std::string& text);
  // Track names stay with their staff: they are never pasted.
  void CopyTo(CMeasure* target, CEditTransaction& transaction, CPasteAssociationsMap& map,
              const TPasteOptions* options, int32_t offset) const override;
};

class CSysExEvChunk : public CMidiDataChunk {
 public:
  static constexpr int32_t kSysEx = 240;
  static constexpr int32_t kSysExContinued = 247;

  CSysExEvChunk(uint32_t id, int32_t status) : CMidiDataChunk(id, MakeTag("sysx")) { m_data.type = status; }

  void CopyTo(CMeasure* target, CEditTransaction& transaction, CPasteAssociationsMap& map,
              const TPasteOptions* options, int32_t offset) const override;
};

CMetaEvChunk* InsertMetaEvChunk(CEditTransaction& transaction, CMeasure* measure, uint32_t id, int32_t metaType,
                                int32_t time, const std::vector<uint8_t>& bytes);
CMetaEvChunk* InsertMetaTextChunk(CEditTransaction& transaction, CMeasure* measure, uint32_t id, int32_t metaType,
                                  int32_t time, const std::string& text);
CSysExEvChunk* InsertSysExChunk(CEditTransaction& transaction, CMeasure* measure, uint32_t id, int32_t status,
                                int32_t time, const std::vector<uint8_t>& bytes);
