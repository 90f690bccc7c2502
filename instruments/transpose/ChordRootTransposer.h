#pragma once
// Re-spelling of guitar chord symbols: the root and the bass note move by the
// semitones of the transposition and are written with sharps in sharp keys
// (and C major) and with flats in flat keys.

#include <cstdint>

class CEditTransaction;
class CGuitarChordChunk;

struct TChordRootTransposer {
  int32_t semiShift = 0;
  // 0 spells by the key, the only mode the transposition uses.
  int32_t spellingMode = 0;
  bool chord = true;

  // A note byte of a chord symbol (letter 1 C .. 7 B in the low six bits,
  // 0x40 sharp, 0x80 flat); a byte without a letter stays as it is.
  uint8_t TransposeRoot(uint8_t note, int32_t key) const;
  // Root and bass in one undoable change that keeps every other value.
  void TransposeChord(CEditTransaction& transaction, CGuitarChordChunk& chunk, int32_t key) const;
};
