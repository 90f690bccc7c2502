#include "notation/ClefKinds.h"

#include <array>
#include <cstdio>

namespace {

// Indexed by kind; row 0 stands for every kind outside 1..11.
constexpr TClefForm kForms[] = {
    {1, 32770, 16447},   // any other kind: treble
    {1, 32770, 16447},   // treble
    {2, 32774, 16448},   // bass
    {4, 32770, 16449},   // mezzo-soprano
    {4, 32772, 16450},   // alto
    {4, 32774, 16451},   // tenor
    {6, 32770, 16452},   // treble, octave up
    {7, 32770, 16453},   // treble, octave down
    {8, 32774, 16454},   // bass, octave up
    {9, 32774, 16455},   // bass, octave down
    {10, 32772, 16553},  // percussion
    {11, 32774, 16447},  // tablature: named by the treble entry
};

constexpr std::array<int32_t, 12> kMiddleC = {0,     32766, 32778, 32770, 32772, 32774,
                                              32759, 32773, 32771, 32785, 0,     0};

}  // namespace

const TClefForm& ClefForm(int32_t kind) {
  if (kind < kClefTreble || kind > kClefTablature) return kForms[0];
  return kForms[kind];
}

int32_t ClefMiddleC(int32_t kind) {
  if (kind < 0 || kind >= static_cast<int32_t>(kMiddleC.size())) return kMiddleC[kClefTreble];
  return kMiddleC[static_cast<size_t>(kind)];
}

int32_t ClefPositionToStep(int32_t kind, int32_t position) { return position - ClefMiddleC(kind) + kMiddleCStep; }

int32_t ClefStepToPosition(int32_t kind, int32_t step, int32_t octave) {
  return ClefMiddleC(kind) + step % 7 + 7 * octave - kMiddleCStep;
}

std::string StringPitchName(int32_t pitch) {
  static const char kLetters[] = "CCDDEFFGGAAB";
  static const bool kBlack[] = {false, true, false, true, false, false, true, false, true, false, true, false};
  const int32_t pitchClass = ((pitch % 12) + 12) % 12;
  char text[4];
  std::snprintf(text, sizeof text, "%c%s", kLetters[pitchClass], kBlack[pitchClass] ? "#" : "");
  return text;
}

int32_t ClefWidth(int32_t unit, bool small) { return small ? unit * 7 / 4 : unit * 7 / 2; }
