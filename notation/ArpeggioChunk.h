#pragma once
// An arpeggio ('arpg') of a time column.

#include <cstddef>
#include <cstdint>

#include "score/chunks/Chunk.h"
#include "score/file/UnreadPayload.h"
#include "score/model/Tags.h"

class CMidiArpeggio;
class CVerticalEventChunk;

class CArpeggioChunk : public CChunk {
 public:
  static bool classof(const CScoreObject* object) { return object->GetTag() == tags::kArpeggio; }
  CArpeggioChunk(uint32_t id, int32_t direction) : CChunk(tags::kArpeggio, id), m_direction(direction) {}
  // The performance group it owns goes with it.
  ~CArpeggioChunk() override;
  CArpeggioChunk(const CArpeggioChunk&) = delete;
  CArpeggioChunk& operator=(const CArpeggioChunk&) = delete;

  // The MIDI twin, a note group; none before the MIDI build makes it.
  CMidiArpeggio* GetMidiArpeggio() const;
  // The group takes the MIDI notes of the column's chords afresh.
  void UpdateMidi();

  CVerticalEventChunk* GetColumn() const { return m_column; }
  // The plain link; the column takes the arpeggio with SetArpeggio.
  void SetColumn(CVerticalEventChunk* column) { m_column = column; }
  int32_t GetDirection() const { return m_direction; }
  // Staff positions of the notes it covers.
  int32_t GetUpperLimit() const { return m_upper; }
  int32_t GetLowerLimit() const { return m_lower; }
  void SetRange(int32_t upper, int32_t lower);
  int32_t GetSpread() const { return m_spread; }
  void SetSpread(int32_t spread) { m_spread = spread; }
  // Undoable.
  void ChangeProperty(CEditTransaction* transaction, int32_t spread);
  // The arpeggios above and below on the neighbouring staves are known by
  // their ids until they are linked.
  uint32_t GetStoredLinkId(bool below) const { return StoredId(kLinkList, below ? 1 : 0); }

  void PrepareReferences() override;
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer, bool copyMarkedOnly) const override;

 private:
  static constexpr size_t kColumnList = 0;
  static constexpr size_t kLinkList = 1;

  CVerticalEventChunk* m_column = nullptr;
  int32_t m_direction;
  int32_t m_upper = 0;
  int32_t m_lower = 0;
  int32_t m_spread = 0;
  TUnreadPayload m_unread;
};
