// A chord's side of the two-chord tremolo it belongs to.

#include "notation/LongTremoloChunkData.h"
#include "notation/StemChunk.h"

CDurationChunk* CStemChunk::GetTremoloPartner() const { return m_tremolo ? m_tremolo->GetPartner(this) : nullptr; }

bool CStemChunk::IsTremoloStart() const { return m_tremolo && m_tremolo->GetFirstChord() == this; }
