#pragma once
// The barline groups of a NIFF staff: the barline chunks between two event
// time slices, with their position in file units and their barline code.

#include <cstdint>
#include <vector>

class CNiffRead;

struct TNiffBarlineGroup {
  // From the staff's left edge, in file units.
  int32_t x = 0;
  // 1 for repeat dots first; per line 2 or 4, 8 or 16, 32 or 64 (thin or
  // thick); 128 for repeat dots after a line.
  int code = 0;
  bool operator==(const TNiffBarlineGroup&) const = default;
};

// The score barline kind of a group's code: 1 single, 2 double, 3 final,
// 4 repeat start, 5 repeat end, 6 repeat on both sides.
int NiffBarlineKind(int code);

// Reads the groups of the staff the cursor stands on, restarting its chunk
// walk. CNiffRead::kNoGraphics when a time slice has no placement. Asks for
// the groups to be placed between the notes when an event at x = 0 directly
// follows a measure start.
[[nodiscard]] int CollectNiffBarlineGroups(CNiffRead& reader, int cursor, std::vector<TNiffBarlineGroup>& groups,
                                           bool& placeBetweenNotes);
