/*
 * Turns raw NIFF shape, beam, step and voice values into the integer codes of the score, through
 * independent functions that keep no state.
 */
#include "import/niff/NiffNoteCodes.h"

#include <algorithm>

namespace {

constexpr int32_t kShortestCode = 9;
constexpr int32_t kWholeMeasures = 0x80;
constexpr int32_t kBottomLine = 0x8000;
constexpr int32_t kOwnStaff = 0x80000;
constexpr int32_t kNoVoice = 255;

}  // namespace

int32_t NiffChordCode(int32_t head, int32_t beams) {
  const int32_t base = head >= 1 && head <= 4 ? head : 4;
  // Each beam or flag moves the code one step: head 4 with two beams gives 6, and with seven is
  // held at 9.
  return std::min(base + std::max(beams, 0), kShortestCode);
}

int32_t NiffBeamCount(std::optional<uint8_t> left, std::optional<uint8_t> right, int32_t flags) {
  const uint8_t l = left.value_or(0);
  const uint8_t r = right.value_or(0);
  if ((l & 0x0f) != 0 || r != 0) return std::max(l, r);
  return flags;
}

int32_t NiffRestCode(int32_t shape, std::optional<uint32_t> measures) {
  if (shape >= 1 && shape <= kShortestCode) return shape;
  if (shape == 12) return kWholeMeasures + static_cast<int32_t>(measures ? (*measures & 0xff) : 1);
  return 0;
}

int32_t NiffAccidental(int32_t shape) {
  switch (shape) {
    case 1: return 0x30;
    case 2: return 0x20;
    case 3: return 0x08;
    case 4: return 0x80;
    case 5: return 0xC0;
    default: return 0;
  }
}

// The offset is added before the flag is set, so a step below the line borrows from it and leaves
// the flag alone: -2 gives 0x87FFE.
int32_t NiffNotePosition(int8_t step) { return (int32_t{step} + kBottomLine) | kOwnStaff; }

int32_t NiffVoice(std::optional<uint32_t> tag) {
  if (!tag) return kNoVoice;
  return int32_t{static_cast<int16_t>(*tag)} % 4;
}
