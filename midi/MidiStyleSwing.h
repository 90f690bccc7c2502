#pragma once
// The swing style: pairs of beamed eighth notes play long-short, two thirds
// and one third of the pair, as dance music is played. A pair may reach over
// a bar line; the later bar swings it.

#include <cstdint>

#include "midi/MidiStyles.h"

class CMeasure;
class CStemChunk;

class CStyleSwing : public CMidiStyle {
 public:
  static constexpr int32_t kKind = CMidiStylesGroup::kSwingKind;

  CStyleSwing() : CMidiStyle(kKind) {}

  void ApplyBeforeGroups(CMidiMeasure* measure) override;
  // A pair that reaches over a bar line is rebuilt with both its bars.
  void OnMeasureChanged(CMidiMeasure* measure) override;

 private:
  // The first chord of a pair whose second chord lies in this bar, from the
  // end of the previous bar; null when there is none.
  const CStemChunk* CarriedCandidate(const CMeasure& score, int32_t voice, int32_t barStart) const;
  void SwingPair(const CStemChunk& first, const CStemChunk& second);
  // The continuations the track made to carry a lengthened note over a
  // bar line are the style's.
  void TakeContinuations(CMidiNote& note);
};
