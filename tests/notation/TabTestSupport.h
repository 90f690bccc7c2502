#pragma once
// Tablature chords and fret numbers put into a test document's columns
// through its transaction.

#include <cstdint>

#include "notation/TabNoteChunk.h"
#include "notation/TabulatureStemChunk.h"

// A quarter-note tablature chord in the column's slot.
inline CTabulatureStemChunk* InsertTabChord(CEditTransaction& transaction, CVerticalEventChunk* column,
                                            int32_t slot) {
  return dynamic_cast<CTabulatureStemChunk*>(
      CTabulatureStemChunk::InsertTabChordInColumn(transaction, column, slot, 4));
}

// A note on the string with the fret as given, playable or not.
inline CTabulatureNoteChunk* InsertFretNumber(CEditTransaction& transaction, CTabulatureStemChunk* chord,
                                              int32_t string, int32_t fret) {
  CTabulatureNoteChunk* note = CTabulatureNoteChunk::InsertTabNote(transaction, chord, string);
  if (note) note->ChangeNoteParam(transaction, CNoteBaseChunk::kParamFret, fret);
  return note;
}
