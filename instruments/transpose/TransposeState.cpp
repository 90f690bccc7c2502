/*
 * Turns a written position into a pitch and finds where, and with which accidental, that pitch is
 * written after an interval. Source and target each have a TTransposeState with a clef, keys and a
 * table of the alterations in force. ComputeInterval folds the keys and sets the target's shifts,
 * ResetAlterations fills the tables, and TransposePosition then takes one note at a time, in
 * reading order, because accidentals stay in the tables for later notes. A position outside the
 * tables sets a failed mark that callers must check.
 */
#include "instruments/transpose/TransposeState.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Semitones of the steps C to B.
constexpr std::array<int32_t, 7> kNatural = {0, 2, 4, 5, 7, 9, 11};
// The steps a key sharpens (F C G D A E B) and flattens (B E A D G C F), in
// the order the key takes them.
constexpr std::array<int32_t, 7> kSharpOrder = {3, 0, 4, 1, 5, 2, 6};
constexpr std::array<int32_t, 7> kFlatOrder = {6, 2, 5, 1, 4, 0, 3};
// The table's index 0 lies this many steps below middle C's position (126)
// under the treble clef.
constexpr int32_t kIndexBase = 91;
constexpr int32_t kPositionTries = 12;

struct TClefOffsets {
  int32_t steps;
  int32_t semitones;
};
// By clef kind 0 to 9; percussion, tablature and anything else read as 0.
constexpr std::array<TClefOffsets, 10> kClefOffsets = {{
    {0, 0},
    {0, 0},
    {-12, -20},
    {-4, -7},
    {-6, -10},
    {-8, -13},
    {7, 12},
    {-7, -12},
    {-5, -8},
    {-19, -32},
}};

TClefOffsets OffsetsOf(int32_t clefKind) {
  if (clefKind < 0 || clefKind >= static_cast<int32_t>(kClefOffsets.size())) return {0, 0};
  return kClefOffsets[static_cast<size_t>(clefKind)];
}

int32_t Sign(int32_t value) { return value < 0 ? -1 : 1; }

// Semitones and steps from C up (or down, for flats) to the key's tonic.
int32_t TonicSemitones(int32_t key) { return Sign(key) * ((7 * std::abs(key)) % 12); }
// Key 2 gives 14 % 12 = 2 semitones and 8 % 7 = 1 step, the tonic D; key -3 gives -9 and -5, the E
// flat below C.
int32_t TonicSteps(int32_t key) { return Sign(key) * ((4 * std::abs(key)) % 7); }

// The key's alteration of each step.
std::array<int32_t, 7> KeyAlterations(int32_t key) {
  std::array<int32_t, 7> altered{};
  const int32_t count = std::min(std::abs(key), TTransposeState::kMaxFifths);
  for (int32_t i = 0; i < count; ++i) {
    if (key > 0) altered[static_cast<size_t>(kSharpOrder[static_cast<size_t>(i)])] = 1;
    else altered[static_cast<size_t>(kFlatOrder[static_cast<size_t>(i)])] = -1;
  }
  return altered;
}

// Steps that |b| semitones of a pitch change move a note.
constexpr std::array<int32_t, 13> kStepsForSemitones = {0, 0, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6, 7};

constexpr int32_t kLetterC = 0;
constexpr int32_t kLetterE = 2;
constexpr int32_t kLetterF = 3;
constexpr int32_t kLetterB = 6;

}  // namespace

int32_t NormaliseKey(int32_t key) { return key > TTransposeState::kMaxFifths ? ((key + 7) % 12) - 7 : key; }

int32_t ClefStepOffset(int32_t clefKind) { return OffsetsOf(clefKind).steps; }
int32_t ClefSemitoneOffset(int32_t clefKind) { return OffsetsOf(clefKind).semitones; }

void TTransposeState::Init() {
  clef = 1;
  chordKey = 0;
  semiShift = 0;
  failed = 0;
}

void TTransposeState::ResetAlterations(int32_t key) {
  alterations.fill(0);
  const std::array<int32_t, 7> altered = KeyAlterations(key);
  // The key's alterations repeat in each octave up to kKeyFilled. SetAlterationAt later changes a
  // single index, so an accidental holds in its own octave alone.
  for (int32_t i = 0; i < kKeyFilled; ++i) alterations[static_cast<size_t>(i)] = static_cast<int8_t>(altered[static_cast<size_t>(i % 7)]);
}

