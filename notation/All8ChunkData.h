#pragma once
// An octave line ('al8-'): the chords under it sound an octave higher (kind
// 5, ottava alta) or lower (any other kind).

#include <cstdint>
#include <vector>

#include "notation/LongChunkData.h"
#include "score/model/Tags.h"

class CStemChunk;

class CAll8ChunkData : public CLongChunkData {
 public:
  static constexpr uint32_t kTag = MakeTag("al8-");
  static constexpr int32_t kOttavaAlta = 5;
  static constexpr int32_t kOttavaBassa = 6;

  CAll8ChunkData(uint32_t id, int32_t kind) : CLongChunkData(kTag, id), m_kind(kind) {}
  // The chords under the line forget it.
  ~CAll8ChunkData() override;

  int32_t GetKind() const override { return m_kind; }
  // +1 for ottava alta, -1 for any other kind.
  int32_t GetOctaveShift() const { return m_kind == kOttavaAlta ? 1 : -1; }

  // The chords' side of their lists.
  void RegisterChord(CStemChunk* chord);
  void UnregisterChord(const CStemChunk* chord);
  const std::vector<CStemChunk*>& GetChords() const { return m_chords; }

  bool DeleteUndoable(CEditTransaction* transaction, int32_t flag) override;

 private:
  int32_t m_kind;
  std::vector<CStemChunk*> m_chords;
};
