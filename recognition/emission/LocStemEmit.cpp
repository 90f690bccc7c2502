// A finished stem handed to the page builder: one chord of its heads, with
// its duration from the beams or flags at the chosen end, its dots, marks
// and fermata, and its stem measured from the heads to the free end.

#include <algorithm>
#include <array>

#include "notation/Articulations.h"
#include "notation/StemChunk.h"
#include "recognition/emission/ScoreCursor.h"
#include "recognition/symbols/BeamCandidate.h"
#include "recognition/symbols/LocStem.h"
#include "recognition/symbols/StaveParams.h"

namespace {

constexpr int kStemlessCode = 2;
constexpr int kHollowCode = 3;
constexpr int kFilledCode = 4;
// The chord's parameter that says which way its half beams point.
constexpr int kHalfBeamParam = 5;
constexpr int kFermataAboveBit = 2;
constexpr int kFermataBelowBit = 3;

// Byte of the articulation record each bit pair sets (-1 for the pairs
// that go elsewhere), and the values of the pair's first and second bit.
// The zigzag with a stroke through it (bits 14 and 15) is the mordent of
// byte 5, drawn and read from files with the stroke; the plain zigzag (bits
// 12 and 13) the inverted mordent of byte 6.
struct TMarkByte {
  int byte;
  int8_t first;
  int8_t second;
};
constexpr std::array<TMarkByte, 8> kMarkBytes{{{TArticulations::kBowing, -2, -1},
                                               {-1, 0, 0},
                                               {1, -1, 1},
                                               {2, -1, 1},
                                               {4, -1, 1},
                                               {0, -1, 1},
                                               {6, -1, 1},
                                               {5, -1, 1}}};

}  // namespace

TArticulations ArticulationRecordOf(unsigned bits) {
  TArticulations record;
  for (size_t pair = 0; pair < kMarkBytes.size(); ++pair) {
    const TMarkByte& mark = kMarkBytes[pair];
    if (mark.byte < 0) continue;
    // The second bit of a pair set together with the first wins.
    const unsigned first = 1u << (2 * pair);
    if (bits & (first << 1)) {
      record.bytes[static_cast<size_t>(mark.byte)] = mark.second;
    } else if (bits & first) {
      record.bytes[static_cast<size_t>(mark.byte)] = mark.first;
    }
  }
  return record;
}

int FermataOfBits(unsigned bits) {
  if (bits & (1u << kFermataBelowBit)) return 1;
  if (bits & (1u << kFermataAboveBit)) return -1;
  return 0;
}

int CLocStem::DurationCodeAt(int end) const {
  if (stemless) return kStemlessCode;
  if (!hasFilledHead) return kHollowCode;
  const TLocStemEnd& info = endInfo[static_cast<size_t>(std::clamp(end, 0, 1))];
  const int beams = std::max(info.leftBeams, info.rightBeams);
  return kFilledCode + (beams > 0 ? beams : flagCount);
}

CStemChunk* CLocStem::EmitToScore(CScoreCursor* cursor, int slot, CStaveParams* params, int placement, int end,
                                  const CLocBeamPage* beam) {
  (void)params;
  if (!cursor) return nullptr;
  const int e = std::clamp(end, 0, 1);
  const int code = DurationCodeAt(e);
  OrderNotes();
  int x = stemRect.left - 1;
  const int held = std::clamp(noteCount, 0, kMaxNotes);
  for (int i = 0; i < held; ++i) x = std::min(x, static_cast<int>(notes[static_cast<size_t>(i)].rect.left));
  const bool up = direction == 0;
  CStemChunk* chord = cursor->StoreChord(slot, x, code, 0, up, beam ? beam->line.scoreSpan : nullptr);
  if (!chord) return nullptr;
  if (chordDots > 0) chord->SetDots(chordDots);
  const TLocStemEnd& info = endInfo[static_cast<size_t>(e)];
  if (info.rightBeams < info.leftBeams) chord->SetParam(kHalfBeamParam, 0);
  if (info.rightBeams > info.leftBeams) chord->SetParam(kHalfBeamParam, 1);
  chord->SetArticulations(ArticulationRecordOf(articulations));
  if (const int fermata = FermataOfBits(articulations)) chord->SetFermata(fermata);
  RECT stem = stemRect;
  for (int i = 0; i < held; ++i) {
    const CLocNote* head = orderedNotes[static_cast<size_t>(i)];
    if (!head) continue;
    const RECT noteRect{std::min(stemRect.left, head->rect.left), head->rect.top,
                        std::max(stemRect.right, head->rect.right), head->rect.bottom};
    cursor->NewNoteChunk(head->step, head->accidentalKind, placement != 0 ? placement : head->placement, noteRect);
    const int centre = (head->rect.top + head->rect.bottom) / 2;
    // The stem handed on runs from the far head's centre to the free end.
    if (direction == 1) {
      stem.top = std::max(stem.top, centre);
    } else {
      stem.bottom = std::min(stem.bottom, centre);
    }
  }
  cursor->SetStemLength(slot, chord, up, stem.top, stem.bottom);
  emitted = 1;
  return chord;
}
