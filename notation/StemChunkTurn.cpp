// Turning a chord's stem, as the conversion of MIDI voices asks of the chords
// of the lower voices.

#include <cstdlib>

#include "notation/StemChunk.h"

void CStemChunk::TurnStemDown(CEditTransaction& transaction) {
  const int32_t length = m_stemLength == 0 ? kDefaultStemLength : std::abs(m_stemLength);
  if (m_stemLength != -length) ChangeStemLength(transaction, -length);
}
