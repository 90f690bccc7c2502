#pragma once
// The MIDI bar of a bar column: made when the column enters a part that has a
// MIDI twin, removed when it leaves.

class CMidiPart;
class CMidiSystem;
class CSystem;

// The twin of a new column, linked to it, with the twins of the column's
// measures; none when the column is not in its grid.
CMidiSystem* CreateSystemTwin(CSystem* column, CMidiPart* midiPart);
// Takes the column's twin out of the part twin and unlinks it.
void RemoveSystemMidiTwin(CSystem* system, CMidiPart* partTwin);
