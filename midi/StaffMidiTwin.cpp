#include "midi/StaffMidiTwin.h"

#include "midi/MidiTrack.h"
#include "score/model/Staff.h"

// The part twins build no tracks for staves yet.

CMidiTrack* CreateStaffMidiTwin(CStaff* staff, CMidiPart* partTwin) {
  (void)staff;
  (void)partTwin;
  return nullptr;
}

void RemoveStaffMidiTwin(CStaff* staff, CMidiPart* partTwin) {
  (void)partTwin;
  if (staff) staff->UnlinkTwin();
}