int32_t TTransposeState::CodeToAlteration(int32_t code) {
  switch (code) {
    case 32: return -1;
    case 48: return -2;
    case 128: return 1;
    case 192: return 2;
    default: return 0;
  }
}

int32_t TTransposeState::AlterationToCode(int32_t alteration) {
  switch (alteration) {
    // A natural is a sign of its own, 8, because 0 in a result means that no accidental is
    // printed.
    case 0: return 8;
    case 1: return 128;
    case 2: return 192;
    case -1: return 32;
    case -2: return 48;
    default: return alteration;
  }
}

int32_t TTransposeState::IndexOf(int32_t position) const {
  // Under clef kind 1 position 126 gives 126 - 91 = 35, five octaves of seven steps, so index % 7
  // is 0 for C. Equal indexes under different clefs are the same step.
  const int32_t index = position + ClefStepOffset(clef) - kIndexBase;
  return index >= 0 && index < kTableSize ? index : -1;
}

int32_t TTransposeState::LetterOf(int32_t position) const {
  const int32_t index = IndexOf(position);
  return index < 0 ? -1 : index % 7;
}

int32_t TTransposeState::Pitch(int32_t position, bool altered) {
  const int32_t index = IndexOf(position);
  if (index < 0) {
    failed = 1;
    return 0;
  }
  const int32_t octave = index / 7;
  const int32_t letter = index % 7;
  const int32_t alteration = altered ? alterations[static_cast<size_t>(index)] : 0;
  // Position 126 gives 60 under kind 1. The clef's semitones are added on top, so values from two
  // sides with different clefs match only after semiShift has evened them out.
  return 12 * octave + kNatural[static_cast<size_t>(letter)] + alteration + ClefSemitoneOffset(clef);
}

int32_t TTransposeState::PitchAt(int32_t position) { return Pitch(position, true); }
int32_t TTransposeState::NaturalPitchAt(int32_t position) { return Pitch(position, false); }

int32_t TTransposeState::AlterationAt(int32_t position) {
  const int32_t index = IndexOf(position);
  if (index < 0) {
    failed = 1;
    return 0;
  }
  return alterations[static_cast<size_t>(index)];
}

void TTransposeState::SetAlterationAt(int32_t position, int32_t alteration) {
  const int32_t index = IndexOf(position);
  if (index < 0) {
    failed = 1;
    return;
  }
  alterations[static_cast<size_t>(index)] = static_cast<int8_t>(alteration);
}

void TTransposeState::ComputeInterval(TTransposeState& t, TTransposeState& s, int32_t type, int32_t amount) {
  const int32_t b = t.kind != kClefChange ? amount : 0;
  while (t.dstKey > TTransposeState::kMaxFifths) {
    t.dstKey -= 12;
    t.chordKey -= 12;
    s.dstKey -= 12;
  }
  while (t.dstKey < -TTransposeState::kMaxFifths) {
    t.dstKey += 12;
    t.chordKey += 12;
    s.dstKey += 12;
  }
  if (type != 0 && t.srcKey != t.dstKey) {
    // 56 and 96 are multiples of 7 and 12 that keep the dividends positive. From key 0 to -3 this
    // gives 51 % 7 = 2 steps and 87 % 12 = 3 semitones, C up to E flat.
    int32_t steps = (TonicSteps(t.dstKey) - TonicSteps(t.srcKey) + 56) % 7;
    int32_t semis = (TonicSemitones(t.dstKey) - TonicSemitones(t.srcKey) + 96) % 12;
    if (steps == 0 && semis >= 10) semis -= 12;
    if (steps >= 6 && semis <= 2) semis += 12;
    if (type == -1) {
      semis -= 12;
      steps -= 7;
    } else if (type == 2) {
      // Closest means at most three steps up: from key 0 to 3 is 5 steps and 9 semitones up, taken
      // as 2 steps and 3 semitones down.
      if (steps > 3) {
        semis -= 12;
        steps -= 7;
      } else if (semis > 6) {
        semis -= 12;
      }
    }
    if (steps == 0 && type == -1) {
      semis -= 12;
      steps = -7;
    } else if (steps == 0 && type == 1) {
      semis += 12;
      steps = 7;
    }
    t.semiShift = semis;
    t.stepShift = steps;
    return;
  }
  switch (t.kind) {
    case kPitchChange: {
      t.chordKey = b;
      t.semiShift = b;
      const int32_t magnitude = std::min(std::abs(b), 12);
      t.stepShift = b < 0 ? -kStepsForSemitones[static_cast<size_t>(magnitude)]
                          : kStepsForSemitones[static_cast<size_t>(magnitude)];
      break;
    }
    case kClefChange:
      // From clef kind 1 to 2 without octaves the shifts are -20 semitones and +12 steps: position
      // 126, pitch 60, looks for pitch 40 and finds it at 138.
      t.semiShift = ClefSemitoneOffset(t.clef) - ClefSemitoneOffset(s.clef) + 12 * amount;
      t.stepShift = ClefStepOffset(s.clef) - ClefStepOffset(t.clef) + 7 * amount;
      break;
    default:
      t.semiShift = type == -1 ? -12 : type == 1 ? 12 : 0;
      t.stepShift = type == -1 ? -7 : type == 1 ? 7 : 0;
      break;
  }
}

