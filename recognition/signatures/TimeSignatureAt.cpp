// The stave analysers' time-signature test: the key scan asks it whether
// the sign it met is the first figure pair of a time signature, so that
// the figures after a clef are not read as a key. The box spans the stave
// from its top line to its bottom line; the figures are read from their
// shapes with the lines of the stave asked about.

#include "recognition/signatures/TimeDigitReader.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaveTable.h"

int CTimeDigitReader::TestTimeSignatureAt(const TRleRect& box, uint16_t* buffer,
                                          const TStaveRecord& stave) const {
  int numerator = 0, denominator = 0;
  return ReadTimeFiguresAt(box, buffer, stave, numerator, denominator) ? numerator * 256 + denominator : 0;
}

bool CTimeDigitReader::ReadTimeFiguresAt(const TRleRect& box, uint16_t* buffer, const TStaveRecord& stave,
                                         int& numerator, int& denominator) const {
  numerator = denominator = 0;
  TStaveTable* table = m_page->staveTable.get();
  if (!table || box.IsEmpty() || !buffer) return false;
  int index = -1;
  for (int n = 0; n < table->count && n < kMaxStaves; ++n) {
    if (&table->staves[n] == &stave) index = n;
  }
  if (index < 0) return false;
  // The figures are read with the current stave's lines.
  const int saved = table->current;
  table->current = index;
  TRleRect figures = box;
  const bool read = ReadTimeSignatureNumbers(figures, numerator, denominator, buffer);
  table->current = saved;
  return read;
}
