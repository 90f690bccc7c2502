#pragma once
// Where the marks that float beside a staff are drawn so that they keep clear
// of the rest of their staff row, as an engraver sets them: dynamics,
// hairpins, worded crescendos, tempo words, expressions, free texts and pedal
// marks move away from the staff, below it or above it as they stand, past
// the notes, stems, beams, slurs and marks already there and past each other,
// nearest the staff first; a hairpin stops short of a dynamic or another
// hairpin at its ends instead. Lyrics go below the lowest ink of the row.
//
// Vertical values are the display items' (a position code shifted up a byte:
// 256 a half space, greater is higher); horizontal values are layout units
// along the row.

#include <cstdint>
#include <utility>

class CStaffRow;
struct TDisplayItem;

// Sets the placement of every floating item of the row from the items' own
// rectangles: its shift and, for a hairpin, how much of each end it leaves
// out. Returns the lowest edge of the row's ink below the staff (the bottom
// line when nothing reaches below it), the line lyrics keep under.
int32_t PlaceFloatingItems(CStaffRow& row);

// The vertical range (low, high; selector bits aside) an item's ink takes
// where it is drawn: a word's or a dynamic's letters rise above its item.
std::pair<int32_t, int32_t> PlacedInkRange(const TDisplayItem& item);

// Whether an item's symbol floats and is placed so.
bool IsFloatingItem(const TDisplayItem& item);
