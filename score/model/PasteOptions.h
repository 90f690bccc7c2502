#pragma once
// The options of one paste, shared by every bar column and measure it
// writes into.

#include <array>
#include <cstdint>

struct TPasteOptions {
  // The copied barline properties are those of the source's left barline
  // (else of its right one).
  uint8_t pasteBeforeBarline = 0;
  // New bar columns are inserted rather than written into.
  uint8_t insert = 0;
  uint8_t includeHidden = 0;
  // When inserting, the time signature and the page-line parameters too.
  uint8_t withSignatures = 0;
  // Everything: all measures, the time signature, all parameters.
  uint8_t wholeCopy = 0;
  uint8_t sixthFlag = 0;
  uint8_t clearTarget = 0;
  // Per source staff template, the template the target staff must have.
  std::array<int32_t, 256> templateMap{};
  std::array<int32_t, 256> templateCounters{};

  // Whether a measure brings its key signature, clef and parameters along.
  bool WantsWholeContent() const { return wholeCopy != 0 || (insert != 0 && withSignatures != 0); }
};
