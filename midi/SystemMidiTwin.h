#pragma once
// The MIDI bar of a bar column: made when the column enters a part that has a
// MIDI twin, removed when it leaves, and told the column's repeat count and
// metre flag.

#include <cstdint>

class CMidiPart;
class CMidiSystem;
class CSystem;

// The twin of a new column, linked to it; none when the part twin builds no
// bars or the column is not in its grid.
CMidiSystem* CreateSystemMidiTwin(CSystem* system, CMidiPart* partTwin);
// Takes the column's twin out of the part twin and unlinks it.
void RemoveSystemMidiTwin(CSystem* system, CMidiPart* partTwin);
// The bar's repeat count (at least 1) and metre flag.
void SetSystemMidiRepeatCount(CMidiSystem* bar, int32_t count);
void SetSystemMidiMetreFlag(CMidiSystem* bar, int32_t flag);
