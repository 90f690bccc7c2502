#include "midi/StaffMidiTwin.h"

#include <memory>

#include "midi/MidiBuilder.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"

CMidiTrack* CreateTrackTwin(CStaff* staff, CMidiPart* midiPart) {
  if (!staff || !midiPart || staff->IsOssia()) return nullptr;
  const CSystemManager* grid = staff->GetManager();
  const int32_t index = grid ? grid->IndexOfRegularStaff(staff) : -1;
  if (index < 0) return nullptr;
  auto owned = std::make_unique<CMidiTrack>(staff->GetId(), midiPart, false);
  CMidiTrack* track = owned.get();
  // Index 0 is the part's own first track.
  if (!midiPart->InsertTrack(index + 1, std::move(owned))) return nullptr;
  track->SetScoreObject(staff);
  // A track whose measures the bars refused would play the staff short or
  // shifted: it goes again, and the caller sees that the staff has no twin.
  if (!BuildTrack(staff, track)) {
    RemoveStaffMidiTwin(staff, midiPart);
    return nullptr;
  }
  return track;
}

void RemoveStaffMidiTwin(CStaff* staff, CMidiPart* partTwin) {
  if (!staff) return;
  CMidiTrack* track = staff->GetMidiTrack();
  staff->UnlinkTwin();
  if (partTwin && track) partTwin->RemoveTrack(track, true);
}
