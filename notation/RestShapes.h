#pragma once
// What a rest of each duration code looks like to the layout: its width in
// quarters of a note-head width, how far it reaches above and below its
// position in steps, the palette tool that names it, and where its dots go.

#include <cstdint>

// The middle line of the rest's own staff: where a new rest stands.
constexpr int32_t kRestDefaultPosition = 0x88004;

struct TRestShape {
  int32_t width;        // quarters of a head width
  int32_t stepsAbove;   // the top extent is (position + stepsAbove) × 256
  int32_t stepsBelow;   // the bottom extent is (position - stepsBelow) × 256
  uint32_t paletteTool;
};

// Codes outside 1..9 get the narrow fallback shape.
const TRestShape& RestShape(int32_t code);
// The dots stand this many steps above the rest's position.
int32_t RestDotsRaise(int32_t code);
// Horizontal distance of the dots from the rest, for a head size.
int32_t RestDotsDistance(int32_t code, int32_t headSize);
