#pragma once
// The spelling of the notes a builder adds to one measure, settled once when
// the builder is done with the measure rather than at every note.
//
// Written one at a time, each new note is spelled against the accidentals in
// force at its column, and every other note of the measure whose sound that
// changes is spelled again to keep its sound. The batch gives every note its
// place at once (ties are drawn from it) and replays that sequence for the
// accidentals on plain numbers when it settles, so that the notes end as they
// would have ended note by note, for the cost of one pass over the measure
// at each note instead of several re-derivations of the whole measure.

#include <cstdint>
#include <vector>

class CEditTransaction;
class CMeasure;
class CNoteChunk;

class CNoteSpellingBatch {
 public:
  // False where the replay would not hold: a tablature staff, a clef inside
  // the measure, notes already there or notes visiting from another staff.
  [[nodiscard]] static bool CanBatch(const CMeasure& measure);
  explicit CNoteSpellingBatch(CMeasure& measure);

  // The note, new in the measure, is placed for the pitch; its accidental
  // waits for Settle.
  void AddNote(CNoteChunk& note, int32_t pitch, CEditTransaction& transaction);
  // Gives the notes added their accidentals, and their places where a
  // re-spelling moved them.
  void Settle(CEditTransaction& transaction);

 private:
  struct TAdded {
    CNoteChunk* note = nullptr;
    int32_t pitch = 0;
    // How many notes had been added when the note was first seen tied from
    // the note before it; -1 while it is not.
    int32_t tiedSince = -1;
  };

  void NoteNewTies();

  CMeasure& m_measure;
  int32_t m_clefKind = 0;
  std::vector<TAdded> m_added;
};
