#include "notation/All8ChunkData.h"

#include <algorithm>

#include "notation/StemChunk.h"

CAll8ChunkData::~CAll8ChunkData() {
  for (CStemChunk* chord : std::vector<CStemChunk*>(m_chords)) chord->RemoveOctaveLine(this);
}

void CAll8ChunkData::RegisterChord(CStemChunk* chord) {
  if (chord && std::find(m_chords.begin(), m_chords.end(), chord) == m_chords.end()) m_chords.push_back(chord);
}

void CAll8ChunkData::UnregisterChord(const CStemChunk* chord) { std::erase(m_chords, chord); }

bool CAll8ChunkData::DeleteUndoable(CEditTransaction* transaction, int32_t flag) {
  (void)flag;
  for (CStemChunk* chord : std::vector<CStemChunk*>(m_chords)) chord->RemoveOctaveLine(this);
  DeleteFromStaff(transaction);
  return true;
}