int32_t TTransposeState::TransposePosition(TTransposeState& t, int32_t value, TTransposeState& s, int32_t strategy) {
  const int32_t p = value & 0xFF;
  const int32_t code = (value >> 8) & 0xFF;
  // Outside the tables the note stays where it is; the failure mark tells.
  if (code >= 4) s.SetAlterationAt(p, CodeToAlteration(code));
  const int32_t g = s.PitchAt(p) + t.semiShift;
  if (s.failed) return p;

  int32_t r0 = p + t.stepShift;
  int32_t l = 0;
  int32_t candidateCode = 0;
  bool near = false;
  for (int32_t tries = 0; tries < kPositionTries; ++tries) {
    const int32_t a0 = t.AlterationAt(r0);
    const int32_t pitch = t.PitchAt(r0);
    l = g - t.NaturalPitchAt(r0);
    if (t.failed) return p;
    if (pitch == g) return r0;
    candidateCode = AlterationToCode(a0);
    if (std::abs(l) <= 2) {
      near = true;
      candidateCode = AlterationToCode(l);
      break;
    }
    if (tries + 1 < kPositionTries) r0 += l > 2 ? 1 : -1;
  }
  auto keepCandidate = [&] {
    t.SetAlterationAt(r0, l);
    return r0 | (candidateCode << 8);
  };
  if (l == 0 || strategy != 1 || !near) return keepCandidate();

  const int32_t letter = t.LetterOf(r0);
  const bool eOrB = letter == kLetterE || letter == kLetterB;
  const bool cOrF = letter == kLetterC || letter == kLetterF;
  int32_t r1 = r0;
  // Looks for a simpler spelling on the next step. One semitone up from F in key -1 first reads as
  // F sharp, l = 1; in a flat key the line above is tried, G with d = -1, and G flat is taken.
  if (l == 2) {
    r1 = r0 + 1;
  } else if (l == -2) {
    r1 = r0 - 1;
  } else if (l == 1 && (t.dstKey < 0 || eOrB)) {
    r1 = r0 + 1;
  } else if (l == -1 && (t.dstKey > 0 || cOrF)) {
    r1 = r0 - 1;
  } else {
    return keepCandidate();
  }
  const int32_t pitch = t.PitchAt(r1);
  const int32_t d = g - t.NaturalPitchAt(r1);
  if (t.failed) return p;
  if (pitch == g) return r1;
  const bool spelled = std::abs(d) <= 2;
  if (spelled && (d == 0 || (d == 1 && t.dstKey >= 0) || (d == -1 && t.dstKey <= 0) || (l == -1 && cOrF) || (l == 1 && eOrB))) {
    t.SetAlterationAt(r1, d);
    return r1 | (AlterationToCode(d) << 8);
  }
  return keepCandidate();
}
