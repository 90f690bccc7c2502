#pragma once
// An arpeggio ('arpg') of a time column.

#include <cstdint>

#include "score/file/UnreadPayload.h"
#include "score/chunks/Chunk.h"
#include "score/model/Tags.h"

class CVerticalEventChunk;

class CArpeggioChunk : public CChunk {
 public:
  CArpeggioChunk(uint32_t id, bool play) : CChunk(tags::kArpeggio, id), m_play(play) {}

  CVerticalEventChunk* GetColumn() const { return m_column; }
  // The plain link; the column takes the arpeggio with SetArpeggio.
  void SetColumn(CVerticalEventChunk* column) { m_column = column; }
  bool GetPlayFlag() const { return m_play; }

  void ReadPayload(CZidReader& reader) override;
  void WritePayload(CZidWriter& writer, bool copyMarkedOnly) const override;

 private:
  CVerticalEventChunk* m_column = nullptr;
  bool m_play;
  TUnreadPayload m_unread;
};
