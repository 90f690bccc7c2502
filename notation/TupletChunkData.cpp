#include "notation/TupletChunkData.h"

#include <algorithm>

#include "notation/DurationChunk.h"

CTupletChunkData::~CTupletChunkData() {
  for (CDurationChunk* chunk : std::vector<CDurationChunk*>(m_chunks)) chunk->RemoveTuplet(this);
}

void CTupletChunkData::SetNumbers(int32_t actual, int32_t normal) {
  m_actual = actual;
  m_normal = normal;
}

void CTupletChunkData::AddChunk(CDurationChunk* chunk) {
  if (std::find(m_chunks.begin(), m_chunks.end(), chunk) == m_chunks.end()) m_chunks.push_back(chunk);
}

void CTupletChunkData::RemoveChunk(const CDurationChunk* chunk) { std::erase(m_chunks, chunk); }
