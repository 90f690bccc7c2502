#pragma once
// The MIDI track of a regular staff: made when the staff enters a part that
// has a MIDI twin, removed when it leaves.

class CMidiPart;
class CMidiTrack;
class CStaff;

// The twin of a new regular staff, linked to it; none when the part twin
// builds no tracks for staves.
CMidiTrack* CreateStaffMidiTwin(CStaff* staff, CMidiPart* partTwin);
// Takes the staff's twin out of the part twin and unlinks it.
void RemoveStaffMidiTwin(CStaff* staff, CMidiPart* partTwin);
