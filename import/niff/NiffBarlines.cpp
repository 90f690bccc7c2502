// Barline groups of a NIFF staff and their barline kinds.

#include "import/niff/NiffBarlines.h"

#include "import/niff/NiffRead.h"

namespace {

// Walks a staff's chunks once, in file order, and collects barline groups whose codes
// NiffBarlineKind later maps to score barline kinds. Time slices move a running position, while
// line and repeat-dot chunks add to the code of the open group. Only a time slice that is not a
// measure start closes a group.
constexpr uint8_t kMeasureStart = 1;
constexpr uint8_t kThickLine = 2;
constexpr uint32_t kRepeatDots = 10;
constexpr int kDotsFirst = 1;
constexpr int kDotsAfter = 128;
// Thin and thick values of the first three lines of a group; further lines
// add nothing.
constexpr int kLineValues[3][2] = {{2, 4}, {8, 16}, {32, 64}};

}  // namespace

// The code is a sum: a thin then a thick line give 2 + 16 = 18, a final barline; thick, thin and
// dots after give 4 + 8 + 128 = 140, a repeat start. Unlisted sums count as single.
int NiffBarlineKind(int code) {
  switch (code) {
    case 10: case 12: case 20: case 42: return 2;
    case 18: return 3;
    case 138: case 140: case 148: return 4;
    case 11: case 19: case 21: case 149: return 5;
    case 133: case 139: case 179: return 6;
    default: return 1;
  }
}

int CollectNiffBarlineGroups(CNiffRead& reader, int cursor, std::vector<TNiffBarlineGroup>& groups,
                             bool& placeBetweenNotes) {
  groups.clear();
  placeBetweenNotes = false;
  int64_t measureStart = 0;
  int64_t current = 0;
  bool groupOpen = false;
  bool dotsPending = false;
  bool dotsAfterLine = false;
  int lines = 0;
  bool afterMeasureStart = false;
  (void)reader.NextStaffChunk(cursor, CNiffRead::kNone);  // back to the staff's first chunk
  (void)reader.NextStaffChunk(cursor, CNiffRead::kNext);  // the staff header
  for (auto chunk = reader.NextStaffChunk(cursor, CNiffRead::kNext); chunk;
       chunk = reader.NextStaffChunk(cursor, CNiffRead::kNext)) {
    if (chunk->id == NiffId("tmsl")) {
      int x = 0;
      int y = 0;
      // The cursor stays on this slice, so the caller can report where the placement is missing.
      if (!reader.GetPlacement(cursor, x, y)) return CNiffRead::kNoGraphics;
      const bool measure = reader.ReadField(*chunk, 0, 1) == kMeasureStart;
      if (measure) {
        // Measure starts add up: x 0, then 1500, then an event at x 300 put current at 1800. The
        // group stays open, so lines on both sides of a measure start join.
        measureStart += x;
        current = measureStart;
      } else {
        current = measureStart + x;
        groupOpen = false;
        dotsPending = false;
        if (afterMeasureStart && x == 0) placeBetweenNotes = true;
      }
      afterMeasureStart = measure;
    } else if (chunk->id == NiffId("barl")) {
      if (!groupOpen) {
        groups.push_back({static_cast<int32_t>(current), dotsPending ? kDotsFirst : 0});
        groupOpen = true;
        dotsAfterLine = false;
        lines = 0;
      }
      const bool thick = reader.ReadField(*chunk, 0, 1) == kThickLine;
      if (lines < 3) groups.back().code += kLineValues[lines][thick ? 1 : 0];
      ++lines;
    } else if (chunk->id == NiffId("rept") && reader.ReadField(*chunk, 0, 2) == kRepeatDots) {
      if (!groupOpen) {
        // Dots ahead of the first line wait here and add 1 when a line opens the group.
        dotsPending = true;
      } else if (!dotsAfterLine) {
        groups.back().code += kDotsAfter;
        dotsAfterLine = true;
      }
    }
  }
  return CNiffRead::kOk;
}
