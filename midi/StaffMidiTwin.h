#pragma once
// The MIDI track of a regular staff: made when the staff enters a part that
// has a MIDI twin, removed when it leaves.

class CMidiPart;
class CMidiTrack;
class CStaff;

// The twin of a new regular staff after the part's first track, linked to
// it and built; none for an ossia staff, or when the track could not be
// built.
CMidiTrack* CreateTrackTwin(CStaff* staff, CMidiPart* midiPart);
// Takes the staff's twin out of the part twin and unlinks it.
void RemoveStaffMidiTwin(CStaff* staff, CMidiPart* partTwin);
