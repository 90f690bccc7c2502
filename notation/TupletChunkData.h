#pragma once
// A tuplet: actual notes played in the time of normal ones, and the duration
// chunks it scales. The least of it that the duration chunks need.

#include <cstdint>
#include <vector>

class CDurationChunk;

class CTupletChunkData {
 public:
  CTupletChunkData(int32_t actual = 3, int32_t normal = 2) : m_actual(actual), m_normal(normal) {}
  // Every chunk leaves the tuplet.
  ~CTupletChunkData();
  CTupletChunkData(const CTupletChunkData&) = delete;
  CTupletChunkData& operator=(const CTupletChunkData&) = delete;

  int32_t GetActual() const { return m_actual; }
  int32_t GetNormal() const { return m_normal; }
  void SetNumbers(int32_t actual, int32_t normal);

  const std::vector<CDurationChunk*>& GetChunks() const { return m_chunks; }
  // The chunk's side of the link (CDurationChunk::AddTuplet and RemoveTuplet).
  void AddChunk(CDurationChunk* chunk);
  void RemoveChunk(const CDurationChunk* chunk);

 private:
  int32_t m_actual;
  int32_t m_normal;
  std::vector<CDurationChunk*> m_chunks;
};
