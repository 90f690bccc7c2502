#pragma once
// A meta event ('meta') of a measure, such as the instrument name (meta kind
// 3) with its text.

#include <cstdint>
#include <string>

#include "notation/MidiChunk.h"
#include "score/model/Tags.h"

class CMetaEvChunk : public CMidiChunk {
 public:
  static constexpr int32_t kInstrumentName = 3;

  explicit CMetaEvChunk(uint32_t id) : CMidiChunk(id, tags::kMeta) {}

  int32_t GetMetaKind() const { return GetEventType(); }
  void SetMetaKind(int32_t kind) { SetEventType(kind); }
  const std::string& GetText() const { return m_text; }
  void SetText(std::string text) { m_text = std::move(text); }

 private:
  std::string m_text;
};
