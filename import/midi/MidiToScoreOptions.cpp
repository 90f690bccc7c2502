#include "import/midi/MidiToScoreOptions.h"

#include <algorithm>

#include "midi/Midi.h"
#include "midi/MidiQuantizer.h"

namespace {

struct TGridChoice {
  int32_t code;
  int32_t numerator;
  int32_t denominator;
};

constexpr TGridChoice kGridChoices[kMidiGridIndexCount] = {
    {9, 1, 1}, {2, 1, 1}, {3, 1, 1}, {4, 1, 1}, {5, 1, 1}, {5, 2, 3}, {6, 1, 1}, {6, 2, 3}, {7, 1, 1}, {7, 2, 3},
};
constexpr int32_t kDefaultGridIndex = 6;
constexpr int32_t kThirtySecondsAQuarter = 8;

// Ticks of a duration code: a double whole is eight quarters, every further
// code halves.
int64_t CodeTicks(int64_t division, int32_t code) {
  if (code == 1) return division * 8;
  return division * 4 / (int64_t{1} << (code - 2));
}

}  // namespace

int32_t TMidiEditPassParams::RoundToGrid(int32_t value, int32_t grid) const {
  return QuantizeValue(value, grid, roundingMode);
}

int32_t MidiGridTicks(int32_t division, int32_t gridIndex, int32_t* remainder) {
  const TGridChoice& choice =
      kGridChoices[gridIndex >= 0 && gridIndex < kMidiGridIndexCount ? gridIndex : kDefaultGridIndex];
  const int64_t product = choice.numerator * CodeTicks(std::max(division, 0), choice.code);
  if (remainder) *remainder = static_cast<int32_t>(product % choice.denominator);
  // A division too fine for the grid still gives a grid that can divide.
  return static_cast<int32_t>(std::max<int64_t>(product / choice.denominator, 1));
}

TMidiEditPassParams MakePassParams(const TMidiToScoreOptions& options, int32_t division) {
  TMidiEditPassParams params;
  params.roundingMode = std::clamp(options.roundingMode, 0, 2);
  const int32_t finer =
      std::min(MidiGridTicks(division, options.noteOnGrid), MidiGridTicks(division, options.durationGrid));
  params.tolerance = std::max(finer / 3, 1);
  params.flags[0] = options.interpretTuplets ? 1 : 0;
  return params;
}

namespace {

CMidiQuantizer QuantizerFor(const TMidiEditPassParams& params) {
  CMidiQuantizer quantizer;
  quantizer.SetDurationMode(params.roundingMode);
  quantizer.SetTolerance(params.tolerance);
  quantizer.SetTupletProtection(params.flags[0] != 0);
  return quantizer;
}

}  // namespace

void QuantizeNoteOnNoteOff(const TMidiEditPassParams& params, CMidi& midi, int32_t gridA, int32_t gridB) {
  QuantizerFor(params).QuantizeMidiEnds(&midi, gridA, gridB);
}

void QuantizeNoteOnDuration(const TMidiEditPassParams& params, CMidi& midi, int32_t gridA, int32_t gridB) {
  QuantizerFor(params).QuantizeMidiDurations(&midi, gridA, gridB);
}

namespace {

// The conversion's passes move notes only: a tempo change moved onto the
// grid would move every note after it off its time.
CMidiQuantizer ConversionQuantizer(const TMidiEditPassParams& params) {
  CMidiQuantizer quantizer = QuantizerFor(params);
  quantizer.SetKeepsTempoEvents(true);
  return quantizer;
}

}  // namespace

void SingleVoicePass(const TMidiEditPassParams& params, CMidi& midi, int32_t value) {
  QuantizerFor(params).EqualizeChordsMidi(&midi, value != 0);
}

void QuantizeForScore(const TMidiEditPassParams& params, CMidi& midi, bool durations, int32_t gridA, int32_t gridB) {
  CMidiQuantizer quantizer = ConversionQuantizer(params);
  // A key struck twice within one step of the grid is two notes in the
  // score, a 32nd apart at the least, not one.
  quantizer.SetKeepsStrikesApart(std::max(midi.GetDivision() / kThirtySecondsAQuarter, 1));
  if (durations) {
    quantizer.QuantizeMidiDurations(&midi, gridA, gridB);
  } else {
    quantizer.QuantizeMidiEnds(&midi, gridA, gridB);
  }
}

void QuantizeForConversion(CMidi& midi, const TMidiToScoreOptions& options) {
  if (options.quantization == kMidiQuantizeNone) return;
  QuantizeForScore(MakePassParams(options, midi.GetDivision()), midi,
                   options.quantization == kMidiQuantizeNoteOnDuration,
                   MidiGridTicks(midi.GetDivision(), options.noteOnGrid),
                   MidiGridTicks(midi.GetDivision(), options.durationGrid));
}
