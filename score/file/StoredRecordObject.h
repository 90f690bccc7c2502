#pragma once
// A record of a known tag whose class the model does not read itself: it keeps
// its payload bytes and writes them back unchanged, so such records survive a
// load and a save.

#include <cstdint>
#include <vector>

#include "score/file/UnreadPayload.h"
#include "score/model/ScoreObject.h"

class CZidWriter;

class CStoredRecordObject : public CScoreObject {
 public:
  CStoredRecordObject(uint32_t tag, uint32_t id) : CScoreObject(tag, id) {}

  void ReadPayload(CZidReader& reader) override;
  void SaveRecord(CZidWriter& writer, bool copyMarkedOnly) const;
  const std::vector<uint8_t>& GetPayload() const { return m_payload.GetBytes(); }

 private:
  TUnreadPayload m_payload;
};
