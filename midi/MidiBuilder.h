#pragma once
// Building MIDI twins from score objects.

class CMidi;
class CMidiPart;
class CPart;

// Makes the part's twin in the model at the part's index and links the two.
CMidiPart* CreatePartMidiTwin(CPart* part, CMidi* midi);
