/*
 * Transposes the root and bass of a chord symbol by turning each note byte into a semitone from 0
 * to 11, shifting it and looking up a new spelling by the sign of the key.
 */
#include "instruments/transpose/ChordRootTransposer.h"

#include <array>

#include "notation/ChordDiagram.h"
#include "notation/GuitarChordChunk.h"

namespace {

// Indexed by letter, 1 to 7; slot 0 is only filler, as TransposeRoot returns early for letter 0.
constexpr std::array<int32_t, 8> kLetterSemitones = {0, 0, 2, 4, 5, 7, 9, 11};

struct TRootSpelling {
  uint8_t letter;
  uint8_t sign;
};
constexpr uint8_t kRootSharp = TChordDiagram::kSharp;
constexpr uint8_t kRootFlat = TChordDiagram::kFlat;
constexpr std::array<TRootSpelling, 12> kSharpSpelling = {{{1, 0}, {1, kRootSharp}, {2, 0}, {2, kRootSharp}, {3, 0}, {4, 0},
                                                       {4, kRootSharp}, {5, 0}, {5, kRootSharp}, {6, 0}, {6, kRootSharp}, {7, 0}}};
constexpr std::array<TRootSpelling, 12> kFlatSpelling = {{{1, 0}, {2, kRootFlat}, {2, 0}, {3, kRootFlat}, {3, 0}, {4, 0},
                                                      {5, kRootFlat}, {5, 0}, {6, kRootFlat}, {6, 0}, {7, kRootFlat}, {7, 0}}};

}  // namespace

uint8_t TChordRootTransposer::TransposeRoot(uint8_t note, int32_t key) const {
  const int32_t letter = note & TChordDiagram::kLetterMask;
  if (letter < 1 || letter > 7) return note;
  int32_t semitone = kLetterSemitones[static_cast<size_t>(letter)];
  if (note & kRootSharp) ++semitone;
  if (note & kRootFlat) --semitone;
  // The second modulo brings negative sums back into 0 to 11. C flat moved down one gives -2, then
  // 10: A sharp for key 0, B flat for key -1.
  semitone = ((semitone + semiShift) % 12 + 12) % 12;
  const TRootSpelling spelling = key >= 0 ? kSharpSpelling[static_cast<size_t>(semitone)] : kFlatSpelling[static_cast<size_t>(semitone)];
  return static_cast<uint8_t>(spelling.letter | spelling.sign);
}

void TChordRootTransposer::TransposeChord(CEditTransaction& transaction, CGuitarChordChunk& chunk, int32_t key) const {
  TChordDiagram record = chunk.GetRecord();
  record.root = TransposeRoot(record.root, key);
  record.bass = TransposeRoot(record.bass, key);
  // An unchanged chord adds nothing to the transaction.
  if (record == chunk.GetRecord()) return;
  chunk.ChangeRecord(transaction, record, chunk.GetDisplayOverride());
}
